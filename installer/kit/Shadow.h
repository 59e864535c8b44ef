#pragma once
// The soft drop shadow of a frame window: a separate click-through window under its parent
// that follows it, drawn by a blur of the parent's shape.

#include <QAbstractNativeEventFilter>
#include <QColor>
#include <QImage>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <utility>
#include <vector>

namespace kit {

struct ShadowParams
{
    int size = 0;       // how far the shadow reaches beyond the parent, -20 to 20
    int sharpness = 5;  // width of the blur, 0 to 20
    int darkness = 150; // alpha of the solid part, 0 to 255
    int xOffset = 5;    // shift against the parent, -20 to 20
    int yOffset = 5;
    QColor color = Qt::black;
};

// For every row of the parent the first column inside its shape and one past the last
// (start = width, end = 0 for a row outside it).
using RowSpans = std::vector<std::pair<int, int>>;

// The spans of a rectangle of `width` by `height` with corners rounded by `radius`.
RowSpans roundedRectSpans(int width, int height, int radius);

// The shadow bitmap for a parent of the given size and shape: (width + 2 size) by
// (height + 2 size) premultiplied ARGB pixels, rows from the top, clear under the parent.
QImage renderShadow(const ShadowParams& params, int width, int height, const RowSpans& spans);

// The shadow drawn from a nine-part image instead: `corner` is how far it reaches beyond the
// parent on each side, and corner + `holeOffset` are the widths of the image's fixed border
// parts. The centre part is left out.
QImage renderImageShadow(const QImage& image, const QMargins& corner, const QMargins& holeOffset,
                         int width, int height);

class CWndShadow : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    CWndShadow() = default;
    ~CWndShadow() override;

    // Whether shadows can be shown on this desktop; without it no shadow is made.
    static bool Initialize();
    void Create(QWidget* parent, int cornerRadius);

    bool SetSize(int size);
    bool SetSharpness(unsigned sharpness);
    bool SetDarkness(unsigned darkness);
    bool SetPosition(int x, int y);
    bool SetColor(const QColor& color);
    // Draws the shadow from the skin's image `name` in place of the blur; false when the
    // image cannot be loaded.
    bool SetImage(const QString& name, const QMargins& corner, const QMargins& holeOffset);
    const ShadowParams& params() const { return m_params; }
    QWidget* window() const { return m_window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // The window system's own news of the parent's placement, which Qt's record of the
    // position need not reflect: the shadow follows the window where it really is.
    bool nativeEventFilter(const QByteArray& eventType, void* message, long* result) override;

private:
    void Update();
    void Place();

    ShadowParams m_params;
    QImage m_image; // null for the drawn shadow
    QMargins m_corner;
    QMargins m_holeOffset;
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_window;
    int m_cornerRadius = 0;
    QSize m_lastParentSize;
    bool m_updatePending = false;
    bool m_watchesNativeEvents = false;
};

} // namespace kit
