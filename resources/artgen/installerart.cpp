// The installer's images: its background, buttons, progress and finish pictures,
// the progress bar, the field and the pop-up.

#include "drawerparts.h"

namespace artwork::parts {

bool drawInstallerBackground(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const qreal hero = numberOption(image, QStringLiteral("hero"), 96);
    p.fillRect(rect, Qt::white);
    const QRectF heroRect(0, 0, rect.width(), hero);
    QLinearGradient gradient(heroRect.topLeft(), heroRect.bottomRight());
    gradient.setColorAt(0, QColor(0x0b, 0x8a, 0xeb));
    gradient.setColorAt(1, QColor(0x00, 0x52, 0xa6));
    p.fillRect(heroRect, gradient);
    drawGrid(p, heroRect, 20, QColor(255, 255, 255, 16));
    p.setPen(QPen(QColor(255, 255, 255, 36), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(rect.width() - 70, hero * 0.25), hero * 0.9, hero * 0.9);
    p.drawEllipse(QPointF(rect.width() - 70, hero * 0.25), hero * 0.55, hero * 0.55);
    p.drawEllipse(QPointF(60, hero + 30), hero * 0.6, hero * 0.6);
    // The title row: the window has no caption label of its own.
    drawBrandMark(p, kit, QRectF(12, 8, 20, 20), Qt::white, QColor(0xe6, 0xf0, 0xfc),
                  palette::blue);
    drawText(p, kit, QRectF(40, 0, 300, 35), image.caption, 13, Qt::white, QFont::Normal,
             Qt::AlignLeft | Qt::AlignVCenter);
    // A soft foot.
    QLinearGradient foot(QPointF(0, rect.height() - 60), QPointF(0, rect.height()));
    foot.setColorAt(0, QColor(255, 255, 255, 0));
    foot.setColorAt(1, QColor(0xee, 0xf4, 0xfb));
    p.fillRect(QRectF(0, rect.height() - 60, rect.width(), 60), foot);
    return true;
}

// The quick-install button: it breathes (the layout plays it back and forth) and a gleam
// crosses its face.
bool drawInstallButton(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const qreal t = image.frameCount > 1 ? qreal(image.frame) / (image.frameCount - 1) : 0;
    const QRectF face = rect.adjusted(8, 5, -8, -11);
    const qreal glow = 0.5 - 0.5 * qCos(t * M_PI);
    for (int i = 8; i > 0; --i) {
        const QRectF ring = face.adjusted(-i * 0.8, -i * 0.5 + 2, i * 0.8, i * 0.8 + 3);
        p.setPen(QPen(withAlpha(palette::blue, int((10 + 22 * glow) * (9 - i) / 8)), 1.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
    const qreal radius = face.height() / 2;
    fillRounded(p, face, radius,
                verticalGradient(face, palette::blueHover.lighter(108), palette::blue));
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(face, radius, radius);
    p.setClipPath(clip);
    const qreal x = face.left() - 60 + (face.width() + 120) * t;
    QLinearGradient gleam(QPointF(x - 40, 0), QPointF(x + 40, 0));
    gleam.setColorAt(0, QColor(255, 255, 255, 0));
    gleam.setColorAt(0.5, QColor(255, 255, 255, 70));
    gleam.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(face, gleam);
    QLinearGradient shine(face.topLeft(), face.bottomLeft());
    shine.setColorAt(0, QColor(255, 255, 255, 50));
    shine.setColorAt(0.5, QColor(255, 255, 255, 0));
    p.fillRect(face, shine);
    p.restore();
    drawText(p, kit, face, image.caption, 24, Qt::white, QFont::DemiBold);
    return true;
}

// The installing animation: a ring with a travelling arc around a box being unpacked.
bool drawInstallProgress(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const qreal t = image.frameCount > 0 ? qreal(image.frame) / image.frameCount : 0;
    const QPointF c = rect.center();
    const qreal r = rect.width() * 0.36;
    p.setPen(Qt::NoPen);
    p.setBrush(palette::blueLighter);
    p.drawEllipse(c, r + 16, r + 16);
    p.setPen(QPen(palette::blueLight, 8, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    QConicalGradient arc(c, -360 * t);
    arc.setColorAt(0, palette::blue);
    arc.setColorAt(0.35, withAlpha(palette::sky, 0));
    arc.setColorAt(1, palette::blue);
    p.setPen(QPen(QBrush(arc), 8, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), int(-360 * 16 * t), 110 * 16);
    // Three dots orbit inside, one after another.
    for (int i = 0; i < 3; ++i) {
        const qreal a = 2 * M_PI * (t + i / 3.0);
        const QPointF dot(c.x() + (r - 22) * qCos(a), c.y() - (r - 22) * qSin(a));
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(palette::blue, 90 + 50 * i));
        p.drawEllipse(dot, 3, 3);
    }
    const qreal bob = 3 * qSin(2 * M_PI * t * 2);
    drawGlyph(p, kit, QStringLiteral("install_desktop"),
              QRectF(c.x() - 32, c.y() - 32 + bob, 64, 64), palette::blue, 52);
    return true;
}

bool drawInstallFinished(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const QPointF c = rect.center();
    const qreal r = rect.width() * 0.34;
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(palette::green, 30));
    p.drawEllipse(c, r + 18, r + 18);
    p.setBrush(withAlpha(palette::green, 55));
    p.drawEllipse(c, r + 9, r + 9);
    const QRectF disc(c.x() - r, c.y() - r, 2 * r, 2 * r);
    p.setBrush(verticalGradient(disc, palette::green.lighter(118), palette::green));
    p.drawEllipse(disc);
    drawGlyph(p, kit, QStringLiteral("check"), disc, Qt::white, r * 1.3);
    return true;
}

bool drawProgressBar(QPainter& p, const Toolkit&, const Image& image)
{
    const QRectF rect = bounds(image);
    const QString part = image.option(QStringLiteral("part"), QStringLiteral("track"));
    const qreal radius = rect.height() / 2;
    if (part == QLatin1String("track")) {
        fillRounded(p, rect, radius, QColor(0xe3, 0xea, 0xf3));
    } else {
        const QColor base = part == QLatin1String("done") ? palette::green : palette::blue;
        QLinearGradient gradient(rect.topLeft(), rect.topRight());
        gradient.setColorAt(0, base.lighter(125));
        gradient.setColorAt(1, base);
        fillRounded(p, rect, radius, gradient);
        QLinearGradient shine(rect.topLeft(), rect.bottomLeft());
        shine.setColorAt(0, QColor(255, 255, 255, 70));
        shine.setColorAt(0.6, QColor(255, 255, 255, 0));
        fillRounded(p, rect, radius, shine);
    }
    return true;
}

// An edit box's face.
bool drawField(QPainter& p, const Toolkit&, const Image& image)
{
    const QRectF rect = bounds(image);
    fillRounded(p, rect, 3, Qt::white);
    strokeRounded(p, rect, 3, is(image, "hover") ? palette::blue : QColor(0xc4, 0xc4, 0xc4));
    return true;
}

// The popup panel of the dialling-code picker.
bool drawPopup(QPainter& p, const Toolkit&, const Image& image)
{
    const QRectF rect = bounds(image).adjusted(2, 1, -2, -3);
    drawSoftShadow(p, rect, 4, 2, 60);
    fillRounded(p, rect, 4, Qt::white);
    strokeRounded(p, rect, 4, QColor(0xd6, 0xdc, 0xe4));
    return true;
}

} // namespace artwork::parts
