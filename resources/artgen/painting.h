#pragma once

// Drawing primitives and the program's palette, shared by the drawers.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QPainter>
#include <QRectF>
#include <QString>

#include "arttable.h"

namespace artwork {

namespace palette {
// The program's blue (the header strip's colour) and its state tones.
inline const QColor blue{0x00, 0x78, 0xd3};
inline const QColor blueHover{0x1f, 0x8e, 0xe6};
inline const QColor bluePressed{0x00, 0x5f, 0xac};
inline const QColor blueDeep{0x00, 0x4e, 0x94};
inline const QColor blueLight{0xe6, 0xf1, 0xfc};
inline const QColor blueLighter{0xf3, 0xf8, 0xfe};
inline const QColor sky{0x6c, 0xc4, 0xff};
inline const QColor disabled{0xc6, 0xcc, 0xd4};
inline const QColor disabledText{0xf7, 0xf8, 0xfa};
inline const QColor ink{0x33, 0x33, 0x33};
inline const QColor inkMid{0x66, 0x66, 0x66};
inline const QColor inkLight{0x99, 0x99, 0x99};
inline const QColor slate{0x5b, 0x6b, 0x7f};
inline const QColor line{0xd5, 0xdb, 0xe3};
inline const QColor green{0x1f, 0xa8, 0x5a};
inline const QColor red{0xe5, 0x48, 0x4d};
inline const QColor orange{0xf0, 0x8c, 0x1a};
inline const QColor teal{0x12, 0x9c, 0x9a};
} // namespace palette

// Fonts and icon glyphs available to the drawers.
class Toolkit
{
public:
    bool load(const QString& iconFontFile, const QString& codepointFile, QString* error);

    // Noto Sans CJK SC at a pixel size.
    QFont textFont(qreal pixelSize, int weight = QFont::Normal) const;
    QFont iconFont(qreal pixelSize) const;
    // The glyph of a Material icon name, or an empty text when it has none.
    QString glyph(const QString& name) const;
    bool hasGlyph(const QString& name) const { return codepoints_.contains(name); }

private:
    QString iconFamily_;
    QHash<QString, QString> codepoints_;
};

// Parses "#rrggbb", "#aarrggbb" or a palette name (blue, ink, white, ...).
QColor colourOption(const Image& image, const QString& key, const QColor& fallback);

// Common shapes.
void fillRounded(QPainter& p, const QRectF& rect, qreal radius, const QBrush& brush);
void strokeRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& colour,
                   qreal width = 1.0);
void drawGlyph(QPainter& p, const Toolkit& kit, const QString& name, const QRectF& rect,
               const QColor& colour, qreal pixelSize);
void drawText(QPainter& p, const Toolkit& kit, const QRectF& rect, const QString& text,
              qreal pixelSize, const QColor& colour, int weight = QFont::Normal,
              Qt::Alignment align = Qt::AlignCenter);
qreal textWidth(const Toolkit& kit, const QString& text, qreal pixelSize,
                int weight = QFont::Normal);
void drawSoftShadow(QPainter& p, const QRectF& rect, qreal radius, int spread, int alpha);
// The brand mark: a rounded square with the program's letter and a plotted point.
void drawBrandMark(QPainter& p, const Toolkit& kit, const QRectF& rect, const QColor& top,
                   const QColor& bottom, const QColor& letter, bool plate = true);
// A light construction grid, as on a drawing sheet.
void drawGrid(QPainter& p, const QRectF& rect, qreal step, const QColor& colour);
QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom);

} // namespace artwork
