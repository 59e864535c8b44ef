#pragma once
// The option panel of drawings to PDF: colour, page size, background and resolution.

#include "options/rasterpanel.h"

#include <memory>

namespace Ui {
class PdfsetWindow;
}

class PdfsetWindow : public RasterPanel
{
    Q_OBJECT

public:
    explicit PdfsetWindow(QWidget* parent = nullptr);
    ~PdfsetWindow() override;

    // The current choice as a converter value: "DPI", "Width", "Height", "ColorMode" or
    // "BackgroudColor" (any letter case). Empty for any other key and for a list without a
    // choice.
    QString getValue(const QString& key) const;

    void loadSetting() override;
    void setlang(int lang) override;

private slots:
    void on_outputdpi_currentIndexChanged(int index);

private:
    void restoreStoredChoices();
    void saveOption(int which) override;

    std::unique_ptr<Ui::PdfsetWindow> ui;
};
