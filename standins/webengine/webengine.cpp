// The web-view engine's functions over Qt WebEngine. Each view is a QWebEngineView that is
// never shown on screen: it is "shown" with WA_DontShowOnScreen so that Chromium renders it,
// and its picture is grabbed into an image after every load and whenever it changes. Input
// arrives in the numbering of the Windows messages and goes to the view's focus proxy, the
// widget that Chromium reads input from.

#include "platform/webengine.h"

#include <QApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPainter>
#include <QPointer>
#include <QQuickWindow>
#include <QTimer>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>

#include <cstring>
#include <memory>

namespace {

using platform::webengine::PaintCallback;
using platform::webengine::TextCallback;
using platform::webengine::View;

// The picture follows the page with this delay after a load, and is checked this often for
// changes while the page lives (animations, a QR code that refreshes).
constexpr int kFirstPictureDelayMs = 50;
constexpr int kPictureCheckMs = 250;

struct Callback
{
    TextCallback text = nullptr;
    PaintCallback paint = nullptr;
    void* user = nullptr;
};

class EngineView : public QObject
{
public:
    EngineView()
    {
        view = new QWebEngineView;
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->resize(1, 1);
        view->show();
        QObject::connect(view, &QWebEngineView::loadFinished, this, [this] {
            QTimer::singleShot(kFirstPictureDelayMs, this, [this] { takePicture(); });
        });
        QObject::connect(view, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
            if (urlCallback.text)
                urlCallback.text(this, urlCallback.user, url.toString().toUtf8().constData());
        });
        QObject::connect(view, &QWebEngineView::titleChanged, this, [this](const QString& title) {
            if (titleCallback.text)
                titleCallback.text(this, titleCallback.user, title.toUtf8().constData());
        });
        QObject::connect(&pictureTimer, &QTimer::timeout, this, [this] { takePicture(); });
        pictureTimer.start(kPictureCheckMs);
    }
    ~EngineView() override { delete view; }

    void takePicture()
    {
        if (view->width() < 2 || view->height() < 2)
            return;
        const QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        if (image == picture)
            return;
        picture = image;
        dirty = true;
        if (paintCallback.paint)
            paintCallback.paint(this, paintCallback.user);
    }

    QWidget* input() const { return view->focusProxy() ? view->focusProxy() : view; }

    QWebEngineView* view = nullptr;
    QImage picture;
    bool dirty = false;
    bool transparent = false;
    QTimer pictureTimer;
    Callback urlCallback;
    Callback titleCallback;
    Callback paintCallback;
};

EngineView* of(View view)
{
    return static_cast<EngineView*>(view);
}

Qt::KeyboardModifiers modifiersOf(unsigned flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & 0x04)
        modifiers |= Qt::ShiftModifier;
    if (flags & 0x08)
        modifiers |= Qt::ControlModifier;
    return modifiers;
}

Qt::MouseButtons heldOf(unsigned flags)
{
    Qt::MouseButtons buttons;
    if (flags & 0x01)
        buttons |= Qt::LeftButton;
    if (flags & 0x02)
        buttons |= Qt::RightButton;
    if (flags & 0x10)
        buttons |= Qt::MiddleButton;
    return buttons;
}

// Keys without a character: the Windows virtual-key codes and the X keysyms that stand for
// them (a widget passes whichever its platform reports).
int qtKeyOf(unsigned virtualKey)
{
    static const struct
    {
        unsigned windows;
        unsigned x11;
        int qt;
    } keys[] = {
        {0x08, 0xff08, Qt::Key_Backspace}, {0x09, 0xff09, Qt::Key_Tab},
        {0x0D, 0xff0d, Qt::Key_Return},    {0x1B, 0xff1b, Qt::Key_Escape},
        {0x25, 0xff51, Qt::Key_Left},      {0x26, 0xff52, Qt::Key_Up},
        {0x27, 0xff53, Qt::Key_Right},     {0x28, 0xff54, Qt::Key_Down},
        {0x2E, 0xffff, Qt::Key_Delete},    {0x24, 0xff50, Qt::Key_Home},
        {0x23, 0xff57, Qt::Key_End},
    };
    for (const auto& key : keys) {
        if (key.windows == virtualKey || key.x11 == virtualKey)
            return key.qt;
    }
    return 0;
}

View createView()
{
    if (!qApp)
        return nullptr;
    // Chromium's pictures reach the view through Qt Quick, which aborts the process when it
    // gets no OpenGL context (a headless display, a missing driver). Without one it renders
    // in software instead; this must be chosen before the first Qt Quick window exists.
    static const bool backendChosen = [] {
        QOpenGLContext probe;
        if (!probe.create())
            QQuickWindow::setSceneGraphBackend(QSGRendererInterface::Software);
        return true;
    }();
    Q_UNUSED(backendChosen);
    return new EngineView;
}

void destroyView(View view)
{
    delete of(view);
}

void setUserAgent(View view, const char* utf8)
{
    of(view)->view->page()->profile()->setHttpUserAgent(QString::fromUtf8(utf8));
}

void loadUrl(View view, const char* utf8)
{
    of(view)->view->load(QUrl(QString::fromUtf8(utf8)));
}

void loadFile(View view, const char* utf8)
{
    of(view)->view->load(QUrl::fromLocalFile(QString::fromUtf8(utf8)));
}

void goBack(View view)
{
    of(view)->view->back();
}

bool canGoForward(View view)
{
    return of(view)->view->history()->canGoForward();
}

void goForward(View view)
{
    of(view)->view->forward();
}

void stopLoading(View view)
{
    of(view)->view->stop();
}

void reload(View view)
{
    of(view)->view->reload();
}

void setTransparent(View view, bool transparent)
{
    of(view)->transparent = transparent;
    of(view)->view->page()->setBackgroundColor(transparent ? Qt::transparent : Qt::white);
}

bool isTransparent(View view)
{
    return of(view)->transparent;
}

bool isDirty(View view)
{
    return of(view)->dirty;
}

void setDirty(View view, bool dirty)
{
    of(view)->dirty = dirty;
}

void resize(View view, int width, int height)
{
    of(view)->view->resize(width, height);
    of(view)->dirty = true;
}

void paint(View view, void* pixels, int rowPitch)
{
    EngineView* engineView = of(view);
    const QSize size = engineView->view->size();
    const int pitch = rowPitch > 0 ? rowPitch : size.width() * 4;
    QImage target(static_cast<uchar*>(pixels), size.width(), size.height(), pitch,
                  QImage::Format_ARGB32);
    target.fill(engineView->transparent ? Qt::transparent : Qt::white);
    QPainter painter(&target);
    painter.drawImage(0, 0, engineView->picture);
    engineView->dirty = false;
}

bool fireMouseEvent(View view, unsigned message, int x, int y, unsigned flags)
{
    QEvent::Type type = QEvent::None;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case 0x200:
        type = QEvent::MouseMove;
        break;
    case 0x201:
    case 0x204:
    case 0x207:
    case 0x20B:
        type = QEvent::MouseButtonPress;
        break;
    case 0x202:
    case 0x205:
    case 0x208:
    case 0x20C:
        type = QEvent::MouseButtonRelease;
        break;
    case 0x203:
    case 0x206:
    case 0x209:
    case 0x20D:
        type = QEvent::MouseButtonDblClick;
        break;
    default:
        return false;
    }
    if (message >= 0x201 && message <= 0x203)
        button = Qt::LeftButton;
    else if (message >= 0x204 && message <= 0x206)
        button = Qt::RightButton;
    else if (message >= 0x207 && message <= 0x209)
        button = Qt::MiddleButton;
    else if (message >= 0x20B)
        button = Qt::BackButton;
    QWidget* target = of(view)->input();
    const QPointF local(x, y);
    QMouseEvent event(type, local, target->mapToGlobal(local.toPoint()), button, heldOf(flags),
                      modifiersOf(flags));
    return QApplication::sendEvent(target, &event);
}

bool fireMouseWheelEvent(View view, int x, int y, int delta, unsigned flags)
{
    QWidget* target = of(view)->input();
    const QPointF local(x, y);
    QWheelEvent event(local, target->mapToGlobal(local.toPoint()), QPoint(), QPoint(0, delta),
                      heldOf(flags), modifiersOf(flags), Qt::NoScrollPhase, false);
    return QApplication::sendEvent(target, &event);
}

bool sendKey(View view, QEvent::Type type, int key, const QString& text, unsigned flags)
{
    Qt::KeyboardModifiers modifiers;
    if (flags & 0x100 && key == 0)
        modifiers |= Qt::ControlModifier;
    QKeyEvent event(type, key, modifiers, text, (flags & 0x4000) != 0);
    return QApplication::sendEvent(of(view)->input(), &event);
}

bool fireKeyDownEvent(View view, unsigned virtualKey, unsigned flags, bool)
{
    const int key = qtKeyOf(virtualKey);
    return key != 0 && sendKey(view, QEvent::KeyPress, key, QString(), flags);
}

bool fireKeyUpEvent(View view, unsigned virtualKey, unsigned flags, bool)
{
    const int key = qtKeyOf(virtualKey);
    return key != 0 && sendKey(view, QEvent::KeyRelease, key, QString(), flags);
}

bool fireKeyPressEvent(View view, unsigned character, unsigned, bool)
{
    const QString text = QString::fromUcs4(&character, 1);
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    const int key = text.at(0).toUpper().unicode();
    sendKey(view, QEvent::KeyPress, key, text, 0);
    return sendKey(view, QEvent::KeyRelease, key, text, 0);
}

bool fireContextMenuEvent(View view, int x, int y, unsigned flags)
{
    QWidget* target = of(view)->input();
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y),
                            target->mapToGlobal(QPoint(x, y)), modifiersOf(flags));
    return QApplication::sendEvent(target, &event);
}

void setFocus(View view)
{
    of(view)->input()->setFocus();
    QFocusEvent event(QEvent::FocusIn);
    QApplication::sendEvent(of(view)->input(), &event);
}

void killFocus(View view)
{
    QFocusEvent event(QEvent::FocusOut);
    QApplication::sendEvent(of(view)->input(), &event);
}

void getCaretRect(View view, int* x, int* y, int* width, int* height)
{
    QInputMethodQueryEvent query(Qt::ImCursorRectangle);
    QApplication::sendEvent(of(view)->input(), &query);
    const QRect caret = query.value(Qt::ImCursorRectangle).toRect();
    *x = caret.x();
    *y = caret.y();
    *width = caret.width();
    *height = caret.height();
}

void onUrlChanged(View view, TextCallback callback, void* user)
{
    of(view)->urlCallback = {callback, nullptr, user};
}

void onTitleChanged(View view, TextCallback callback, void* user)
{
    of(view)->titleCallback = {callback, nullptr, user};
}

void onPaintUpdated(View view, PaintCallback callback, void* user)
{
    of(view)->paintCallback = {nullptr, callback, user};
}

void finalize() {}

const platform::webengine::Api kApi = {
    platform::webengine::kApiVersion,
    createView,
    destroyView,
    setUserAgent,
    loadUrl,
    loadFile,
    goBack,
    canGoForward,
    goForward,
    stopLoading,
    reload,
    setTransparent,
    isTransparent,
    isDirty,
    setDirty,
    resize,
    paint,
    fireMouseEvent,
    fireMouseWheelEvent,
    fireKeyDownEvent,
    fireKeyUpEvent,
    fireKeyPressEvent,
    fireContextMenuEvent,
    setFocus,
    killFocus,
    getCaretRect,
    onUrlChanged,
    onTitleChanged,
    onPaintUpdated,
    finalize,
};

} // namespace

extern "C" __attribute__((visibility("default"))) const platform::webengine::Api*
plotwiseWebEngine()
{
    return &kApi;
}
