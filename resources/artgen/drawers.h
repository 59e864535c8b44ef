#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <QVector>

#include "arttable.h"
#include "painting.h"

namespace artwork {

// Draws one still image of the table, at `scale` times its size. Fails for an unknown kind
// or illustration.
bool drawImage(const Toolkit& kit, const Image& image, QImage* out, QString* error,
               qreal scale = 1.0);

// Draws the frames of an animated image (a .gif row) and its frame delay.
bool drawAnimation(const Toolkit& kit, const Image& image, QVector<QImage>* frames, int* delayMs,
                   QString* error);

// Option keys that some drawer reads; any other key in a table is a mistake.
const QStringList& knownOptions();

// Icon glyphs that the illustrations draw, which the icon font must have.
const QStringList& illustrationGlyphs();

// True when the image has visible content that is not one flat colour.
bool hasContent(const QImage& image);

} // namespace artwork
