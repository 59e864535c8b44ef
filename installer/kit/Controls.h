#pragma once
// The controls of the installer's window kit: plain and layout containers, tab layouts,
// labels, image buttons, check options, edit boxes and progress bars. Each takes its looks
// from layout attributes and images of the skin, and reports what the user does to its
// window's notification sink.

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

namespace kit {

class Control;

// What the window hears from its controls: "click", "selectchanged", "tabselect".
class NotifySink
{
public:
    virtual ~NotifySink() = default;
    virtual void Notify(const QString& type, Control* sender, qintptr wParam, qintptr lParam) = 0;
};

// Margins written "left,top,right,bottom".
QMargins parseMargins(const QString& text);
QRect parseRect(const QString& text);
QColor parseColor(const QString& text);
bool parseBool(const QString& text);

// A text that runs a little over one line of `width` is broken after its last clause mark
// that keeps both lines within the width, rather than wherever the width ends; any other
// text comes back unchanged.
QString balancedLines(const QString& text, const QFontMetrics& metrics, int width);

class Control : public QWidget
{
    Q_OBJECT
public:
    explicit Control(QWidget* parent = nullptr);

    // Applies one layout attribute; false when the control does not know it.
    virtual bool SetAttribute(const QString& name, const QString& value);

    void setSink(NotifySink* sink) { m_sink = sink; }
    void setFonts(const QHash<int, QFont>* fonts) { m_fonts = fonts; }

    QString bkImage() const { return m_bkImageName; }
    void SetBkImage(const QString& name);
    QString userData() const { return m_userData; }

    // Size wanted by the layout: 0 means "share what is left".
    int fixedWidth() const { return m_fixedWidth; }
    int fixedHeight() const { return m_fixedHeight; }
    bool isFloat() const { return m_float; }
    QRect floatPos() const { return m_floatPos; }
    QMargins padding() const { return m_padding; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintBackground(QPainter& painter);
    QFont fontById(int id) const;
    void notify(const QString& type, qintptr wParam = 0, qintptr lParam = 0);

private:
    NotifySink* m_sink = nullptr;
    const QHash<int, QFont>* m_fonts = nullptr;
    QString m_bkImageName;
    QPixmap m_bkImage;
    QColor m_bkColor;
    QString m_userData;
    int m_fixedWidth = 0;
    int m_fixedHeight = 0;
    bool m_float = false;
    QRect m_floatPos;
    QMargins m_padding;
};

// Lays its children out one over the other (Container), below each other (vertical) or
// beside each other (horizontal); floating children sit at their own positions.
class Container : public Control
{
    Q_OBJECT
public:
    enum class Direction
    {
        Stacked,
        Vertical,
        Horizontal,
    };
    explicit Container(Direction direction, QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    void relayout();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    QList<Control*> controls() const;

private:
    Direction m_direction;
    QMargins m_inset;
    int m_childPadding = 0;
};

class TabLayout : public Container
{
    Q_OBJECT
public:
    explicit TabLayout(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    int GetCurSel() const { return m_current; }
    // Shows item `index` and raises "tabselect" with the new and the old index.
    bool SelectItem(int index);

private:
    int m_current = 0;
};

class Label : public Control
{
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    QString GetText() const { return m_text; }
    void SetText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
    void paintText(QPainter& painter, const QColor& color);
    QColor textColor() const { return m_textColor; }
    QRect textRect() const;

private:
    QString m_text;
    int m_fontId = -1;
    QColor m_textColor = QColor(0x33, 0x33, 0x33);
    QColor m_disabledTextColor = QColor(0xaa, 0xaa, 0xaa);
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignVCenter;
    bool m_wordBreak = false;
    QMargins m_textPadding;
};

class Button : public Label
{
    Q_OBJECT
public:
    explicit Button(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    // Clicks it as the user would.
    void Activate();

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    virtual QPixmap stateImage() const;
    virtual void onActivated();
    bool hot() const { return m_hot; }
    bool pushed() const { return m_pushed; }

private:
    QPixmap m_normal, m_hotImage, m_pushedImage, m_disabled;
    QColor m_hotTextColor;
    bool m_imageAtLeft = false; // the image at its own size at the left, not stretched
    bool m_hot = false;
    bool m_pushed = false;
};

// A check box or a link drawn from images; "selectchanged" whenever its state changes.
class Option : public Button
{
    Q_OBJECT
public:
    explicit Option(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    bool IsSelected() const { return m_selected; }
    void Selected(bool selected);

protected:
    QPixmap stateImage() const override;
    void onActivated() override;

private:
    QPixmap m_selectedImage;
    bool m_selected = false;
};

class Edit : public Control
{
    Q_OBJECT
public:
    explicit Edit(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    QString GetText() const { return m_line->text(); }
    void SetText(const QString& text) { m_line->setText(text); }
    QLineEdit* lineEdit() const { return m_line; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QLineEdit* m_line;
    QMargins m_textPadding{8, 0, 8, 0};
};

class Progress : public Control
{
    Q_OBJECT
public:
    explicit Progress(QWidget* parent = nullptr);
    bool SetAttribute(const QString& name, const QString& value) override;
    void SetValue(int value);
    int GetValue() const { return m_value; }
    void SetForeImage(const QString& name);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_fore;
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
};

} // namespace kit
