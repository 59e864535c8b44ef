#pragma once
// A widget that shows a web page of the web-view engine. The engine renders off screen into
// the widget's pixel buffer; a timer asks it at a fixed rate whether anything changed and
// repaints only then. Mouse, wheel, key, focus, context-menu and input-method events go to
// the engine's view. GUI thread only.
//
// Without the engine library the widget has no view (hasView() false) and shows nothing.

#include <QEvent>
#include <QSet>
#include <QTimer>
#include <QWidget>

#include <memory>

class QWKEBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit QWKEBrowser(QWidget* parent = nullptr);
    ~QWKEBrowser() override;

    void loadURL(const QString& url);
    void loadFile(const QString& path);
    void goBack();
    void goForward();
    void stopLoading();
    void reload();
    void setUserAgent(const QString& userAgent);
    void setTransparent(bool transparent);
    bool isTransparent() const;
    // Repaint checks per second; values below 1 count as 1.
    void setFps(int fps);
    int fps() const { return framesPerSecond; }

    bool hasView() const { return webView != nullptr; }
    static QWKEBrowser* fromWebView(void* view);

    // The engine's message numbers and flags for Qt's events.
    static unsigned mouseMessage(QEvent::Type type, Qt::MouseButton button);
    static unsigned mouseFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
    static unsigned keyFlags(int qtKey, int count, Qt::KeyboardModifiers modifiers);

    static const char* const userAgent;

signals:
    void urlChanged(const QString& url);
    void titleChanged(const QString& title);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void createView();
    void repaintCheck();

    void* webView = nullptr;
    std::unique_ptr<uchar[]> pixels;
    QTimer repaintTimer;
    int framesPerSecond = 10;

    static QSet<QWKEBrowser*> browsers;
};
