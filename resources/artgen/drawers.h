#pragma once

#include <QImage>
#include <QString>
#include <QVector>

#include "arttable.h"
#include "painting.h"

namespace artwork {

// Draws one still image of the table. Fails for an unknown kind or illustration.
bool drawImage(const Toolkit& kit, const Image& image, QImage* out, QString* error);

// Draws the frames of an animated image (a .gif row) and its frame delay.
bool drawAnimation(const Toolkit& kit, const Image& image, QVector<QImage>* frames, int* delayMs,
                   QString* error);

// True when the image has visible content that is not one flat colour.
bool hasContent(const QImage& image);

} // namespace artwork
