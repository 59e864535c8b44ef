// The start-up splash.

#include "drawerparts.h"

namespace artwork::parts {

bool drawSplash(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const qreal t = image.frameCount > 1 ? qreal(image.frame) / (image.frameCount - 1) : 1;

    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0, QColor(0x0b, 0x8a, 0xeb));
    sky.setColorAt(0.55, palette::blue);
    sky.setColorAt(1, QColor(0x00, 0x3f, 0x85));
    p.fillRect(rect, sky);
    // A drawing grid drifting slowly, and a construction drawn as the splash plays.
    p.save();
    p.translate(-12 * t, -6 * t);
    drawGrid(p, rect.adjusted(0, 0, 24, 12), 24, QColor(255, 255, 255, 14));
    p.restore();
    const QPointF hub(rect.width() * 0.78, rect.height() * 0.42);
    p.setPen(QPen(QColor(255, 255, 255, 46), 1.2));
    p.setBrush(Qt::NoBrush);
    const qreal draw = easeOut(phase(t, 0.0, 0.8));
    p.drawArc(QRectF(hub.x() - 120, hub.y() - 120, 240, 240), 90 * 16, int(-360 * 16 * draw));
    p.drawArc(QRectF(hub.x() - 78, hub.y() - 78, 156, 156), 270 * 16, int(-360 * 16 * draw));
    p.drawLine(QPointF(hub.x() - 150 * draw, hub.y()), QPointF(hub.x() + 150 * draw, hub.y()));
    p.drawLine(QPointF(hub.x(), hub.y() - 150 * draw), QPointF(hub.x(), hub.y() + 150 * draw));
    p.setPen(QPen(QColor(255, 255, 255, 30), 1.0, Qt::DashLine));
    p.drawLine(QPointF(hub.x() - 120 * draw, hub.y() - 120 * draw),
               QPointF(hub.x() + 120 * draw, hub.y() + 120 * draw));

    // The mark springs in, a ring sweeps around it.
    const QPointF markCentre(rect.width() * 0.5, rect.height() * 0.38);
    const qreal grow = easeOutBack(phase(t, 0.02, 0.34));
    const qreal side = 92 * (0.7 + 0.3 * grow);
    p.save();
    p.setOpacity(0.35 + 0.65 * phase(t, 0.0, 0.16));
    const QRectF markRect(markCentre.x() - side / 2, markCentre.y() - side / 2, side, side);
    drawSoftShadow(p, markRect, side * 0.24, 8, 110);
    drawBrandMark(p, kit, markRect, Qt::white, QColor(0xe4, 0xef, 0xfc), palette::blue);
    p.restore();
    const qreal sweep = easeOut(phase(t, 0.12, 0.56));
    const qreal ringFade = 1 - phase(t, 0.62, 0.86);
    if (sweep > 0 && ringFade > 0) {
        QConicalGradient trail(markCentre, 90 - 360 * sweep);
        trail.setColorAt(0, withAlpha(palette::sky, 0));
        trail.setColorAt(0.9, withAlpha(palette::sky, int(230 * ringFade)));
        trail.setColorAt(1, withAlpha(Qt::white, int(255 * ringFade)));
        p.setPen(QPen(QBrush(trail), 3.0, Qt::SolidLine, Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(markCentre.x() - 64, markCentre.y() - 64, 128, 128), 90 * 16,
                  int(-360 * 16 * sweep));
    }

    // The name slides up into place, then the line beneath it.
    const qreal nameIn = easeOut(phase(t, 0.32, 0.62));
    p.save();
    p.setOpacity(nameIn);
    const QStringList lines = image.caption.split(QLatin1Char('\n'));
    drawText(p, kit, QRectF(0, rect.height() * 0.62 + 14 * (1 - nameIn), rect.width(), 56),
             lines.value(0), 44, Qt::white, QFont::Bold);
    p.restore();
    const qreal taglineIn = easeOut(phase(t, 0.5, 0.78));
    p.save();
    p.setOpacity(taglineIn * 0.88);
    drawText(p, kit, QRectF(0, rect.height() * 0.62 + 58, rect.width(), 24), lines.value(1), 16,
             Qt::white, QFont::Normal);
    p.restore();

    // Progress along the foot of the picture, with a bright head.
    const qreal progress = easeOut(t);
    const QRectF track(rect.width() * 0.3, rect.height() - 26, rect.width() * 0.4, 3);
    fillRounded(p, track, 1.5, QColor(255, 255, 255, 40));
    const QRectF done(track.left(), track.top(), track.width() * progress, track.height());
    QLinearGradient fill(done.topLeft(), done.topRight());
    fill.setColorAt(0, withAlpha(palette::sky, 120));
    fill.setColorAt(1, Qt::white);
    fillRounded(p, done, 1.5, fill);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawEllipse(QPointF(done.right(), done.center().y()), 5, 5);
    return true;
}

} // namespace artwork::parts
