#pragma once
// The option panel of PDF to drawing: output type and output release of the second step.

#include "options/optionpanel.h"

#include <memory>

namespace Ui {
class DwgsetWindow;
}

class DwgsetWindow : public OptionPanel
{
    Q_OBJECT

public:
    explicit DwgsetWindow(QWidget* parent = nullptr);
    ~DwgsetWindow() override;

    void loadSetting() override;
    void setlang(int lang) override;

private slots:
    void on_outputtype_currentIndexChanged(int index);
    void on_outputVersion_currentIndexChanged(int index);

private:
    enum Option
    {
        OutputType = 1,
        OutputVersion = 2
    };

    void restoreStoredChoices();
    void saveOption(int which);

    std::unique_ptr<Ui::DwgsetWindow> ui;
    // False while the panel restores its stored rows: those changes are neither stored nor
    // reported.
    bool ready = false;
};
