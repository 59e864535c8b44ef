#pragma once
// The option panel of DWG to DXF and back: the output release.

#include "options/optionpanel.h"

#include <memory>

namespace Ui {
class DxfsetWindow;
}

class DxfsetWindow : public OptionPanel
{
    Q_OBJECT

public:
    explicit DxfsetWindow(QWidget* parent = nullptr);
    ~DxfsetWindow() override;

    void loadSetting() override;
    void setlang(int lang) override;

protected:
    // The list of this kind leaves its panel out when it relabels the others, so the panel
    // follows a change of the installed translation by itself.
    void changeEvent(QEvent* event) override;

private slots:
    void on_outputversion_currentIndexChanged(int index);

private:
    void restoreStoredChoice();
    void saveOption(int which);

    std::unique_ptr<Ui::DxfsetWindow> ui;
    // False while the panel restores its stored row: that change is not stored.
    bool ready = false;
};
