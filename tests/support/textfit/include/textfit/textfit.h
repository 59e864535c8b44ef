#pragma once
// Test support: the texts that a window shows cut off. A label, button, check box or line
// edit prompt that needs more room than its widget gives it, a word-wrapped label whose lines
// need more height than it has, and a drop-down list's entry wider than its field are all
// cut; a text the widget elides itself is not.

#include <QString>
#include <QStringList>

class QWidget;

namespace textfit {

// One line per cut text: where it is, the text, and the room it needs and has. Only widgets
// shown within `window` count.
QStringList cutTexts(const QWidget& window);

} // namespace textfit
