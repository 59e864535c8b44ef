#pragma once
// The option panel of a conversion kind.

class OptionPanel;
class QWidget;

// A new panel for kinds 1 to 5 (10, the version step of PDF to drawing, shares the panel of 4);
// null for kinds without options.
OptionPanel* createOptionPanel(int kind, QWidget* parent);
