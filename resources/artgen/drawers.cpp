#include "drawers.h"

#include <QPainterPath>
#include <QtMath>

#include <functional>

namespace artwork {

namespace {

using Drawer = std::function<bool(QPainter&, const Toolkit&, const Image&, QString*)>;

bool is(const Image& image, const char* state)
{
    return image.state == QLatin1String(state);
}

bool isActive(const Image& image)
{
    return is(image, "pressed") || is(image, "selected") || is(image, "open");
}

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

qreal easeOut(qreal t)
{
    t = qBound<qreal>(0, t, 1);
    return 1 - (1 - t) * (1 - t) * (1 - t);
}

qreal easeOutBack(qreal t)
{
    t = qBound<qreal>(0, t, 1);
    const qreal c1 = 1.70158;
    const qreal c3 = c1 + 1;
    return 1 + c3 * qPow(t - 1, 3) + c1 * qPow(t - 1, 2);
}

// Fraction of the way through [from, to] that t has gone, clamped to [0, 1].
qreal phase(qreal t, qreal from, qreal to)
{
    return qBound<qreal>(0, (t - from) / (to - from), 1);
}

QRectF bounds(const Image& image)
{
    return QRectF(QPointF(0, 0), QSizeF(image.size));
}

qreal numberOption(const Image& image, const QString& key, qreal fallback)
{
    bool ok = false;
    const qreal value = image.option(key).toDouble(&ok);
    return ok ? value : fallback;
}

// ----- buttons -------------------------------------------------------------------------

struct ButtonLook
{
    QBrush fill;
    QColor border; // invalid: none
    QColor text;
};

ButtonLook buttonLook(const Image& image, const QRectF& rect)
{
    const QString tone = image.option(QStringLiteral("tone"), QStringLiteral("primary"));
    const bool hover = is(image, "hover");
    const bool pressed = isActive(image);
    const bool off = is(image, "disabled");
    ButtonLook look;
    if (tone == QLatin1String("primary") || tone == QLatin1String("green")) {
        const bool green = tone == QLatin1String("green");
        const QColor base = green ? palette::green : palette::blue;
        const QColor light = green ? palette::green.lighter(112) : palette::blueHover;
        const QColor dark = green ? palette::green.darker(115) : palette::bluePressed;
        if (off)
            look.fill = palette::disabled;
        else if (pressed)
            look.fill = verticalGradient(rect, dark.darker(104), dark);
        else if (hover)
            look.fill = verticalGradient(rect, light.lighter(106), light);
        else
            look.fill = verticalGradient(rect, base.lighter(112), base);
        look.text = off ? palette::disabledText : QColor(Qt::white);
    } else if (tone == QLatin1String("white") && is(image, "selected")) {
        // Selected keeps the white face (labels may lie on it) and shows a blue rim.
        look.fill = QColor(Qt::white);
        look.border = palette::blue;
        look.text = palette::blue;
    } else if (tone == QLatin1String("white")) {
        look.fill = off       ? QColor(0xf4, 0xf5, 0xf7)
                    : pressed ? palette::blueLight
                    : hover   ? palette::blueLighter
                              : QColor(Qt::white);
        look.border = off ? palette::line : (hover || pressed) ? palette::blue : palette::line;
        look.text = off       ? palette::inkLight
                    : pressed ? palette::bluePressed
                    : hover   ? palette::blue
                              : palette::ink;
    } else if (tone == QLatin1String("outline")) {
        look.fill = off       ? QColor(Qt::white)
                    : pressed ? QBrush(palette::blue)
                    : hover   ? palette::blueLighter
                              : QColor(Qt::white);
        look.border = off ? palette::disabled : palette::blue;
        look.text = off ? palette::disabled : pressed ? QColor(Qt::white) : palette::blue;
    } else if (tone == QLatin1String("header")) {
        look.fill = pressed ? QColor(Qt::white)
                    : hover ? QColor(255, 255, 255, 46)
                            : QColor(255, 255, 255, 18);
        look.border = QColor(255, 255, 255, pressed ? 255 : 150);
        look.text = pressed ? palette::blue : QColor(Qt::white);
    } else if (tone == QLatin1String("soft")) {
        look.fill = pressed ? palette::blueLight.darker(106)
                    : hover ? palette::blueLight
                            : palette::blueLighter;
        look.text = hover || pressed ? palette::blue : palette::inkMid;
    } else { // grey
        look.fill = pressed ? QColor(0xd9, 0xdf, 0xe7)
                    : hover ? QColor(0xe6, 0xea, 0xf0)
                            : QColor(0xf0, 0xf2, 0xf5);
        look.border = palette::line;
        look.text = off ? palette::inkLight : palette::inkMid;
    }
    look.text = colourOption(image, QStringLiteral("fg"), look.text);
    return look;
}

// A glyph and a caption side by side, centred in a rectangle, or the glyph at a fixed x.
void drawContent(QPainter& p, const Toolkit& kit, const Image& image, const QRectF& rect,
                 const QColor& colour, qreal textPx, qreal glyphPx, int weight)
{
    const bool hasGlyph = !image.glyph.isEmpty();
    const bool hasCaption = !image.caption.isEmpty();
    const qreal gap = hasGlyph && hasCaption ? qMax<qreal>(4, textPx * 0.35) : 0;
    const qreal glyphWidth = hasGlyph ? glyphPx : 0;
    const qreal captionWidth = hasCaption ? textWidth(kit, image.caption, textPx, weight) : 0;
    qreal x = rect.center().x() - (glyphWidth + gap + captionWidth) / 2;
    if (image.options.contains(QStringLiteral("glyphx")))
        x = numberOption(image, QStringLiteral("glyphx"), 0);
    if (hasGlyph) {
        drawGlyph(p, kit, image.glyph, QRectF(x, rect.top(), glyphPx, rect.height()), colour,
                  glyphPx);
        x += glyphPx + gap;
    }
    if (hasCaption)
        drawText(p, kit, QRectF(x, rect.top(), captionWidth + 2, rect.height()), image.caption,
                 textPx, colour, weight, Qt::AlignVCenter | Qt::AlignLeft);
}

bool drawButton(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    QRectF rect = bounds(image);
    const int shadow = int(numberOption(image, QStringLiteral("shadow"), 0));
    if (shadow > 0) {
        rect.adjust(shadow, shadow - 1, -shadow, -shadow - 1);
        if (!is(image, "disabled"))
            drawSoftShadow(p, rect, numberOption(image, QStringLiteral("radius"), 4), shadow,
                           is(image, "hover") ? 90 : 60);
    }
    const qreal radius = qMin(numberOption(image, QStringLiteral("radius"), 4), rect.height() / 2);
    const ButtonLook look = buttonLook(image, rect);
    fillRounded(p, rect, radius, look.fill);
    if (look.border.isValid())
        strokeRounded(p, rect, radius, look.border);
    if (!is(image, "disabled") && image.option(QStringLiteral("tone"), "primary") == "primary") {
        // A hairline of light along the top edge gives the face some depth.
        QLinearGradient shine(rect.topLeft(), rect.bottomLeft());
        shine.setColorAt(0, QColor(255, 255, 255, 40));
        shine.setColorAt(0.5, QColor(255, 255, 255, 0));
        fillRounded(p, rect, radius, shine);
    }
    const qreal textPx =
        numberOption(image, QStringLiteral("px"), qBound<qreal>(11, rect.height() * 0.42, 22));
    const qreal glyphPx = numberOption(image, QStringLiteral("glyphpx"), textPx * 1.3);
    const int weight =
        image.options.contains(QStringLiteral("bold")) ? QFont::DemiBold : QFont::Normal;
    const qreal nudge = isActive(image) ? 0.5 : 0; // pressed faces sink by half a pixel
    drawContent(p, kit, image, rect.translated(0, nudge), look.text, textPx, glyphPx, weight);
    return true;
}

// Window controls: a glyph on a transparent face that lights up under the pointer.
bool drawChrome(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const bool light = image.option(QStringLiteral("surface")) == QLatin1String("light");
    const bool danger = image.options.contains(QStringLiteral("danger"));
    const bool round = image.options.contains(QStringLiteral("round"));
    QColor fg = colourOption(image, QStringLiteral("fg"), light ? palette::inkLight : Qt::white);
    QColor fill;
    if (light) {
        if (is(image, "hover")) {
            fg = danger ? Qt::white : palette::blue;
            fill = danger ? palette::red : palette::blueLight;
        } else if (isActive(image)) {
            fg = danger ? Qt::white : palette::bluePressed;
            fill = danger ? palette::red.darker(115) : palette::blueLight.darker(108);
        }
    } else {
        if (is(image, "hover"))
            fill = danger ? QColor(0xe8, 0x11, 0x23) : QColor(255, 255, 255, 48);
        else if (isActive(image))
            fill = danger ? QColor(0xc5, 0x0f, 0x1f) : QColor(0, 0, 0, 46);
    }
    if (image.options.contains(QStringLiteral("bg")) && !fill.isValid())
        fill = colourOption(image, QStringLiteral("bg"), Qt::transparent);
    if (fill.isValid()) {
        if (round) {
            p.setPen(Qt::NoPen);
            p.setBrush(fill);
            p.drawEllipse(rect.adjusted(0.5, 0.5, -0.5, -0.5));
        } else {
            fillRounded(p, rect, numberOption(image, QStringLiteral("radius"), 0), fill);
        }
    }
    const qreal px =
        numberOption(image, QStringLiteral("px"), qMin(rect.width(), rect.height()) * 0.62);
    drawGlyph(p, kit, image.glyph, rect, fg, px);
    return true;
}

// A glyph icon, optionally on a round or rounded badge.
bool drawIcon(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const QString badge = image.option(QStringLiteral("badge"));
    QColor fg = colourOption(image, QStringLiteral("fg"),
                             badge.isEmpty() ? palette::blue : QColor(Qt::white));
    QColor bg = colourOption(image, QStringLiteral("bg"), palette::blue);
    if (is(image, "hover")) {
        fg = colourOption(image, QStringLiteral("hoverfg"),
                          badge.isEmpty() ? palette::blueHover : fg);
        bg = colourOption(image, QStringLiteral("hoverbg"), palette::blueHover);
    } else if (isActive(image)) {
        fg = colourOption(image, QStringLiteral("pressedfg"),
                          badge.isEmpty() ? palette::bluePressed : fg);
        bg = colourOption(image, QStringLiteral("pressedbg"), palette::bluePressed);
    } else if (is(image, "disabled")) {
        fg = badge.isEmpty() ? palette::disabled : QColor(Qt::white);
        bg = palette::disabled;
    }
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF square(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal inset = numberOption(image, QStringLiteral("inset"), 0);
    const QRectF face = square.adjusted(inset, inset, -inset, -inset);
    if (badge == QLatin1String("circle")) {
        p.setPen(Qt::NoPen);
        p.setBrush(verticalGradient(face, bg.lighter(110), bg));
        p.drawEllipse(face);
    } else if (badge == QLatin1String("rounded")) {
        fillRounded(p, face, face.width() * 0.22, verticalGradient(face, bg.lighter(110), bg));
    } else if (badge == QLatin1String("ring")) {
        p.setPen(QPen(bg, qMax<qreal>(1.2, side / 16)));
        p.setBrush(Qt::white);
        p.drawEllipse(face.adjusted(1, 1, -1, -1));
    }
    const qreal px =
        numberOption(image, QStringLiteral("px"), face.width() * (badge.isEmpty() ? 0.92 : 0.62));
    drawGlyph(p, kit, image.glyph, face, fg, px);
    return true;
}

// A glyph followed by a caption, left-aligned on a transparent face (row labels, links).
bool drawLabel(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    QColor fg = colourOption(image, QStringLiteral("fg"), palette::inkMid);
    QColor glyphColour = colourOption(image, QStringLiteral("glyphfg"), palette::slate);
    if (is(image, "hover") || isActive(image)) {
        fg = isActive(image) ? palette::bluePressed : palette::blue;
        glyphColour = fg;
    } else if (is(image, "disabled")) {
        fg = withAlpha(fg, 110);
        glyphColour = withAlpha(glyphColour, 110);
    }
    const qreal textPx = numberOption(image, QStringLiteral("px"), qMin(14.0, rect.height() * 0.7));
    const qreal glyphPx = numberOption(image, QStringLiteral("glyphpx"), textPx * 1.25);
    qreal x = numberOption(image, QStringLiteral("x"), 0);
    if (!image.glyph.isEmpty()) {
        drawGlyph(p, kit, image.glyph, QRectF(x, 0, glyphPx, rect.height()), glyphColour, glyphPx);
        x += glyphPx + 4;
    }
    drawText(p, kit, QRectF(x, 0, rect.width() - x, rect.height()), image.caption, textPx, fg,
             QFont::Normal, Qt::AlignVCenter | Qt::AlignLeft);
    return true;
}

// An entry of a drop-down menu: the whole face changes, the icon sits at the left.
bool drawMenuItem(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    QColor glyphColour = palette::slate;
    if (is(image, "hover")) {
        fillRounded(p, rect, 2, palette::blue);
        glyphColour = Qt::white;
    } else if (isActive(image)) {
        fillRounded(p, rect, 2, palette::bluePressed);
        glyphColour = Qt::white;
    }
    const qreal px = numberOption(image, QStringLiteral("glyphpx"), 14);
    drawGlyph(p, kit, image.glyph,
              QRectF(numberOption(image, QStringLiteral("glyphx"), 8), 0, px, rect.height()),
              glyphColour, px);
    return true;
}

// A conversion kind in the side menu: the caption is a label above it, the image gives the
// face and the kind's icon.
bool drawNav(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    QColor glyphColour = palette::slate;
    if (is(image, "hover")) {
        p.fillRect(rect, QColor(0xe4, 0xee, 0xfa));
        glyphColour = palette::blue;
    } else if (isActive(image)) {
        p.fillRect(rect, Qt::white);
        p.fillRect(QRectF(0, 0, 4, rect.height()), palette::blue);
        glyphColour = palette::blue;
    }
    const qreal px = numberOption(image, QStringLiteral("glyphpx"), 24);
    drawGlyph(p, kit, image.glyph,
              QRectF(numberOption(image, QStringLiteral("glyphx"), 24), 0, px, rect.height()),
              glyphColour, px);
    return true;
}

// Tab headers and page titles that are pictures of their caption.
bool drawTab(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const bool selected = isActive(image);
    const QColor colour = selected             ? palette::blue
                          : is(image, "hover") ? palette::blueHover
                                               : palette::inkMid;
    const qreal px = numberOption(image, QStringLiteral("px"), 16);
    const int weight = selected ? QFont::DemiBold : QFont::Normal;
    const Qt::Alignment align = image.option(QStringLiteral("align")) == QLatin1String("left")
                                    ? Qt::AlignLeft
                                    : Qt::AlignHCenter;
    const qreal width = textWidth(kit, image.caption, px, weight);
    const qreal x = align == Qt::AlignLeft ? numberOption(image, QStringLiteral("x"), 8)
                                           : (rect.width() - width) / 2;
    const qreal baseline = numberOption(image, QStringLiteral("texty"), rect.height() / 2 - px / 2);
    drawText(p, kit, QRectF(x, baseline - 2, width + 2, px + 6), image.caption, px, colour, weight,
             Qt::AlignLeft | Qt::AlignVCenter);
    if (selected) {
        const QRectF bar(x - 2, rect.height() - 5, width + 4, 3);
        fillRounded(p, bar, 1.5, palette::blue);
    }
    return true;
}

bool drawCheck(QPainter& p, const Toolkit&, const Image& image, QString*)
{
    const QRectF rect = bounds(image).adjusted(0.5, 0.5, -0.5, -0.5);
    const bool checked = is(image, "checked");
    const bool round = image.options.contains(QStringLiteral("round"));
    const qreal radius = round ? rect.width() / 2 : qMax<qreal>(2, rect.width() / 6);
    if (checked) {
        fillRounded(p, rect, radius, verticalGradient(rect, palette::blueHover, palette::blue));
        const qreal s = rect.width();
        QPainterPath tick;
        tick.moveTo(rect.left() + s * 0.24, rect.top() + s * 0.52);
        tick.lineTo(rect.left() + s * 0.43, rect.top() + s * 0.70);
        tick.lineTo(rect.left() + s * 0.77, rect.top() + s * 0.32);
        p.setPen(
            QPen(Qt::white, qMax<qreal>(1.4, s / 8), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    } else {
        fillRounded(p, rect, radius, Qt::white);
        strokeRounded(p, rect, radius, QColor(0xa9, 0xb4, 0xc2));
    }
    return true;
}

// Drop-down arrows of the option lists.
bool drawArrow(QPainter& p, const Toolkit&, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const QColor colour = is(image, "normal") ? palette::slate : palette::blue;
    const bool up = is(image, "open");
    const qreal w = rect.width() * 0.62;
    const qreal h = w * 0.5;
    const QPointF c = rect.center();
    QPainterPath path;
    if (up) {
        path.moveTo(c.x() - w / 2, c.y() + h / 2);
        path.lineTo(c.x(), c.y() - h / 2);
        path.lineTo(c.x() + w / 2, c.y() + h / 2);
    } else {
        path.moveTo(c.x() - w / 2, c.y() - h / 2);
        path.lineTo(c.x(), c.y() + h / 2);
        path.lineTo(c.x() + w / 2, c.y() - h / 2);
    }
    if (image.option(QStringLiteral("style")) == QLatin1String("chevron")) {
        p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
    } else {
        path.closeSubpath();
        p.setPen(QPen(colour, 0.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(colour);
    }
    p.drawPath(path);
    return true;
}

// One-pixel rules: a line that fades out towards both ends.
bool drawRule(QPainter& p, const Toolkit&, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const QColor colour = colourOption(image, QStringLiteral("fg"), palette::line);
    QLinearGradient gradient(rect.topLeft(), rect.topRight());
    const bool fade = image.options.contains(QStringLiteral("fade"));
    gradient.setColorAt(0, fade ? withAlpha(colour, 0) : colour);
    gradient.setColorAt(0.15, colour);
    gradient.setColorAt(0.85, colour);
    gradient.setColorAt(1, fade ? withAlpha(colour, 0) : colour);
    p.fillRect(rect, gradient);
    return true;
}

bool drawDot(QPainter& p, const Toolkit&, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const QColor colour = colourOption(image, QStringLiteral("fg"), palette::blue);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(colour, 60));
    p.drawEllipse(rect.adjusted(1, 1, -1, -1));
    p.setBrush(colour);
    const qreal r = rect.width() * 0.2;
    p.drawEllipse(rect.center(), r, r);
    return true;
}

// Dialog backgrounds: a blue title band (with the logo and a caption where the dialog has
// no title label of its own) over a white or light body.
bool drawPanel(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const qreal radius = numberOption(image, QStringLiteral("radius"), 0);
    const QColor body = colourOption(image, QStringLiteral("body"), Qt::white);
    fillRounded(p, rect, radius, body);
    const qreal band = numberOption(image, QStringLiteral("band"), 0);
    if (band > 0) {
        const QRectF bandRect(0, 0, rect.width(), band);
        p.save();
        QPainterPath clip;
        clip.addRoundedRect(rect, radius, radius);
        p.setClipPath(clip);
        QLinearGradient gradient(bandRect.topLeft(), bandRect.topRight());
        gradient.setColorAt(0, palette::blue);
        gradient.setColorAt(1, palette::blueHover);
        p.fillRect(bandRect, gradient);
        p.restore();
        qreal x = 8;
        if (image.options.contains(QStringLiteral("logo"))) {
            const qreal side = qMin<qreal>(22, band - 8);
            drawBrandMark(p, kit, QRectF(5, (band - side) / 2, side, side), Qt::white,
                          QColor(0xe8, 0xf2, 0xfd), palette::blue);
            x = 5 + side + 8;
        }
        if (!image.caption.isEmpty())
            drawText(p, kit, QRectF(x, 0, rect.width() - x - 40, band), image.caption,
                     qMin<qreal>(15, band * 0.5), Qt::white, QFont::DemiBold,
                     Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (image.options.contains(QStringLiteral("frame"))) {
        // A framed work area (x,y,w,h) with a soft shadow, such as the preview's view.
        const QStringList parts = image.option(QStringLiteral("frame")).split(QLatin1Char(','));
        if (parts.size() == 4) {
            const QRectF area(parts[0].toDouble(), parts[1].toDouble(), parts[2].toDouble(),
                              parts[3].toDouble());
            drawSoftShadow(p, area, 3, 6, 70);
            fillRounded(p, area, 3, Qt::white);
            strokeRounded(p, area, 3, palette::line);
        }
    }
    if (image.options.contains(QStringLiteral("border")))
        strokeRounded(p, rect, radius,
                      colourOption(image, QStringLiteral("border"), palette::line));
    return true;
}

bool drawLogo(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const qreal side =
        numberOption(image, QStringLiteral("mark"), qMin(rect.width(), rect.height()));
    QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    if (!image.caption.isEmpty()) {
        // Mark and word mark side by side.
        box.moveLeft(rect.left() + (rect.height() - side) / 2);
        const QRectF word(box.right() + side * 0.28, 0, rect.width() - box.right(), rect.height());
        drawText(p, kit, word, image.caption, side * 0.62,
                 colourOption(image, QStringLiteral("fg"), Qt::white), QFont::Bold,
                 Qt::AlignLeft | Qt::AlignVCenter);
    }
    const QString plate = image.option(QStringLiteral("plate"), QStringLiteral("blue"));
    if (plate == QLatin1String("white")) {
        drawBrandMark(p, kit, box, Qt::white, QColor(0xe6, 0xf0, 0xfc), palette::blue);
    } else if (plate == QLatin1String("hue")) {
        // Product variants: the same mark on plates of their own colour.
        const QColor base =
            QColor::fromHsv(int(numberOption(image, QStringLiteral("hue"), 210)), 200, 215);
        drawBrandMark(p, kit, box, base.lighter(125), base.darker(110), Qt::white);
    } else {
        drawBrandMark(p, kit, box, palette::blueHover.lighter(110), palette::bluePressed,
                      Qt::white);
    }
    return true;
}

// A drawing's file type: a sheet with a folded corner and the type's letters.
bool drawFileType(QPainter& p, const Toolkit& kit, const Image& image, QString*)
{
    const QRectF rect = bounds(image);
    const QColor colour = colourOption(image, QStringLiteral("fg"), palette::blue);
    const qreal w = rect.width() * 0.8;
    const QRectF sheet(rect.center().x() - w / 2, 0.5, w, rect.height() - 1);
    const qreal fold = w * 0.32;
    QPainterPath path;
    path.moveTo(sheet.topLeft() + QPointF(1.5, 0));
    path.lineTo(sheet.right() - fold, sheet.top());
    path.lineTo(sheet.right(), sheet.top() + fold);
    path.lineTo(sheet.right(), sheet.bottom() - 1.5);
    path.quadTo(sheet.bottomRight(), sheet.bottomRight() - QPointF(1.5, 0));
    path.lineTo(sheet.left() + 1.5, sheet.bottom());
    path.quadTo(sheet.bottomLeft(), sheet.bottomLeft() - QPointF(0, 1.5));
    path.lineTo(sheet.left(), sheet.top() + 1.5);
    path.quadTo(sheet.topLeft(), sheet.topLeft() + QPointF(1.5, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(verticalGradient(sheet, colour.lighter(115), colour));
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(sheet.right() - fold, sheet.top());
    corner.lineTo(sheet.right() - fold, sheet.top() + fold - 1);
    corner.lineTo(sheet.right(), sheet.top() + fold);
    corner.closeSubpath();
    p.setBrush(QColor(255, 255, 255, 110));
    p.drawPath(corner);
    const qreal px = numberOption(image, QStringLiteral("px"), rect.height() * 0.3);
    drawText(p, kit,
             QRectF(sheet.left() - 2, sheet.top() + fold * 0.6, w + 4, sheet.height() - fold * 0.6),
             image.caption, px, Qt::white, QFont::Bold, Qt::AlignCenter);
    return true;
}

// ----- illustrations -------------------------------------------------------------------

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

// ----- the splash ------------------------------------------------------------------------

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

// ----- installer ---------------------------------------------------------------------------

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

const QHash<QString, std::function<bool(QPainter&, const Toolkit&, const Image&)>>& illustrations()
{
    static const QHash<QString, std::function<bool(QPainter&, const Toolkit&, const Image&)>> all =
        {
            {QStringLiteral("drop-area"), drawDropArea},
            {QStringLiteral("add-files"), drawAddFiles},
            {QStringLiteral("guide-card"), drawGuideCard},
            {QStringLiteral("highlight"), drawHighlight},
            {QStringLiteral("hint"), drawHint},
            {QStringLiteral("blue-field"), drawBlueField},
            {QStringLiteral("profile-head"), drawProfileHead},
            {QStringLiteral("avatar"), drawAvatar},
            {QStringLiteral("splash"), drawSplash},
            {QStringLiteral("installer-background"), drawInstallerBackground},
            {QStringLiteral("install-button"), drawInstallButton},
            {QStringLiteral("install-progress"), drawInstallProgress},
            {QStringLiteral("install-finished"), drawInstallFinished},
            {QStringLiteral("progress-bar"), drawProgressBar},
            {QStringLiteral("field"), drawField},
            {QStringLiteral("popup"), drawPopup},
        };
    return all;
}

bool drawArt(QPainter& p, const Toolkit& kit, const Image& image, QString* error)
{
    const auto drawer = illustrations().value(image.glyph);
    if (!drawer) {
        *error = QStringLiteral("unknown illustration \"%1\"").arg(image.glyph);
        return false;
    }
    return drawer(p, kit, image);
}

const QHash<QString, Drawer>& drawers()
{
    static const QHash<QString, Drawer> all = {
        {QStringLiteral("button"), drawButton},     {QStringLiteral("chrome"), drawChrome},
        {QStringLiteral("icon"), drawIcon},         {QStringLiteral("label"), drawLabel},
        {QStringLiteral("menuitem"), drawMenuItem}, {QStringLiteral("nav"), drawNav},
        {QStringLiteral("tab"), drawTab},           {QStringLiteral("check"), drawCheck},
        {QStringLiteral("arrow"), drawArrow},       {QStringLiteral("rule"), drawRule},
        {QStringLiteral("dot"), drawDot},           {QStringLiteral("panel"), drawPanel},
        {QStringLiteral("logo"), drawLogo},         {QStringLiteral("filetype"), drawFileType},
        {QStringLiteral("art"), drawArt},
    };
    return all;
}

// ----- animations ----------------------------------------------------------------------------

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

using Animator = std::function<void(QPainter&, const Toolkit&, const Image&, qreal)>;

const QHash<QString, Animator>& animators()
{
    static const QHash<QString, Animator> all = {
        {QStringLiteral("spinner-card"), animateSpinnerCard},
        {QStringLiteral("download-card"), animateDownloadCard},
        {QStringLiteral("loading"), animateLoading},
        {QStringLiteral("upload"), animateUpload},
    };
    return all;
}

QImage blankCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

bool drawImage(const Toolkit& kit, const Image& image, QImage* out, QString* error, qreal scale)
{
    const Drawer drawer = drawers().value(image.kind);
    if (!drawer) {
        *error = QStringLiteral("unknown kind \"%1\"").arg(image.kind);
        return false;
    }
    for (const QString& name : {image.glyph}) {
        if (!name.isEmpty() && image.kind != QLatin1String("art") && !kit.hasGlyph(name)) {
            *error = QStringLiteral("the icon font has no glyph \"%1\"").arg(name);
            return false;
        }
    }
    QImage canvas = blankCanvas(image.size * scale);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    const bool ok = drawer(painter, kit, image, error);
    painter.end();
    *out = canvas;
    return ok;
}

bool drawAnimation(const Toolkit& kit, const Image& image, QVector<QImage>* frames, int* delayMs,
                   QString* error)
{
    const Animator animator = animators().value(image.glyph);
    if (!animator) {
        *error = QStringLiteral("unknown animation \"%1\"").arg(image.glyph);
        return false;
    }
    const int count = int(numberOption(image, QStringLiteral("frames"), 24));
    *delayMs = int(numberOption(image, QStringLiteral("delay"), 50));
    frames->clear();
    for (int i = 0; i < count; ++i) {
        QImage canvas = blankCanvas(image.size);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        animator(painter, kit, image, qreal(i) / count);
        painter.end();
        frames->push_back(canvas);
    }
    return true;
}

const QStringList& knownOptions()
{
    static const QStringList keys = {
        "align",     "arrowx",  "badge",   "band",  "bg",      "body",    "bold",
        "border",    "danger",  "delay",   "fade",  "fg",      "frame",   "frames",
        "glyphfg",   "glyphpx", "glyphx",  "hero",  "hoverbg", "hoverfg", "hue",
        "inset",     "logo",    "mark",    "matte", "part",    "plate",   "pressedbg",
        "pressedfg", "px",      "radius",  "ring",  "round",   "shadow",  "spinnerx",
        "state",     "style",   "surface", "texty", "tone",    "x"};
    return keys;
}

const QStringList& illustrationGlyphs()
{
    static const QStringList glyphs = {"architecture", "arrow_downward",  "arrow_upward",
                                       "check",        "cloud",           "file_download",
                                       "image",        "install_desktop", "note_add",
                                       "person",       "picture_as_pdf",  "swap_horiz"};
    return glyphs;
}

bool hasContent(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool anyVisible = false;
    const QRgb first = argb.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            anyVisible = anyVisible || qAlpha(line[x]) > 0;
            varied = varied || line[x] != first;
        }
    }
    // A one-pixel rule may be one flat colour; anything larger must show some shape.
    return anyVisible && (varied || argb.width() == 1 || argb.height() == 1);
}

} // namespace artwork
