#include "account/qwkebrowser.h"

#include "account/webengineloader.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

namespace {

const platform::webengine::Api* engine()
{
    return webEngine();
}

void urlChangedCallback(void*, void* user, const char* utf8)
{
    emit static_cast<QWKEBrowser*>(user)->urlChanged(QString::fromUtf8(utf8 ? utf8 : ""));
}

void titleChangedCallback(void*, void* user, const char* utf8)
{
    emit static_cast<QWKEBrowser*>(user)->titleChanged(QString::fromUtf8(utf8 ? utf8 : ""));
}

void paintUpdatedCallback(void*, void*) {}

} // namespace

const char* const QWKEBrowser::userAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_11_1) AppleWebKit/537.36 (KHTML, like Gecko) "
    "Chrome/70.0.3538.25 Safari/537.36";

QSet<QWKEBrowser*> QWKEBrowser::browsers;

QWKEBrowser::QWKEBrowser(QWidget* parent) : QWidget(parent)
{
    browsers.insert(this);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_KeyCompression);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
    createView();
}

QWKEBrowser::~QWKEBrowser()
{
    if (webView)
        engine()->destroyView(webView);
    browsers.remove(this);
}

void QWKEBrowser::createView()
{
    const platform::webengine::Api* api = engine();
    webView = api ? api->createView() : nullptr;
    connect(&repaintTimer, &QTimer::timeout, this, &QWKEBrowser::repaintCheck);
    repaintTimer.setInterval(1000 / framesPerSecond);
    repaintTimer.start();
    if (!webView)
        return;
    api->setUserAgent(webView, userAgent);
    api->onUrlChanged(webView, urlChangedCallback, this);
    api->onTitleChanged(webView, titleChangedCallback, this);
    api->onPaintUpdated(webView, paintUpdatedCallback, this);
}

QWKEBrowser* QWKEBrowser::fromWebView(void* view)
{
    for (QWKEBrowser* browser : qAsConst(browsers)) {
        if (browser->webView == view)
            return browser;
    }
    return nullptr;
}

void QWKEBrowser::loadURL(const QString& url)
{
    if (webView)
        engine()->loadUrl(webView, url.toUtf8().constData());
}

void QWKEBrowser::loadFile(const QString& path)
{
    if (webView)
        engine()->loadFile(webView, path.toUtf8().constData());
}

void QWKEBrowser::goBack()
{
    if (webView)
        engine()->goBack(webView);
}

void QWKEBrowser::goForward()
{
    if (webView && engine()->canGoForward(webView))
        engine()->goForward(webView);
}

void QWKEBrowser::stopLoading()
{
    if (webView)
        engine()->stopLoading(webView);
}

void QWKEBrowser::reload()
{
    if (webView)
        engine()->reload(webView);
}

void QWKEBrowser::setUserAgent(const QString& text)
{
    if (webView)
        engine()->setUserAgent(webView, text.toUtf8().constData());
}

void QWKEBrowser::setTransparent(bool transparent)
{
    if (webView)
        engine()->setTransparent(webView, transparent);
}

bool QWKEBrowser::isTransparent() const
{
    return webView && engine()->isTransparent(webView);
}

void QWKEBrowser::setFps(int fps)
{
    framesPerSecond = qMax(1, fps);
    repaintTimer.setInterval(1000 / framesPerSecond);
}

void QWKEBrowser::repaintCheck()
{
    if (webView && engine()->isDirty(webView))
        update();
}

void QWKEBrowser::resizeEvent(QResizeEvent* event)
{
    const int w = width();
    const int h = height();
    if (webView) {
        engine()->resize(webView, w, h);
        if (!pixels)
            engine()->setDirty(webView, true);
    }
    pixels.reset(new uchar[static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4]());
    QWidget::resizeEvent(event);
}

void QWKEBrowser::paintEvent(QPaintEvent* event)
{
    if (webView && pixels) {
        engine()->paint(webView, pixels.get(), 0);
        const QImage image(pixels.get(), width(), height(), width() * 4, QImage::Format_ARGB32);
        QPainter painter(this);
        painter.setBackgroundMode(Qt::TransparentMode);
        painter.drawImage(0, 0, image);
    }
    QWidget::paintEvent(event);
}

unsigned QWKEBrowser::mouseMessage(QEvent::Type type, Qt::MouseButton button)
{
    if (type == QEvent::MouseMove)
        return 0x200;
    unsigned base = 0;
    switch (button) {
    case Qt::LeftButton:
        base = 0x201;
        break;
    case Qt::RightButton:
        base = 0x204;
        break;
    case Qt::MiddleButton:
        base = 0x207;
        break;
    case Qt::BackButton:
    case Qt::ForwardButton:
        base = 0x20B;
        break;
    default:
        return 0;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        return base;
    case QEvent::MouseButtonRelease:
        return base + 1;
    case QEvent::MouseButtonDblClick:
        return base + 2;
    default:
        return 0;
    }
}

unsigned QWKEBrowser::mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= 0x01;
    if (buttons & Qt::RightButton)
        flags |= 0x02;
    if (buttons & Qt::MiddleButton)
        flags |= 0x10;
    if (modifiers & Qt::ShiftModifier)
        flags |= 0x04;
    if (modifiers & Qt::ControlModifier)
        flags |= 0x08;
    return flags;
}

unsigned QWKEBrowser::keyFlags(int qtKey, int count, Qt::KeyboardModifiers modifiers)
{
    unsigned flags = 0;
    if (count > 1)
        flags |= 0x4000;
    if (qtKey > 0x100 || (modifiers & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                                       Qt::KeypadModifier | Qt::GroupSwitchModifier)))
        flags |= 0x100;
    return flags;
}

bool QWKEBrowser::event(QEvent* event)
{
    const platform::webengine::Api* api = webView ? engine() : nullptr;
    if (api) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            api->fireMouseEvent(webView, mouseMessage(event->type(), mouse->button()),
                                qRound(mouse->localPos().x()), qRound(mouse->localPos().y()),
                                mouseFlags(mouse->buttons(), mouse->modifiers()));
            break;
        }
        case QEvent::Wheel: {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const QPoint delta = wheel->angleDelta();
            api->fireMouseWheelEvent(webView, qRound(wheel->position().x()),
                                     qRound(wheel->position().y()),
                                     delta.y() != 0 ? delta.y() : delta.x(),
                                     mouseFlags(wheel->buttons(), wheel->modifiers()));
            break;
        }
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const unsigned flags = keyFlags(key->key(), key->count(), key->modifiers());
            api->fireKeyDownEvent(webView, key->nativeVirtualKey(), flags, false);
            for (const uint character : key->text().toUcs4())
                api->fireKeyPressEvent(webView, character, flags, false);
            break;
        }
        case QEvent::KeyRelease: {
            const auto* key = static_cast<QKeyEvent*>(event);
            api->fireKeyUpEvent(webView, key->nativeVirtualKey(),
                                keyFlags(key->key(), key->count(), key->modifiers()), false);
            break;
        }
        case QEvent::FocusIn:
            api->setFocus(webView);
            break;
        case QEvent::FocusOut:
            api->killFocus(webView);
            break;
        case QEvent::ContextMenu: {
            const auto* menu = static_cast<QContextMenuEvent*>(event);
            api->fireContextMenuEvent(webView, menu->x(), menu->y(),
                                      mouseFlags(Qt::NoButton, menu->modifiers()) & 0x0C);
            break;
        }
        case QEvent::InputMethod: {
            const auto* input = static_cast<QInputMethodEvent*>(event);
            for (const uint character : input->commitString().toUcs4())
                api->fireKeyPressEvent(webView, character, 0, false);
            break;
        }
        default:
            break;
        }
    }
    return QWidget::event(event);
}

QVariant QWKEBrowser::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImCursorRectangle && webView) {
        int x = 0, y = 0, w = 0, h = 0;
        engine()->getCaretRect(webView, &x, &y, &w, &h);
        return QRect(x, y + h, 5, 5);
    }
    return QWidget::inputMethodQuery(query);
}
