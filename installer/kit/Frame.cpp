#include "Frame.h"

#include "Skin.h"
#include "WindowOrigin.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QXmlStreamReader>

namespace kit {

CDuiFrame::CDuiFrame(DuiFrameSettings settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::FramelessWindowHint), m_settings(std::move(settings))
{}

CDuiFrame::~CDuiFrame() = default;

bool CDuiFrame::Create(const QString& title)
{
    setWindowTitle(title);
    setObjectName(m_settings.windowClassName);
    QString path = GetSkinFolder();
    if (!path.isEmpty() && !path.endsWith('\\') && !path.endsWith('/'))
        path += '/';
    const QByteArray layout = Skin::instance().item(path + GetSkinFile());
    if (layout.isEmpty() || !Build(layout))
        return false;
    InitWindow();
    return true;
}

Control* CDuiFrame::CreateControl(const QString&)
{
    return nullptr;
}

bool CDuiFrame::Build(const QByteArray& layout)
{
    QXmlStreamReader xml(layout);
    QList<QWidget*> parents{this};
    QList<bool> opened;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement) {
            if (!opened.isEmpty() && opened.takeLast())
                parents.removeLast();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const QString tag = xml.name().toString();
        const QXmlStreamAttributes attributes = xml.attributes();
        if (tag == "Window") {
            for (const QXmlStreamAttribute& a : attributes)
                m_windowAttributes.insert(a.name().toString(), a.value().toString());
            const QMargins size = parseMargins(m_windowAttributes.value("size"));
            setFixedSize(size.left(), size.top());
            // The caption is written as margins: its right value is kept free of the right edge.
            const QMargins caption = parseMargins(m_windowAttributes.value("caption"));
            m_caption = QRect(QPoint(caption.left(), caption.top()),
                              QPoint(size.left() - caption.right() - 1, caption.bottom() - 1));
            m_cornerRadius = parseMargins(m_windowAttributes.value("roundcorner")).left();
            opened.append(false);
            continue;
        }
        if (tag == "Font") {
            QFont font;
            font.setFamilies({attributes.value("name").toString(), "Noto Sans CJK SC",
                              "WenQuanYi Micro Hei", "Sans Serif"});
            font.setPixelSize(attributes.value("size").toInt());
            font.setBold(parseBool(attributes.value("bold").toString()));
            const int id = attributes.value("id").toInt();
            m_fonts.insert(id, font);
            if (parseBool(attributes.value("default").toString())) {
                m_fonts.insert(-1, font);
                setFont(font);
            }
            opened.append(false);
            continue;
        }
        Control* control = CreateControl(tag);
        if (!control) {
            if (tag == "VerticalLayout")
                control = new Container(Container::Direction::Vertical);
            else if (tag == "HorizontalLayout")
                control = new Container(Container::Direction::Horizontal);
            else if (tag == "Container")
                control = new Container(Container::Direction::Stacked);
            else if (tag == "TabLayout")
                control = new TabLayout;
            else if (tag == "Label" || tag == "Text")
                control = new Label;
            else if (tag == "Button")
                control = new Button;
            else if (tag == "Option" || tag == "CheckBox")
                control = new Option;
            else if (tag == "Edit")
                control = new Edit;
            else if (tag == "Progress")
                control = new Progress;
            else
                control = new Control;
        }
        control->setParent(parents.last());
        control->setSink(this);
        control->setFonts(&m_fonts);
        for (const QXmlStreamAttribute& a : attributes)
            control->SetAttribute(a.name().toString(), a.value().toString());
        if (!m_root)
            m_root = control;
        parents.append(control);
        opened.append(true);
    }
    if (xml.hasError() || !m_root)
        return false;
    m_root->setGeometry(rect());
    for (TabLayout* tab : findChildren<TabLayout*>())
        tab->SelectItem(tab->GetCurSel());
    if (m_cornerRadius > 0) {
        QRegion shape;
        const RowSpans spans = roundedRectSpans(width(), height(), m_cornerRadius);
        for (int y = 0; y < static_cast<int>(spans.size()); ++y)
            shape += QRect(spans[y].first, y, spans[y].second - spans[y].first, 1);
        setMask(shape);
    }
    return true;
}

void CDuiFrame::InitWindow()
{
    setAttribute(Qt::WA_DeleteOnClose, false);
    ApplyShadow();
}

void CDuiFrame::ApplyShadow()
{
    if (customAttribute("showshadow").compare("true", Qt::CaseInsensitive) != 0)
        return;
    m_shadow.Create(this, m_cornerRadius);
    if (m_windowAttributes.contains("shadowimage"))
        m_shadow.SetImage(customAttribute("shadowimage"),
                          parseMargins(customAttribute("shadowcorner")),
                          parseMargins(customAttribute("shadowholeoffset")));
    if (m_windowAttributes.contains("shadowsize"))
        m_shadow.SetSize(customAttribute("shadowsize").toInt());
    if (m_windowAttributes.contains("shadowsharpness"))
        m_shadow.SetSharpness(customAttribute("shadowsharpness").toUInt());
    if (m_windowAttributes.contains("shadowdarkness"))
        m_shadow.SetDarkness(customAttribute("shadowdarkness").toUInt());
    if (m_windowAttributes.contains("shadowposition")) {
        const QMargins position = parseMargins(customAttribute("shadowposition"));
        m_shadow.SetPosition(position.left(), position.top());
    }
    if (m_windowAttributes.contains("shadowcolor")) {
        // A Windows colour value: red in the lowest byte, then green and blue; the highest
        // byte is not used.
        QString hex = customAttribute("shadowcolor");
        if (hex.startsWith('#'))
            hex.remove(0, 1);
        const quint32 value = hex.toUInt(nullptr, 16);
        m_shadow.SetColor(QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff));
    }
}

void CDuiFrame::Close(int code)
{
    QMetaObject::invokeMethod(
        this,
        [this, code] {
            if (CanClose())
                done(code);
        },
        Qt::QueuedConnection);
}

void CDuiFrame::SetTimer(int id, int milliseconds)
{
    QTimer*& timer = m_timers[id];
    if (!timer) {
        timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [this, id] { Notify("timer", m_root, id, 0); });
    }
    timer->start(milliseconds);
}

void CDuiFrame::KillTimer(int id)
{
    if (QTimer* timer = m_timers.value(id))
        timer->stop();
}

void CDuiFrame::RaiseNotify(const QString& type, qintptr wParam, bool queued)
{
    if (!queued) {
        Notify(type, m_root, wParam, 0);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, type, wParam] { Notify(type, m_root, wParam, 0); }, Qt::QueuedConnection);
}

void CDuiFrame::Notify(const QString& type, Control* sender, qintptr, qintptr)
{
    if (type == "click")
        OnClick(sender);
}

void CDuiFrame::OnClick(Control* sender)
{
    if (!sender)
        return;
    if (sender->objectName() == "closebtn")
        Close(1);
    else if (sender->objectName() == "minbtn")
        showMinimized();
}

void CDuiFrame::keyPressEvent(QKeyEvent* event)
{
    // Escape never closes an installer window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDuiFrame::reject()
{
    if (CanClose())
        QDialog::reject();
}

void CDuiFrame::closeEvent(QCloseEvent* event)
{
    if (!CanClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void CDuiFrame::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_caption.contains(event->pos())) {
        m_dragging = true;
        m_dragOffset = event->globalPos() - windowOrigin(this);
    }
    QDialog::mousePressEvent(event);
}

void CDuiFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging)
        move(event->globalPos() - m_dragOffset);
    QDialog::mouseMoveEvent(event);
}

void CDuiFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

} // namespace kit
