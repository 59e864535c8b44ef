#pragma once

#include <QFont>
#include <QString>

// `text` when it is narrower than `maxWidth` pixels in `font`, otherwise the text cut on the
// right with an ellipsis so that it fits. A text exactly `maxWidth` wide is cut too.
QString elideToWidth(const QFont& font, const QString& text, int maxWidth);
