// The image kinds of the tables: buttons, window chrome, icons, labels, menu items,
// navigation, tabs, checks, arrows, rules, dots, panels, the logo and the file-type marks.

#include "drawerparts.h"

namespace artwork::parts {

namespace {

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

// The icon at the left of a menu entry or side-menu kind, over the image's whole height; its
// place and size come from the image's "glyphx" and "glyphpx", else from the defaults.
void drawLeadingGlyph(QPainter& p, const Toolkit& kit, const Image& image, const QColor& colour,
                      qreal defaultX, qreal defaultPx)
{
    const qreal px = numberOption(image, QStringLiteral("glyphpx"), defaultPx);
    drawGlyph(p, kit, image.glyph,
              QRectF(numberOption(image, QStringLiteral("glyphx"), defaultX), 0, px,
                     bounds(image).height()),
              colour, px);
}

} // namespace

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
    drawLeadingGlyph(p, kit, image, glyphColour, 8, 14);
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
    drawLeadingGlyph(p, kit, image, glyphColour, 24, 24);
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

} // namespace artwork::parts
