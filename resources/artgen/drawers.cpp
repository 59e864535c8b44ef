#include "drawers.h"

#include "drawerparts.h"

#include <functional>

namespace artwork {

namespace {

using namespace parts;

using Drawer = std::function<bool(QPainter&, const Toolkit&, const Image&, QString*)>;

const QHash<QString, std::function<bool(QPainter&, const Toolkit&, const Image&)>>& illustrations()
{
    static const QHash<QString, std::function<bool(QPainter&, const Toolkit&, const Image&)>> all =
        {
            {QStringLiteral("drop-area"), drawDropArea},
            {QStringLiteral("add-files"), drawAddFiles},
            {QStringLiteral("guide-card"), drawGuideCard},
            {QStringLiteral("highlight"), drawHighlight},
            {QStringLiteral("hint"), drawHint},
            {QStringLiteral("blue-field"), drawBlueField},
            {QStringLiteral("profile-head"), drawProfileHead},
            {QStringLiteral("avatar"), drawAvatar},
            {QStringLiteral("splash"), drawSplash},
            {QStringLiteral("installer-background"), drawInstallerBackground},
            {QStringLiteral("install-button"), drawInstallButton},
            {QStringLiteral("install-progress"), drawInstallProgress},
            {QStringLiteral("install-finished"), drawInstallFinished},
            {QStringLiteral("progress-bar"), drawProgressBar},
            {QStringLiteral("field"), drawField},
            {QStringLiteral("popup"), drawPopup},
        };
    return all;
}

bool drawArt(QPainter& p, const Toolkit& kit, const Image& image, QString* error)
{
    const auto drawer = illustrations().value(image.glyph);
    if (!drawer) {
        *error = QStringLiteral("unknown illustration \"%1\"").arg(image.glyph);
        return false;
    }
    return drawer(p, kit, image);
}

const QHash<QString, Drawer>& drawers()
{
    static const QHash<QString, Drawer> all = {
        {QStringLiteral("button"), drawButton},     {QStringLiteral("chrome"), drawChrome},
        {QStringLiteral("icon"), drawIcon},         {QStringLiteral("label"), drawLabel},
        {QStringLiteral("menuitem"), drawMenuItem}, {QStringLiteral("nav"), drawNav},
        {QStringLiteral("tab"), drawTab},           {QStringLiteral("check"), drawCheck},
        {QStringLiteral("arrow"), drawArrow},       {QStringLiteral("rule"), drawRule},
        {QStringLiteral("dot"), drawDot},           {QStringLiteral("panel"), drawPanel},
        {QStringLiteral("logo"), drawLogo},         {QStringLiteral("filetype"), drawFileType},
        {QStringLiteral("art"), drawArt},
    };
    return all;
}

using Animator = std::function<void(QPainter&, const Toolkit&, const Image&, qreal)>;

const QHash<QString, Animator>& animators()
{
    static const QHash<QString, Animator> all = {
        {QStringLiteral("spinner-card"), animateSpinnerCard},
        {QStringLiteral("download-card"), animateDownloadCard},
        {QStringLiteral("loading"), animateLoading},
        {QStringLiteral("upload"), animateUpload},
    };
    return all;
}

QImage blankCanvas(const QSize& size)
{
    QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    return canvas;
}

} // namespace

bool drawImage(const Toolkit& kit, const Image& image, QImage* out, QString* error, qreal scale)
{
    const Drawer drawer = drawers().value(image.kind);
    if (!drawer) {
        *error = QStringLiteral("unknown kind \"%1\"").arg(image.kind);
        return false;
    }
    for (const QString& name : {image.glyph}) {
        if (!name.isEmpty() && image.kind != QLatin1String("art") && !kit.hasGlyph(name)) {
            *error = QStringLiteral("the icon font has no glyph \"%1\"").arg(name);
            return false;
        }
    }
    QImage canvas = blankCanvas(image.size * scale);
    QPainter painter(&canvas);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                           QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    const bool ok = drawer(painter, kit, image, error);
    painter.end();
    *out = canvas;
    return ok;
}

bool drawAnimation(const Toolkit& kit, const Image& image, QVector<QImage>* frames, int* delayMs,
                   QString* error)
{
    const Animator animator = animators().value(image.glyph);
    if (!animator) {
        *error = QStringLiteral("unknown animation \"%1\"").arg(image.glyph);
        return false;
    }
    const int count = int(numberOption(image, QStringLiteral("frames"), 24));
    *delayMs = int(numberOption(image, QStringLiteral("delay"), 50));
    frames->clear();
    for (int i = 0; i < count; ++i) {
        QImage canvas = blankCanvas(image.size);
        QPainter painter(&canvas);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        animator(painter, kit, image, qreal(i) / count);
        painter.end();
        frames->push_back(canvas);
    }
    return true;
}

const QStringList& knownOptions()
{
    static const QStringList keys = {
        "align",     "arrowx",  "badge",   "band",  "bg",      "body",    "bold",
        "border",    "danger",  "delay",   "fade",  "fg",      "frame",   "frames",
        "glyphfg",   "glyphpx", "glyphx",  "hero",  "hoverbg", "hoverfg", "hue",
        "inset",     "logo",    "mark",    "matte", "part",    "plate",   "pressedbg",
        "pressedfg", "px",      "radius",  "ring",  "round",   "shadow",  "spinnerx",
        "state",     "style",   "surface", "texty", "tone",    "x"};
    return keys;
}

const QStringList& illustrationGlyphs()
{
    static const QStringList glyphs = {"architecture", "arrow_downward",  "arrow_upward",
                                       "check",        "cloud",           "file_download",
                                       "image",        "install_desktop", "note_add",
                                       "person",       "picture_as_pdf",  "swap_horiz"};
    return glyphs;
}

bool hasContent(const QImage& image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    bool anyVisible = false;
    const QRgb first = argb.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < argb.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            anyVisible = anyVisible || qAlpha(line[x]) > 0;
            varied = varied || line[x] != first;
        }
    }
    // A one-pixel rule may be one flat colour; anything larger must show some shape.
    return anyVisible && (varied || argb.width() == 1 || argb.height() == 1);
}

} // namespace artwork