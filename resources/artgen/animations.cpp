// The animated images, drawn frame by frame for a time t from 0 to 1.

#include "drawerparts.h"

namespace artwork::parts {

namespace {

void drawSpinner(QPainter& p, const QPointF& centre, qreal radius, qreal t, qreal width)
{
    p.setPen(QPen(palette::blueLight, width));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, radius, radius);
    QConicalGradient arc(centre, -360 * t);
    arc.setColorAt(0, palette::blue);
    arc.setColorAt(0.3, withAlpha(palette::blue, 0));
    arc.setColorAt(1, palette::blue);
    p.setPen(QPen(QBrush(arc), width, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius),
              int(-360 * 16 * t), 100 * 16);
}

} // namespace

// A white card with a spinner at its left; the caption is a label of the window.
void animateSpinnerCard(QPainter& p, const Toolkit&, const Image& image, qreal t)
{
    const QRectF rect = bounds(image).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(p, rect, 4, Qt::white);
    strokeRounded(p, rect, 4, palette::line);
    drawSpinner(p, QPointF(numberOption(image, QStringLiteral("spinnerx"), 24), rect.center().y()),
                8, t, 2.5);
    // A thin indeterminate bar along the foot.
    const QRectF foot(rect.left() + 4, rect.bottom() - 3, rect.width() - 8, 2);
    fillRounded(p, foot, 1, palette::blueLighter);
    const qreal w = foot.width() * 0.3;
    const qreal x = foot.left() - w + (foot.width() + w) * t;
    fillRounded(p,
                QRectF(qMax(x, foot.left()), foot.top(),
                       qMin(x + w, foot.right()) - qMax(x, foot.left()), 2),
                1, palette::blue);
}

// Downloading: an arrow drops into a tray again and again.
void animateDownloadCard(QPainter& p, const Toolkit& kit, const Image& image, qreal t)
{
    const QRectF rect = bounds(image).adjusted(0.5, 0.5, -0.5, -0.5);
    fillRounded(p, rect, 4, Qt::white);
    strokeRounded(p, rect, 4, palette::line);
    const QPointF c(28, rect.center().y());
    p.setPen(Qt::NoPen);
    p.setBrush(palette::blueLight);
    p.drawEllipse(c, 14, 14);
    p.save();
    QPainterPath clip;
    clip.addEllipse(c, 14, 14);
    p.setClipPath(clip);
    const qreal drop = -20 + 30 * easeOut(t);
    drawGlyph(p, kit, QStringLiteral("arrow_downward"),
              QRectF(c.x() - 10, c.y() - 12 + drop * 0.6, 20, 20), palette::blue, 18);
    p.restore();
    const QRectF foot(rect.left() + 4, rect.bottom() - 3, rect.width() - 8, 2);
    fillRounded(p, foot, 1, palette::blueLighter);
    fillRounded(p, QRectF(foot.left(), foot.top(), foot.width() * (0.15 + 0.85 * t), 2), 1,
                palette::blue);
}

// Loading a drawing for the preview.
void animateLoading(QPainter& p, const Toolkit& kit, const Image& image, qreal t)
{
    const QRectF rect = bounds(image);
    const QPointF c(rect.center().x(), rect.height() * 0.42);
    drawSpinner(p, c, 34, t, 5);
    drawGlyph(p, kit, QStringLiteral("architecture"), QRectF(c.x() - 16, c.y() - 16, 32, 32),
              palette::blue, 30);
    const int dots = int(t * 4) % 4;
    drawText(p, kit, QRectF(0, c.y() + 48, rect.width(), 24),
             image.caption + QString(dots, QLatin1Char('.')) + QString(3 - dots, QLatin1Char(' ')),
             14, palette::inkMid);
}

// Uploading: a cloud that arrows rise into.
void animateUpload(QPainter& p, const Toolkit& kit, const Image& image, qreal t)
{
    const QRectF rect = bounds(image);
    const QPointF c = rect.center();
    p.setPen(Qt::NoPen);
    p.setBrush(palette::blueLighter);
    p.drawEllipse(c, rect.width() * 0.46, rect.height() * 0.46);
    drawGlyph(p, kit, QStringLiteral("cloud"), QRectF(c.x() - 34, c.y() - 38, 68, 68),
              palette::blue, 64);
    p.save();
    p.setClipRect(QRectF(c.x() - 14, c.y() - 12, 28, 40));
    for (int i = 0; i < 2; ++i) {
        const qreal k = std::fmod(t + i * 0.5, 1.0);
        const qreal y = c.y() + 24 - 36 * k;
        p.setOpacity(qSin(k * M_PI));
        drawGlyph(p, kit, QStringLiteral("arrow_upward"), QRectF(c.x() - 12, y - 12, 24, 24),
                  Qt::white, 22);
    }
    p.restore();
}

} // namespace artwork::parts
