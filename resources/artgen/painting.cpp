#include "painting.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QRawFont>
#include <QRegularExpression>

namespace artwork {

bool Toolkit::load(const QString& iconFontFile, const QString& codepointFile, QString* error)
{
    const int id = QFontDatabase::addApplicationFont(iconFontFile);
    if (id < 0 || QFontDatabase::applicationFontFamilies(id).isEmpty()) {
        *error = QStringLiteral("cannot load the icon font %1").arg(iconFontFile);
        return false;
    }
    iconFamily_ = QFontDatabase::applicationFontFamilies(id).first();

    QFile file(codepointFile);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the icon code points %1").arg(codepointFile);
        return false;
    }
    const QRawFont raw(iconFontFile, 24);
    // Lines such as:   "folder_open": e2c8,
    static const QRegularExpression entry(
        QStringLiteral("\"([a-z0-9_]+)\"\\s*:\\s*([0-9a-f]{4,5})"));
    auto matches = entry.globalMatch(QString::fromUtf8(file.readAll()));
    while (matches.hasNext()) {
        const auto match = matches.next();
        const uint code = match.captured(2).toUInt(nullptr, 16);
        if (raw.isValid() && !raw.supportsCharacter(code))
            continue;
        codepoints_.insert(match.captured(1), QString::fromUcs4(&code, 1));
    }
    if (codepoints_.isEmpty()) {
        *error = QStringLiteral("no icon code points in %1").arg(codepointFile);
        return false;
    }
    if (!QFontDatabase().families().contains(QStringLiteral("Noto Sans CJK SC"))) {
        *error = QStringLiteral("the font Noto Sans CJK SC is not installed");
        return false;
    }
    return true;
}

QFont Toolkit::textFont(qreal pixelSize, int weight) const
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(weight);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont Toolkit::iconFont(qreal pixelSize) const
{
    QFont font(iconFamily_);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString Toolkit::glyph(const QString& name) const
{
    return codepoints_.value(name);
}

QColor colourOption(const Image& image, const QString& key, const QColor& fallback)
{
    const QString value = image.option(key);
    if (value.isEmpty())
        return fallback;
    static const QHash<QString, QColor> named = {
        {QStringLiteral("blue"), palette::blue},
        {QStringLiteral("blueHover"), palette::blueHover},
        {QStringLiteral("bluePressed"), palette::bluePressed},
        {QStringLiteral("blueLight"), palette::blueLight},
        {QStringLiteral("ink"), palette::ink},
        {QStringLiteral("inkMid"), palette::inkMid},
        {QStringLiteral("inkLight"), palette::inkLight},
        {QStringLiteral("slate"), palette::slate},
        {QStringLiteral("white"), QColor(Qt::white)},
        {QStringLiteral("green"), palette::green},
        {QStringLiteral("red"), palette::red},
        {QStringLiteral("orange"), palette::orange},
        {QStringLiteral("teal"), palette::teal},
        {QStringLiteral("disabled"), palette::disabled},
        {QStringLiteral("line"), palette::line},
    };
    if (named.contains(value))
        return named.value(value);
    QColor colour(value);
    return colour.isValid() ? colour : fallback;
}

void fillRounded(QPainter& p, const QRectF& rect, qreal radius, const QBrush& brush)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(brush);
    p.drawRoundedRect(rect, radius, radius);
    p.restore();
}

void strokeRounded(QPainter& p, const QRectF& rect, qreal radius, const QColor& colour, qreal width)
{
    p.save();
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    const qreal inset = width / 2;
    p.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    p.restore();
}

void drawGlyph(QPainter& p, const Toolkit& kit, const QString& name, const QRectF& rect,
               const QColor& colour, qreal pixelSize)
{
    p.save();
    p.setFont(kit.iconFont(pixelSize));
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter, kit.glyph(name));
    p.restore();
}

void drawText(QPainter& p, const Toolkit& kit, const QRectF& rect, const QString& text,
              qreal pixelSize, const QColor& colour, int weight, Qt::Alignment align)
{
    p.save();
    p.setFont(kit.textFont(pixelSize, weight));
    p.setPen(colour);
    p.drawText(rect, int(align), text);
    p.restore();
}

qreal textWidth(const Toolkit& kit, const QString& text, qreal pixelSize, int weight)
{
    return QFontMetricsF(kit.textFont(pixelSize, weight)).horizontalAdvance(text);
}

void drawSoftShadow(QPainter& p, const QRectF& rect, qreal radius, int spread, int alpha)
{
    p.save();
    p.setBrush(Qt::NoBrush);
    for (int i = spread; i > 0; --i) {
        const int a = alpha * (spread - i + 1) / (spread * spread);
        p.setPen(QPen(QColor(0, 40, 90, a), 1.0));
        p.drawRoundedRect(rect.adjusted(-i, -i + 1, i, i + 1), radius + i, radius + i);
    }
    p.restore();
}

void drawBrandMark(QPainter& p, const Toolkit& kit, const QRectF& rect, const QColor& top,
                   const QColor& bottom, const QColor& letter, bool plate)
{
    p.save();
    const qreal side = qMin(rect.width(), rect.height());
    const QRectF box(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    const qreal radius = side * 0.24;
    if (plate) {
        fillRounded(p, box, radius, verticalGradient(box, top, bottom));
        // A soft highlight across the upper half.
        QLinearGradient shine(box.topLeft(), box.bottomLeft());
        shine.setColorAt(0, QColor(255, 255, 255, 70));
        shine.setColorAt(0.5, QColor(255, 255, 255, 0));
        fillRounded(p, box, radius, shine);
    }
    // The letter: a bold "P", drawn as shapes so that it stays crisp at every size.
    const qreal u = side / 24.0;
    const QPointF o = box.topLeft();
    QPainterPath stem;
    stem.addRoundedRect(QRectF(o.x() + 6.2 * u, o.y() + 5 * u, 3.6 * u, 14.4 * u), 1.0 * u,
                        1.0 * u);
    QPainterPath outer;
    outer.addRoundedRect(QRectF(o.x() + 6.2 * u, o.y() + 5 * u, 11.4 * u, 9.6 * u), 4.6 * u,
                         4.6 * u);
    QPainterPath inner;
    inner.addRoundedRect(QRectF(o.x() + 9.8 * u, o.y() + 8.3 * u, 4.6 * u, 3.0 * u), 1.5 * u,
                         1.5 * u);
    const QPainterPath shape = stem.united(outer.subtracted(inner));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(letter);
    p.drawPath(shape);
    // The plotted point: a small square at the foot of the bowl, in a lighter tone.
    QColor accent = letter == QColor(Qt::white) ? QColor(0x9f, 0xdc, 0xff) : palette::sky;
    if (!plate)
        accent = letter;
    p.setBrush(accent);
    p.drawRoundedRect(QRectF(o.x() + 13.4 * u, o.y() + 15.6 * u, 3.8 * u, 3.8 * u), 0.9 * u,
                      0.9 * u);
    Q_UNUSED(kit);
    p.restore();
}

void drawGrid(QPainter& p, const QRectF& rect, qreal step, const QColor& colour)
{
    p.save();
    p.setPen(QPen(colour, 1.0));
    for (qreal x = rect.left() + step; x < rect.right(); x += step)
        p.drawLine(QPointF(x + 0.5, rect.top()), QPointF(x + 0.5, rect.bottom()));
    for (qreal y = rect.top() + step; y < rect.bottom(); y += step)
        p.drawLine(QPointF(rect.left(), y + 0.5), QPointF(rect.right(), y + 0.5));
    p.restore();
}

QLinearGradient verticalGradient(const QRectF& rect, const QColor& top, const QColor& bottom)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    return gradient;
}

} // namespace artwork
