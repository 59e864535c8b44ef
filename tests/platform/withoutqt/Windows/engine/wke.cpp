// A stand-in for the web-view engine library wke.dll: one kind of view that remembers what it
// was told and answers with it, so that a test sees every call arrive through the adapter.
// Loading a page reports its URL, loading a file reports the file as the title, and a
// resize reports a paint.

#include <cstring>
#include <string>

namespace {

using TextCallback = void (*)(void* view, void* user, void* text);
using PaintCallback = void (*)(void* view, void* user, void* context, int x, int y, int width,
                               int height);

struct Rect
{
    int x;
    int y;
    int width;
    int height;
};

struct View
{
    std::string userAgent;
    std::string lastText;
    bool transparent = false;
    bool dirty = false;
    bool focused = false;
    int width = 0;
    int height = 0;
    TextCallback urlChanged = nullptr;
    void* urlUser = nullptr;
    TextCallback titleChanged = nullptr;
    void* titleUser = nullptr;
    PaintCallback painted = nullptr;
    void* paintUser = nullptr;
};

View* asView(void* view)
{
    return static_cast<View*>(view);
}

bool initialized = false;

} // namespace

#define ENGINE_EXPORT extern "C" __declspec(dllexport)

ENGINE_EXPORT void wkeInitialize()
{
    initialized = true;
}
ENGINE_EXPORT void wkeFinalize()
{
    initialized = false;
}
ENGINE_EXPORT void* wkeCreateWebView()
{
    return initialized ? new View : nullptr;
}
ENGINE_EXPORT void wkeDestroyWebView(void* view)
{
    delete asView(view);
}
ENGINE_EXPORT void wkeSetUserAgent(void* view, const char* text)
{
    asView(view)->userAgent = text;
}
ENGINE_EXPORT void wkeLoadURL(void* view, const char* url)
{
    View* v = asView(view);
    v->lastText = url;
    if (v->urlChanged)
        v->urlChanged(view, v->urlUser, &v->lastText);
}
ENGINE_EXPORT void wkeLoadFile(void* view, const char* file)
{
    View* v = asView(view);
    v->lastText = file;
    if (v->titleChanged)
        v->titleChanged(view, v->titleUser, &v->lastText);
}
ENGINE_EXPORT bool wkeGoBack(void*)
{
    return false;
}
ENGINE_EXPORT bool wkeCanGoForward(void* view)
{
    return asView(view)->userAgent == "forward";
}
ENGINE_EXPORT bool wkeGoForward(void*)
{
    return false;
}
ENGINE_EXPORT void wkeStopLoading(void*) {}
ENGINE_EXPORT void wkeReload(void*) {}
ENGINE_EXPORT void wkeSetTransparent(void* view, bool transparent)
{
    asView(view)->transparent = transparent;
}
ENGINE_EXPORT bool wkeIsTransparent(void* view)
{
    return asView(view)->transparent;
}
ENGINE_EXPORT bool wkeIsDirty(void* view)
{
    return asView(view)->dirty;
}
ENGINE_EXPORT void wkeSetDirty(void* view, bool dirty)
{
    asView(view)->dirty = dirty;
}
ENGINE_EXPORT void wkeResize(void* view, int width, int height)
{
    View* v = asView(view);
    v->width = width;
    v->height = height;
    if (v->painted)
        v->painted(view, v->paintUser, nullptr, 0, 0, width, height);
}
// Each pixel holds its row and column, so that the test sees the row pitch honoured.
ENGINE_EXPORT void wkePaint2(void* view, void* pixels, int rowPitch)
{
    const View* v = asView(view);
    const int pitch = rowPitch == 0 ? v->width * 4 : rowPitch;
    for (int row = 0; row < v->height; ++row) {
        auto* line = reinterpret_cast<unsigned*>(static_cast<unsigned char*>(pixels) + row * pitch);
        for (int column = 0; column < v->width; ++column)
            line[column] = 0xff000000u | unsigned(row) << 8 | unsigned(column);
    }
}
// The input calls answer whether their arguments arrived as sent (the test sends these).
ENGINE_EXPORT bool wkeFireMouseEvent(void*, unsigned message, int x, int y, unsigned flags)
{
    return message == 0x201 && x == 10 && y == 20 && flags == 0x05;
}
ENGINE_EXPORT bool wkeFireMouseWheelEvent(void*, int x, int y, int delta, unsigned flags)
{
    return x == 3 && y == 4 && delta == -120 && flags == 0x08;
}
ENGINE_EXPORT bool wkeFireKeyDownEvent(void*, unsigned key, unsigned flags, bool system)
{
    return key == 0x41 && flags == 0x4000 && !system;
}
ENGINE_EXPORT bool wkeFireKeyUpEvent(void*, unsigned key, unsigned flags, bool system)
{
    return key == 0x0D && flags == 0x100 && system;
}
ENGINE_EXPORT bool wkeFireKeyPressEvent(void*, unsigned character, unsigned flags, bool system)
{
    return character == 0x56FE && flags == 0 && !system;
}
ENGINE_EXPORT bool wkeFireContextMenuEvent(void*, int x, int y, unsigned flags)
{
    return x == 7 && y == 8 && flags == 0x04;
}
ENGINE_EXPORT void wkeSetFocus(void* view)
{
    asView(view)->focused = true;
}
ENGINE_EXPORT void wkeKillFocus(void* view)
{
    asView(view)->focused = false;
}
// The caret sits one pixel wide at the right edge when focused, nowhere otherwise.
ENGINE_EXPORT Rect wkeGetCaretRect(void* view)
{
    const View* v = asView(view);
    return v->focused ? Rect{v->width - 1, 2, 1, 16} : Rect{0, 0, 0, 0};
}
ENGINE_EXPORT void wkeOnURLChanged(void* view, TextCallback callback, void* user)
{
    asView(view)->urlChanged = callback;
    asView(view)->urlUser = user;
}
ENGINE_EXPORT void wkeOnTitleChanged(void* view, TextCallback callback, void* user)
{
    asView(view)->titleChanged = callback;
    asView(view)->titleUser = user;
}
ENGINE_EXPORT void wkeOnPaintUpdated(void* view, PaintCallback callback, void* user)
{
    asView(view)->painted = callback;
    asView(view)->paintUser = user;
}
ENGINE_EXPORT const char* wkeGetString(void* text)
{
    return static_cast<const std::string*>(text)->c_str();
}
