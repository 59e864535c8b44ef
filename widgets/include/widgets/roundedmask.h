#pragma once
// Frameless windows show only a rounded rectangle of their client area.

class QRect;
class QWidget;

// Masks `window` at its current size to a rectangle with corners of `radius` pixels. The mask
// does not follow later resizes.
void applyRoundedMask(QWidget* window, int radius);
// Masks `window` to the rounded rectangle `area` of its client area.
void applyRoundedMask(QWidget* window, const QRect& area, int radius);
