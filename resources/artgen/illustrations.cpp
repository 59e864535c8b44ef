// The illustrations of the program's windows: the drop area, the guide cards, hints
// and the account pictures.

#include "drawerparts.h"

namespace artwork::parts {

namespace {

void dashedFrame(QPainter& p, const QRectF& rect, qreal radius, const QColor& colour,
                 const QColor& fill)
{
    fillRounded(p, rect, radius, fill);
    QPen pen(colour, 1.5, Qt::CustomDashLine, Qt::RoundCap);
    pen.setDashPattern({5, 4});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);
}

// Two drawing sheets, the front one with a small plan on it.
void drawSheets(QPainter& p, const QPointF& centre, qreal scale, const QColor& accent)
{
    p.save();
    p.translate(centre);
    p.scale(scale, scale);
    auto sheet = [&](const QRectF& r, qreal angle, bool front) {
        p.save();
        p.rotate(angle);
        drawSoftShadow(p, r, 4, 5, front ? 60 : 35);
        fillRounded(p, r, 4, Qt::white);
        strokeRounded(p, r, 4, front ? accent.lighter(150) : palette::line);
        if (front) {
            drawGrid(p, r.adjusted(6, 6, -6, -6), 9, QColor(0xe3, 0xec, 0xf7));
            p.setPen(QPen(accent, 1.6));
            p.setBrush(Qt::NoBrush);
            const QRectF plan = r.adjusted(12, 14, -12, -22);
            p.drawRect(plan);
            p.drawLine(QPointF(plan.left(), plan.center().y()),
                       QPointF(plan.center().x(), plan.center().y()));
            p.drawLine(QPointF(plan.center().x(), plan.top()),
                       QPointF(plan.center().x(), plan.bottom()));
            p.drawEllipse(QPointF(plan.right() - 11, plan.bottom() - 11), 6, 6);
            p.setPen(QPen(withAlpha(accent, 120), 1.0));
            p.drawLine(QPointF(r.left() + 12, r.bottom() - 12),
                       QPointF(r.right() - 30, r.bottom() - 12));
        }
        p.restore();
    };
    sheet(QRectF(-38, -46, 72, 92), -9, false);
    sheet(QRectF(-30, -48, 72, 92), 4, true);
    p.restore();
}

void badgeWithGlyph(QPainter& p, const Toolkit& kit, const QPointF& centre, qreal radius,
                    const QString& glyph, const QColor& colour)
{
    const QRectF circle(centre.x() - radius, centre.y() - radius, radius * 2, radius * 2);
    drawSoftShadow(p, circle, radius, 4, 70);
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(verticalGradient(circle, colour.lighter(115), colour));
    p.drawEllipse(circle);
    drawGlyph(p, kit, glyph, circle, Qt::white, radius * 1.25);
}

} // namespace

bool drawDropArea(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    dashedFrame(p, rect.adjusted(1, 1, -1, -1), 10, QColor(0x9c, 0xbf, 0xe8),
                QColor(0xf6, 0xfa, 0xff));
    drawSheets(p, QPointF(rect.center().x(), 92), 1.0, palette::blue);
    badgeWithGlyph(p, kit, QPointF(rect.center().x() + 42, 126), 17,
                   QStringLiteral("file_download"), palette::blue);
    return true;
}

bool drawAddFiles(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    QColor fill = QColor(0xf6, 0xfa, 0xff);
    QColor border = QColor(0x9c, 0xbf, 0xe8);
    if (is(image, "hover")) {
        fill = palette::blueLighter.darker(101);
        border = palette::blue;
    } else if (isActive(image)) {
        fill = palette::blueLight;
        border = palette::bluePressed;
    }
    dashedFrame(p, rect.adjusted(1, 1, -1, -1), 10, border, fill);
    const QColor accent = isActive(image) ? palette::bluePressed : palette::blue;
    badgeWithGlyph(p, kit, QPointF(rect.center().x(), 62), 30, QStringLiteral("note_add"), accent);
    return true;
}

// The first-run guide: a welcome card and pictures that point at parts of the window.
bool drawGuideCard(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image).adjusted(6, 4, -6, -8);
    drawSoftShadow(p, rect, 10, 6, 90);
    fillRounded(p, rect, 10, Qt::white);
    const QRectF hero(rect.left(), rect.top(), rect.width(), 150);
    p.save();
    QPainterPath clip;
    clip.addRoundedRect(rect, 10, 10);
    p.setClipPath(clip);
    QLinearGradient gradient(hero.topLeft(), hero.bottomRight());
    gradient.setColorAt(0, palette::blueHover);
    gradient.setColorAt(1, palette::blueDeep);
    p.fillRect(hero, gradient);
    drawGrid(p, hero, 16, QColor(255, 255, 255, 22));
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(hero.right() - 30, hero.top() + 20), 70, 70);
    p.drawEllipse(QPointF(hero.right() - 30, hero.top() + 20), 44, 44);
    p.restore();
    drawBrandMark(p, kit, QRectF(rect.center().x() - 26, hero.top() + 22, 52, 52), Qt::white,
                  QColor(0xe6, 0xf0, 0xfc), palette::blue);
    const QStringList lines = image.caption.split(QLatin1Char('\n'));
    drawText(p, kit, QRectF(rect.left(), hero.top() + 84, rect.width(), 30), lines.value(0), 21,
             Qt::white, QFont::DemiBold);
    drawText(p, kit, QRectF(rect.left(), hero.top() + 114, rect.width(), 22), lines.value(1), 13,
             QColor(255, 255, 255, 220));
    // Three features below the hero.
    const struct
    {
        const char* glyph;
        int line;
    } features[] = {{"swap_horiz", 2}, {"picture_as_pdf", 3}, {"image", 4}};
    const qreal cellWidth = rect.width() / 3;
    for (int i = 0; i < 3; ++i) {
        const QPointF centre(rect.left() + cellWidth * (i + 0.5), hero.bottom() + 40);
        const QRectF circle(centre.x() - 18, centre.y() - 18, 36, 36);
        p.setPen(Qt::NoPen);
        p.setBrush(palette::blueLight);
        p.drawEllipse(circle);
        drawGlyph(p, kit, QString::fromLatin1(features[i].glyph), circle, palette::blue, 20);
        drawText(p, kit, QRectF(centre.x() - cellWidth / 2, centre.y() + 22, cellWidth, 20),
                 lines.value(features[i].line), 13, palette::ink);
    }
    return true;
}

// A highlight around a part of the window that stays visible through it.
bool drawHighlight(QPainter& p, const Toolkit&, const Image& image)
{
    // The guide does not dim the window, so the frame is drawn in the program's blue with
    // a soft glow, over a faint tint that leaves what it frames readable.
    const QRectF rect = bounds(image).adjusted(4, 4, -4, -4);
    for (int i = 4; i > 0; --i) {
        p.setPen(QPen(withAlpha(palette::blueHover, 30 * (5 - i)), 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(rect.adjusted(-i, -i, i, i), 8 + i, 8 + i);
    }
    fillRounded(p, rect, 8, withAlpha(palette::blue, 18));
    QPen pen(palette::blue, 2.5, Qt::CustomDashLine, Qt::RoundCap);
    pen.setDashPattern({4, 2.5});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(rect, 8, 8);
    return true;
}

// A hint bubble with an arrow towards what it explains and its step number.
bool drawHint(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image);
    const qreal arrowX = numberOption(image, QStringLiteral("arrowx"), 40);
    const qreal top = 12;
    const QRectF bubble = rect.adjusted(2, top, -2, -3);
    QPainterPath path;
    path.addRoundedRect(bubble, 10, 10);
    QPainterPath arrow;
    arrow.moveTo(arrowX - 11, top + 1);
    arrow.lineTo(arrowX, 0.5);
    arrow.lineTo(arrowX + 11, top + 1);
    arrow.closeSubpath();
    path = path.united(arrow);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 30, 70, 50));
    p.drawPath(path.translated(0, 2));
    QLinearGradient gradient(bubble.topLeft(), bubble.bottomRight());
    gradient.setColorAt(0, palette::blueHover);
    gradient.setColorAt(1, palette::blue);
    p.setBrush(gradient);
    p.drawPath(path);
    const QStringList lines = image.caption.split(QLatin1Char('\n'));
    const qreal textTop = numberOption(image, QStringLiteral("texty"), top + 8);
    // Step number in a small white disc, then the hint.
    const QRectF disc(bubble.left() + 14, textTop + 2, 22, 22);
    p.setBrush(Qt::white);
    p.drawEllipse(disc);
    drawText(p, kit, disc, lines.value(0), 13, palette::blue, QFont::Bold);
    drawText(p, kit, QRectF(disc.right() + 8, textTop, bubble.width() - 50, 26), lines.value(1), 15,
             Qt::white, QFont::DemiBold, Qt::AlignLeft | Qt::AlignVCenter);
    if (lines.size() > 2)
        drawText(p, kit, QRectF(disc.right() + 8, textTop + 26, bubble.width() - 50, 18),
                 lines.value(2), 12, QColor(255, 255, 255, 215), QFont::Normal,
                 Qt::AlignLeft | Qt::AlignVCenter);
    return true;
}

// Decorative blue field behind the about box's logo and name.
bool drawBlueField(QPainter& p, const Toolkit&, const Image& image)
{
    const QRectF rect = bounds(image);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, palette::blue);
    gradient.setColorAt(1, palette::blueDeep);
    p.fillRect(rect, gradient);
    drawGrid(p, rect, 18, QColor(255, 255, 255, 16));
    p.setPen(QPen(QColor(255, 255, 255, 34), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(rect.width() * 0.12, rect.height() * 1.05), rect.height() * 0.7,
                  rect.height() * 0.7);
    p.drawEllipse(QPointF(rect.width() * 0.92, rect.height() * 0.05), rect.height() * 0.55,
                  rect.height() * 0.55);
    p.drawLine(QPointF(0, rect.height() * 0.8), QPointF(rect.width(), rect.height() * 0.35));
    return true;
}

// The user centre's head area: light, with soft rings at the right.
bool drawProfileHead(QPainter& p, const Toolkit&, const Image& image)
{
    const QRectF rect = bounds(image);
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, QColor(0xf1, 0xf7, 0xff));
    gradient.setColorAt(1, QColor(0xd6, 0xe8, 0xfc));
    p.fillRect(rect, gradient);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawEllipse(QPointF(rect.right() - 20, 10), 62, 62);
    p.setBrush(QColor(255, 255, 255, 70));
    p.drawEllipse(QPointF(rect.right() - 70, rect.bottom() + 10), 44, 44);
    p.fillRect(QRectF(0, rect.bottom() - 1, rect.width(), 1), QColor(0xdb, 0xe6, 0xf3));
    return true;
}

// The default head image: a person on a light disc.
bool drawAvatar(QPainter& p, const Toolkit& kit, const Image& image)
{
    const QRectF rect = bounds(image).adjusted(1, 1, -1, -1);
    const bool frameOnly = image.options.contains(QStringLiteral("ring"));
    p.setPen(QPen(Qt::white, 2));
    p.setBrush(frameOnly ? QBrush(QColor(0xe9, 0xf2, 0xfd))
                         : QBrush(verticalGradient(rect, QColor(0xcf, 0xe3, 0xfb),
                                                   QColor(0xa9, 0xcc, 0xf5))));
    p.drawEllipse(rect);
    if (!frameOnly) {
        p.save();
        QPainterPath clip;
        clip.addEllipse(rect);
        p.setClipPath(clip);
        drawGlyph(p, kit, QStringLiteral("person"),
                  rect.adjusted(0, rect.height() * 0.12, 0, rect.height() * 0.12), Qt::white,
                  rect.width() * 0.95);
        p.restore();
    } else {
        drawGlyph(p, kit, QStringLiteral("person"), rect, QColor(0x9f, 0xc3, 0xee),
                  rect.width() * 0.7);
    }
    return true;
}

} // namespace artwork::parts
