#pragma once
// The option panel of drawings to images: colour, pixel size, background and image type.

#include "options/rasterpanel.h"

#include <memory>

namespace Ui {
class ImgsetWindow;
}

class ImgsetWindow : public RasterPanel
{
    Q_OBJECT

public:
    explicit ImgsetWindow(QWidget* parent = nullptr);
    ~ImgsetWindow() override;

    // The current choice as a converter value: "DPI" (always "600"), "Width", "Height",
    // "ColorMode", "BackgroudColor" or "OutFormat" (any letter case). Empty for any other key
    // and for a list without a choice.
    QString getValue(const QString& key) const;

    void loadSetting() override;
    void setlang(int lang) override;

private slots:
    void on_outputformat_currentIndexChanged(int index);

private:
    void restoreStoredChoices();
    void saveOption(int which) override;

    std::unique_ptr<Ui::ImgsetWindow> ui;
};
