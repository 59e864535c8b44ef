#pragma once
// The modal settings dialog of one conversion kind: the kind's option panel in a dialog.

#include <QDialog>

class OptionPanel;

class SettingWindow : public QDialog
{
    Q_OBJECT

public:
    // Created hidden; run it with exec(). A kind without options shows only the close button.
    SettingWindow(int kind, QWidget* parent);

    // Shows the stored options again.
    void loadSetting();

    OptionPanel* panel() const { return optionPanel; }

private:
    OptionPanel* optionPanel;
};
