#include "Shadow.h"

#include "Skin.h"
#include "WindowOrigin.h"

#include <platform/desktop.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kit {
namespace {

std::uint32_t premultiplied(const QColor& color, int alpha)
{
    const auto a = static_cast<std::uint32_t>(alpha);
    return a << 24 | (static_cast<std::uint32_t>(color.red()) * a / 255) << 16 |
           (static_cast<std::uint32_t>(color.green()) * a / 255) << 8 |
           (static_cast<std::uint32_t>(color.blue()) * a / 255);
}

// A window that only shows its picture.
class ShadowWindow : public QWidget
{
public:
    ShadowWindow()
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                               Qt::WindowTransparentForInput | Qt::NoDropShadowWindowHint)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setPicture(const QImage& picture)
    {
        m_picture = picture;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, m_picture);
    }

private:
    QImage m_picture;
};

} // namespace

RowSpans roundedRectSpans(int width, int height, int radius)
{
    RowSpans spans(static_cast<std::size_t>(std::max(height, 0)));
    for (int y = 0; y < height; ++y) {
        int inset = 0;
        const int fromEdge = std::min(y, height - 1 - y);
        if (radius > 0 && fromEdge < radius) {
            const double dy = radius - fromEdge - 0.5;
            inset = static_cast<int>(std::ceil(
                radius - std::sqrt(std::max(0.0, double(radius) * radius - dy * dy)) - 0.5));
            inset = std::max(inset, 0);
        }
        spans[static_cast<std::size_t>(y)] = {inset, width - inset};
    }
    return spans;
}

QImage renderShadow(const ShadowParams& p, int pw, int ph, const RowSpans& spans)
{
    const int s = p.size, k = p.sharpness, d = p.darkness;
    const int W = pw + 2 * s, H = ph + 2 * s;
    if (W <= 0 || H <= 0)
        return {};
    QImage image(W, H, QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    auto pixel = [&image](int x, int y) -> std::uint32_t& {
        return reinterpret_cast<std::uint32_t*>(image.scanLine(y))[x];
    };

    using Span = std::pair<int, int>;
    const Span empty{pw, 0};
    const int n = std::max(ph, H);
    std::vector<Span> anchors(static_cast<std::size_t>(n + 2), empty);
    for (int y = 0; y < ph; ++y) {
        const Span row =
            y < static_cast<int>(spans.size()) ? spans[static_cast<std::size_t>(y)] : empty;
        const int at = y + 1 + std::max(s, 0);
        if (at >= 0 && at <= n + 1)
            anchors[static_cast<std::size_t>(at)] =
                row.first < row.second ? Span{row.first + s, row.second + s} : empty;
    }
    for (int round = 0; round < k - s; ++round) {
        std::vector<Span> eroded(anchors.size(), empty);
        for (int i = 1; i <= n; ++i) {
            const Span &a = anchors[i - 1], &b = anchors[i], &c = anchors[i + 1];
            eroded[i] = {std::max({a.first, b.first, c.first}) + 1,
                         std::min({a.second, b.second, c.second}) - 1};
        }
        anchors.swap(eroded);
    }
    const auto L = [&](int i) -> const Span& {
        const int at = std::clamp(i + 1 + std::max(-s, 0), 0, n + 1);
        return anchors[static_cast<std::size_t>(at)];
    };

    const int K = std::max(s, k);
    const double R = s > k ? s - k : 0;
    const int side = 2 * K + 1;
    std::vector<std::uint32_t> kernel(static_cast<std::size_t>(side * side), 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double r = std::hypot(x - K, y - K);
            int alpha = 0;
            if (r < R)
                alpha = d;
            else if (r <= K)
                alpha = static_cast<int>((1.0 - (r - R) / (k + 1)) * d);
            kernel[static_cast<std::size_t>(y * side + x)] =
                premultiplied(p.color, std::max(alpha, 0));
        }
    const auto stamp = [&](int cx, int cy) {
        for (int y = 0; y < side; ++y) {
            const int py = cy - K + y;
            if (py < 0 || py >= H)
                continue;
            for (int x = 0; x < side; ++x) {
                const int px = cx - K + x;
                if (px < 0 || px >= W)
                    continue;
                std::uint32_t& target = pixel(px, py);
                target = std::max(target, kernel[static_cast<std::size_t>(y * side + x)]);
            }
        }
    };
    for (int i = K; i < H - K; ++i) {
        const Span& row = L(i);
        if (row.first >= row.second)
            continue;
        int j = row.first;
        for (; j < std::min(std::max(L(i - 1).first, L(i + 1).first) + 1, row.second); ++j)
            stamp(j, i);
        for (j = std::max(j, std::min(L(i - 1).second, L(i + 1).second) - 1); j < row.second; ++j)
            stamp(j, i);
    }

    const std::uint32_t solid = premultiplied(p.color, d);
    const auto fill = [&](int y, int from, int to, std::uint32_t value) {
        for (int x = std::max(from, 0); x < std::min(to, W); ++x)
            pixel(x, y) = value;
    };
    const int firstRow = std::min(K, std::max(s - p.yOffset, 0));
    const int endRow = std::max(H - K, std::min(ph + s - p.yOffset, ph + 2 * s));
    for (int i = firstRow; i < std::min(endRow, H); ++i) {
        const Span& row = L(i);
        const int parentRow = i - s + p.yOffset;
        if (parentRow < 0 || parentRow >= ph) {
            fill(i, row.first, row.second, solid);
            continue;
        }
        const Span& under = spans[static_cast<std::size_t>(parentRow)];
        const int a = under.first + s - p.xOffset, b = under.second + s - p.xOffset;
        fill(i, row.first, std::min(a, row.second), solid);
        fill(i, std::max(a, 0), std::min(b, W), 0);
        fill(i, std::max(b, row.first), row.second, solid);
    }
    return image;
}

QImage renderImageShadow(const QImage& image, const QMargins& corner, const QMargins& holeOffset,
                         int width, int height)
{
    const int W = width + corner.left() + corner.right();
    const int H = height + corner.top() + corner.bottom();
    QImage shadow(std::max(W, 0), std::max(H, 0), QImage::Format_ARGB32_Premultiplied);
    shadow.fill(0);
    if (shadow.isNull() || image.isNull())
        return shadow;
    // The fixed border widths, the same in the image and in the shadow.
    const QMargins border = corner + holeOffset;
    const int sx[] = {0, border.left(), image.width() - border.right(), image.width()};
    const int sy[] = {0, border.top(), image.height() - border.bottom(), image.height()};
    const int dx[] = {0, border.left(), W - border.right(), W};
    const int dy[] = {0, border.top(), H - border.bottom(), H};
    QPainter painter(&shadow);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1)
                continue;
            const QRect target(QPoint(dx[column], dy[row]),
                               QPoint(dx[column + 1] - 1, dy[row + 1] - 1));
            const QRect source(QPoint(sx[column], sy[row]),
                               QPoint(sx[column + 1] - 1, sy[row + 1] - 1));
            if (target.isValid() && source.isValid())
                painter.drawImage(target, image, source);
        }
    return shadow;
}

bool CWndShadow::Initialize()
{
    static const bool composited = platform::desktop::composesTranslucentWindows();
    return composited;
}

CWndShadow::~CWndShadow()
{
    if (m_watchesNativeEvents && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
    if (m_window)
        m_window->deleteLater();
}

void CWndShadow::Create(QWidget* parent, int cornerRadius)
{
    if (!Initialize() || !parent)
        return;
    m_parent = parent;
    m_cornerRadius = cornerRadius;
    m_window = new ShadowWindow;
    parent->installEventFilter(this);
    QCoreApplication::instance()->installNativeEventFilter(this);
    m_watchesNativeEvents = true;
    if (parent->isVisible() &&
        !(parent->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
        Update();
        m_window->show();
        parent->raise();
    }
}

bool CWndShadow::SetSize(int size)
{
    if (size < -20 || size > 20)
        return false;
    m_params.size = size;
    Update();
    return true;
}

bool CWndShadow::SetSharpness(unsigned sharpness)
{
    if (sharpness > 20)
        return false;
    m_params.sharpness = static_cast<int>(sharpness);
    Update();
    return true;
}

bool CWndShadow::SetDarkness(unsigned darkness)
{
    if (darkness > 255)
        return false;
    m_params.darkness = static_cast<int>(darkness);
    Update();
    return true;
}

bool CWndShadow::SetPosition(int x, int y)
{
    if (x < -20 || x > 20 || y < -20 || y > 20)
        return false;
    m_params.xOffset = x;
    m_params.yOffset = y;
    Update();
    return true;
}

bool CWndShadow::SetColor(const QColor& color)
{
    m_params.color = color;
    Update();
    return true;
}

bool CWndShadow::SetImage(const QString& name, const QMargins& corner, const QMargins& holeOffset)
{
    const QImage image = Skin::instance().image(name).toImage();
    if (image.isNull())
        return false;
    m_image = image;
    m_corner = corner;
    m_holeOffset = holeOffset;
    Update();
    return true;
}

void CWndShadow::Place()
{
    if (!m_window || !m_parent)
        return;
    const QPoint origin = windowOrigin(m_parent);
    if (!m_image.isNull())
        m_window->move(origin.x() - m_corner.left(), origin.y() - m_corner.top());
    else
        m_window->move(origin.x() + m_params.xOffset - m_params.size,
                       origin.y() + m_params.yOffset - m_params.size);
}

void CWndShadow::Update()
{
    if (!m_window || !m_parent)
        return;
    const QSize size = m_parent->size();
    const QImage picture =
        !m_image.isNull()
            ? renderImageShadow(m_image, m_corner, m_holeOffset, size.width(), size.height())
            : renderShadow(m_params, size.width(), size.height(),
                           roundedRectSpans(size.width(), size.height(), m_cornerRadius));
    static_cast<ShadowWindow*>(m_window.data())->setPicture(picture);
    m_window->resize(picture.size());
    Place();
}

bool CWndShadow::nativeEventFilter(const QByteArray& eventType, void* message, long*)
{
    if (!m_window || !m_parent || !m_parent->internalWinId())
        return false;
    if ((eventType == "xcb_generic_event_t" || eventType == "windows_generic_MSG") &&
        platform::desktop::isPlacementMessage(message, m_parent->internalWinId())) {
        // Placed once the event has been handled, when the window system tells the new
        // position.
        QMetaObject::invokeMethod(
            this, [this] { Place(); }, Qt::QueuedConnection);
    }
    return false;
}

bool CWndShadow::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_window || !m_parent)
        return false;
    // The parent's native window is exposed once the window manager has placed it, which no
    // move of the widget need report.
    if (watched == m_parent->windowHandle()) {
        if (event->type() == QEvent::Expose)
            Place();
        return false;
    }
    if (watched != m_parent)
        return false;
    switch (event->type()) {
    case QEvent::Move:
        Place();
        break;
    case QEvent::Resize:
        Update();
        break;
    case QEvent::Show:
        if (QWindow* handle = m_parent->windowHandle())
            handle->installEventFilter(this);
        Update();
        m_window->show();
        m_parent->raise();
        break;
    case QEvent::Hide:
        m_window->hide();
        break;
    case QEvent::WindowStateChange:
        if (m_parent->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))
            m_window->hide();
        else if (m_parent->isVisible())
            m_window->show();
        break;
    case QEvent::Destroy:
        m_window->deleteLater();
        break;
    default:
        break;
    }
    return false;
}

} // namespace kit
