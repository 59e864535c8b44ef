#pragma once
// The parts of the drawers, shared by the files that hold them: small helpers, and the drawing
// functions that the tables of drawers.cpp name, listed by the file that holds them.

#include "arttable.h"
#include "painting.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace artwork::parts {

inline bool is(const Image& image, const char* state)
{
    return image.state == QLatin1String(state);
}

inline bool isActive(const Image& image)
{
    return is(image, "pressed") || is(image, "selected") || is(image, "open");
}

inline QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

inline qreal easeOut(qreal t)
{
    t = qBound<qreal>(0, t, 1);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

inline qreal easeOutBack(qreal t)
{
    t = qBound<qreal>(0, t, 1);
    const qreal c1 = 1.70158;
    const qreal c3 = c1 + 1;
    return 1 + c3 * qPow(t - 1, 3) + c1 * qPow(t - 1, 2);
}

// Fraction of the way through [from, to] that t has gone, clamped to [0, 1].
inline qreal phase(qreal t, qreal from, qreal to)
{
    return qBound<qreal>(0, (t - from) / (to - from), 1);
}

inline QRectF bounds(const Image& image)
{
    return QRectF(QPointF(0, 0), QSizeF(image.size));
}

inline qreal numberOption(const Image& image, const QString& key, qreal fallback)
{
    bool ok = false;
    const qreal value = image.option(key).toDouble(&ok);
    return ok ? value : fallback;
}

// buttons.cpp
bool drawButton(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawChrome(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawIcon(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawLabel(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawMenuItem(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawNav(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawTab(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawCheck(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawArrow(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawRule(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawDot(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawPanel(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawLogo(QPainter& p, const Toolkit& kit, const Image& image, QString* error);
bool drawFileType(QPainter& p, const Toolkit& kit, const Image& image, QString* error);

// illustrations.cpp
bool drawDropArea(QPainter& p, const Toolkit& kit, const Image& image);
bool drawAddFiles(QPainter& p, const Toolkit& kit, const Image& image);
bool drawGuideCard(QPainter& p, const Toolkit& kit, const Image& image);
bool drawHighlight(QPainter& p, const Toolkit& kit, const Image& image);
bool drawHint(QPainter& p, const Toolkit& kit, const Image& image);
bool drawBlueField(QPainter& p, const Toolkit& kit, const Image& image);
bool drawProfileHead(QPainter& p, const Toolkit& kit, const Image& image);
bool drawAvatar(QPainter& p, const Toolkit& kit, const Image& image);

// splash.cpp
bool drawSplash(QPainter& p, const Toolkit& kit, const Image& image);

// installerart.cpp
bool drawInstallerBackground(QPainter& p, const Toolkit& kit, const Image& image);
bool drawInstallButton(QPainter& p, const Toolkit& kit, const Image& image);
bool drawInstallProgress(QPainter& p, const Toolkit& kit, const Image& image);
bool drawInstallFinished(QPainter& p, const Toolkit& kit, const Image& image);
bool drawProgressBar(QPainter& p, const Toolkit& kit, const Image& image);
bool drawField(QPainter& p, const Toolkit& kit, const Image& image);
bool drawPopup(QPainter& p, const Toolkit& kit, const Image& image);

// animations.cpp
void animateSpinnerCard(QPainter& p, const Toolkit& kit, const Image& image, qreal t);
void animateDownloadCard(QPainter& p, const Toolkit& kit, const Image& image, qreal t);
void animateLoading(QPainter& p, const Toolkit& kit, const Image& image, qreal t);
void animateUpload(QPainter& p, const Toolkit& kit, const Image& image, qreal t);

} // namespace artwork::parts
