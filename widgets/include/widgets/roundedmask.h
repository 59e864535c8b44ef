#pragma once
// Frameless windows show only a rounded rectangle of their client area.

class QWidget;

// Masks `window` at its current size to a rectangle with corners of `radius` pixels. The mask
// does not follow later resizes.
void applyRoundedMask(QWidget* window, int radius);
