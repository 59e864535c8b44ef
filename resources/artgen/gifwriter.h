#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QVector>

namespace artwork {

// Writes a looping GIF89a animation. Frames are flattened onto the matte colour; pixels
// that are (nearly) fully transparent stay transparent. One global palette of at most
// 255 colours is chosen from all frames by popularity.
bool writeGif(const QString& fileName, const QVector<QImage>& frames, int delayMs,
              const QColor& matte, QString* error);

} // namespace artwork
