#pragma once
// The option panel of the version conversion: output type and output release.

#include "options/optionpanel.h"

#include <memory>

namespace Ui {
class DwfsetWindow;
}

class DwfsetWindow : public OptionPanel
{
    Q_OBJECT

public:
    explicit DwfsetWindow(QWidget* parent = nullptr);
    ~DwfsetWindow() override;

    void loadSetting() override;
    void setlang(int lang) override;

private slots:
    void on_outputtype_currentIndexChanged(int index);
    void on_outputversion_currentIndexChanged(int index);

private:
    enum Option
    {
        OutputType = 1,
        OutputVersion = 2
    };

    void restoreStoredChoices();
    // Refills the release list for the type, keeping the chosen release where the type offers it.
    void rebuildVersionList(int typeIndex);
    void saveOption(int which);

    std::unique_ptr<Ui::DwfsetWindow> ui;
    // Set while the panel changes its own lists: those changes are stored but not reported.
    bool m_selfChange = false;
};
