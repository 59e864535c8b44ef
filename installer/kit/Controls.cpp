#include "Controls.h"

#include "Skin.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kit {

QMargins parseMargins(const QString& text)
{
    const QStringList parts = text.split(',');
    const auto at = [&parts](int i) { return i < parts.size() ? parts[i].trimmed().toInt() : 0; };
    return QMargins(at(0), at(1), at(2), at(3));
}

QRect parseRect(const QString& text)
{
    const QMargins m = parseMargins(text);
    return QRect(QPoint(m.left(), m.top()), QPoint(m.right() - 1, m.bottom() - 1));
}

QColor parseColor(const QString& text)
{
    QString hex = text.trimmed();
    if (hex.startsWith('#'))
        hex.remove(0, 1);
    bool ok = false;
    const quint32 value = hex.toUInt(&ok, 16);
    if (!ok)
        return {};
    // Eight digits carry the alpha first, as the layouts write colours.
    return hex.size() > 6 ? QColor::fromRgba(value) : QColor::fromRgb(value);
}

bool parseBool(const QString& text)
{
    return text.compare("true", Qt::CaseInsensitive) == 0;
}

// ---------------------------------------------------------------- Control

Control::Control(QWidget* parent) : QWidget(parent) {}

bool Control::SetAttribute(const QString& name, const QString& value)
{
    if (name == "name")
        setObjectName(value);
    else if (name == "width")
        m_fixedWidth = value.toInt();
    else if (name == "height")
        m_fixedHeight = value.toInt();
    else if (name == "float")
        m_float = parseBool(value);
    else if (name == "pos")
        m_floatPos = parseRect(value);
    else if (name == "padding")
        m_padding = parseMargins(value);
    else if (name == "bkimage")
        SetBkImage(value);
    else if (name == "bkcolor")
        m_bkColor = parseColor(value);
    else if (name == "visible")
        setVisible(parseBool(value));
    else if (name == "enabled")
        setEnabled(parseBool(value));
    else if (name == "userdata")
        m_userData = value;
    else if (name == "tooltip")
        setToolTip(value);
    else
        return false;
    return true;
}

void Control::SetBkImage(const QString& name)
{
    m_bkImageName = name;
    m_bkImage = name.isEmpty() ? QPixmap() : Skin::instance().image(name);
    update();
}

void Control::paintBackground(QPainter& painter)
{
    if (m_bkColor.isValid())
        painter.fillRect(rect(), m_bkColor);
    if (!m_bkImage.isNull())
        painter.drawPixmap(rect(), m_bkImage);
}

void Control::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
}

QFont Control::fontById(int id) const
{
    if (m_fonts) {
        const auto found = m_fonts->constFind(id);
        if (found != m_fonts->constEnd())
            return *found;
        const auto fallback = m_fonts->constFind(-1);
        if (fallback != m_fonts->constEnd())
            return *fallback;
    }
    return font();
}

void Control::notify(const QString& type, qintptr wParam, qintptr lParam)
{
    if (m_sink)
        m_sink->Notify(type, this, wParam, lParam);
}

// ---------------------------------------------------------------- Container

Container::Container(Direction direction, QWidget* parent) : Control(parent), m_direction(direction)
{}

bool Container::SetAttribute(const QString& name, const QString& value)
{
    if (name == "inset")
        m_inset = parseMargins(value);
    else if (name == "childpadding")
        m_childPadding = value.toInt();
    else
        return Control::SetAttribute(name, value);
    return true;
}

QList<Control*> Container::controls() const
{
    return findChildren<Control*>(QString(), Qt::FindDirectChildrenOnly);
}

bool Container::event(QEvent* event)
{
    // A child shown or hidden changes what the others get.
    if (event->type() == QEvent::LayoutRequest)
        relayout();
    return Control::event(event);
}

void Container::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    relayout();
}

void Container::relayout()
{
    const QRect area = rect().marginsRemoved(m_inset);
    const QList<Control*> children = controls();
    QList<Control*> flowing;
    for (int i = 0; i < children.size(); ++i) {
        Control* child = children[i];
        if (child->isFloat()) {
            child->setGeometry(child->floatPos());
            continue;
        }
        if (m_direction == Direction::Stacked) {
            child->setGeometry(area.marginsRemoved(child->padding()));
            continue;
        }
        if (!child->isHidden())
            flowing.append(child);
    }
    if (m_direction == Direction::Stacked || flowing.isEmpty())
        return;

    const bool vertical = m_direction == Direction::Vertical;
    const int available = vertical ? area.height() : area.width();
    int fixed = m_childPadding * (flowing.size() - 1);
    int sharing = 0;
    for (Control* child : flowing) {
        const QMargins p = child->padding();
        const int size = vertical ? child->fixedHeight() : child->fixedWidth();
        fixed += vertical ? p.top() + p.bottom() : p.left() + p.right();
        if (size > 0)
            fixed += size;
        else
            ++sharing;
    }
    const int share = sharing ? std::max(0, available - fixed) / sharing : 0;
    int offset = vertical ? area.top() : area.left();
    for (Control* child : flowing) {
        const QMargins p = child->padding();
        const int wanted = vertical ? child->fixedHeight() : child->fixedWidth();
        const int length = wanted > 0 ? wanted : share;
        if (vertical) {
            offset += p.top();
            const int width =
                child->fixedWidth() > 0 ? child->fixedWidth() : area.width() - p.left() - p.right();
            child->setGeometry(area.left() + p.left(), offset, width, length);
            offset += length + p.bottom() + m_childPadding;
        } else {
            offset += p.left();
            const int height = child->fixedHeight() > 0 ? child->fixedHeight()
                                                        : area.height() - p.top() - p.bottom();
            child->setGeometry(offset, area.top() + p.top(), length, height);
            offset += length + p.right() + m_childPadding;
        }
    }
}

// ---------------------------------------------------------------- TabLayout

TabLayout::TabLayout(QWidget* parent) : Container(Direction::Stacked, parent) {}

bool TabLayout::SetAttribute(const QString& name, const QString& value)
{
    if (name == "selectedid") {
        m_current = value.toInt();
        return true;
    }
    return Container::SetAttribute(name, value);
}

bool TabLayout::SelectItem(int index)
{
    const QList<Control*> items = controls();
    if (index < 0 || index >= items.size())
        return false;
    const int old = m_current;
    m_current = index;
    for (int i = 0; i < items.size(); ++i)
        items[i]->setVisible(i == index);
    if (old != index)
        notify("tabselect", index, old);
    return true;
}

// ---------------------------------------------------------------- Label

Label::Label(QWidget* parent) : Control(parent) {}

bool Label::SetAttribute(const QString& name, const QString& value)
{
    if (name == "text") {
        SetText(value);
    } else if (name == "font") {
        m_fontId = value.toInt();
    } else if (name == "textcolor") {
        m_textColor = parseColor(value);
    } else if (name == "disabledtextcolor") {
        m_disabledTextColor = parseColor(value);
    } else if (name == "align") {
        Qt::Alignment vertical = m_align & Qt::AlignVertical_Mask;
        Qt::Alignment horizontal = value == "center"  ? Qt::AlignHCenter
                                   : value == "right" ? Qt::AlignRight
                                                      : Qt::AlignLeft;
        m_align = horizontal | vertical;
    } else if (name == "valign") {
        Qt::Alignment horizontal = m_align & Qt::AlignHorizontal_Mask;
        Qt::Alignment vertical = value == "top"      ? Qt::AlignTop
                                 : value == "bottom" ? Qt::AlignBottom
                                                     : Qt::AlignVCenter;
        m_align = horizontal | vertical;
    } else if (name == "wordbreak") {
        m_wordBreak = parseBool(value);
    } else if (name == "textpadding") {
        m_textPadding = parseMargins(value);
    } else {
        return Control::SetAttribute(name, value);
    }
    return true;
}

QString balancedLines(const QString& text, const QFontMetrics& metrics, int width)
{
    if (text.contains('\n') || metrics.horizontalAdvance(text) <= width)
        return text;
    static const QString clauseMarks = QStringLiteral("，。；！？、,;");
    for (int end = text.size() - 1; end > 0; --end) {
        if (!clauseMarks.contains(text[end - 1]))
            continue;
        if (metrics.horizontalAdvance(text.left(end)) > width)
            continue;
        if (metrics.horizontalAdvance(text.mid(end)) > width)
            break;
        return text.left(end) + '\n' + text.mid(end);
    }
    return text;
}

void Label::SetText(const QString& text)
{
    m_text = text;
    setAccessibleName(text);
    update();
}

QRect Label::textRect() const
{
    return rect().marginsRemoved(m_textPadding);
}

void Label::paintText(QPainter& painter, const QColor& color)
{
    if (m_text.isEmpty())
        return;
    painter.setFont(fontById(m_fontId));
    painter.setPen(isEnabled() ? color : m_disabledTextColor);
    const QRect area = textRect();
    const QString shown =
        m_wordBreak ? balancedLines(m_text, painter.fontMetrics(), area.width()) : m_text;
    painter.drawText(area, static_cast<int>(m_align) | (m_wordBreak ? Qt::TextWordWrap : 0), shown);
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintBackground(painter);
    paintText(painter, m_textColor);
}

// ---------------------------------------------------------------- Button

Button::Button(QWidget* parent) : Label(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    SetAttribute("align", "center");
}

bool Button::SetAttribute(const QString& name, const QString& value)
{
    Skin& skin = Skin::instance();
    if (name == "normalimage")
        m_normal = skin.image(value);
    else if (name == "hotimage")
        m_hotImage = skin.image(value);
    else if (name == "pushedimage")
        m_pushedImage = skin.image(value);
    else if (name == "disabledimage")
        m_disabled = skin.image(value);
    else if (name == "hottextcolor")
        m_hotTextColor = parseColor(value);
    else if (name == "imagealign")
        m_imageAtLeft = value == "left";
    else
        return Label::SetAttribute(name, value);
    update();
    return true;
}

QPixmap Button::stateImage() const
{
    if (!isEnabled() && !m_disabled.isNull())
        return m_disabled;
    if (m_pushed && !m_pushedImage.isNull())
        return m_pushedImage;
    if ((m_hot || m_pushed) && !m_hotImage.isNull())
        return m_hotImage;
    return m_normal;
}

void Button::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintBackground(painter);
    const QPixmap image = stateImage();
    if (!image.isNull() && m_imageAtLeft)
        painter.drawPixmap(0, (height() - image.height()) / 2, image);
    else if (!image.isNull())
        painter.drawPixmap(rect(), image);
    paintText(painter, m_hot && m_hotTextColor.isValid() ? m_hotTextColor : textColor());
}

void Button::enterEvent(QEvent*)
{
    m_hot = true;
    update();
}

void Button::leaveEvent(QEvent*)
{
    m_hot = false;
    update();
}

void Button::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_pushed = true;
        update();
    }
}

void Button::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pushed)
        return;
    m_pushed = false;
    update();
    if (rect().contains(event->pos()))
        Activate();
}

void Button::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space)
        Activate();
    else
        Label::keyPressEvent(event);
}

void Button::Activate()
{
    if (!isEnabled())
        return;
    onActivated();
}

void Button::onActivated()
{
    emit clicked();
    notify("click");
}

// ---------------------------------------------------------------- Option

Option::Option(QWidget* parent) : Button(parent) {}

bool Option::SetAttribute(const QString& name, const QString& value)
{
    if (name == "selected")
        m_selected = parseBool(value);
    else if (name == "selectedimage")
        m_selectedImage = Skin::instance().image(value);
    else
        return Button::SetAttribute(name, value);
    update();
    return true;
}

QPixmap Option::stateImage() const
{
    if (m_selected && !m_selectedImage.isNull())
        return m_selectedImage;
    return Button::stateImage();
}

void Option::Selected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
    notify("selectchanged");
}

void Option::onActivated()
{
    Selected(!m_selected);
    notify("click");
}

// ---------------------------------------------------------------- Edit

Edit::Edit(QWidget* parent) : Control(parent), m_line(new QLineEdit(this))
{
    m_line->setFrame(false);
    m_line->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_line->setStyleSheet("QLineEdit { background: transparent; color: #333333; }");
}

bool Edit::SetAttribute(const QString& name, const QString& value)
{
    if (name == "text")
        m_line->setText(value);
    else if (name == "textpadding")
        m_textPadding = parseMargins(value);
    else if (name == "font")
        m_line->setFont(fontById(value.toInt()));
    else
        return Control::SetAttribute(name, value);
    return true;
}

void Edit::resizeEvent(QResizeEvent* event)
{
    Control::resizeEvent(event);
    m_line->setGeometry(rect().marginsRemoved(m_textPadding));
}

// ---------------------------------------------------------------- Progress

Progress::Progress(QWidget* parent) : Control(parent) {}

bool Progress::SetAttribute(const QString& name, const QString& value)
{
    if (name == "foreimage")
        SetForeImage(value);
    else if (name == "min")
        m_min = value.toInt();
    else if (name == "max")
        m_max = value.toInt();
    else if (name == "value")
        SetValue(value.toInt());
    else
        return Control::SetAttribute(name, value);
    return true;
}

void Progress::SetForeImage(const QString& name)
{
    m_fore = Skin::instance().image(name);
    update();
}

void Progress::SetValue(int value)
{
    m_value = std::clamp(value, m_min, m_max);
    update();
}

void Progress::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBackground(painter);
    if (m_fore.isNull() || m_max <= m_min)
        return;
    const int filled = width() * (m_value - m_min) / (m_max - m_min);
    painter.setClipRect(0, 0, filled, height());
    painter.drawPixmap(rect(), m_fore);
}

} // namespace kit
