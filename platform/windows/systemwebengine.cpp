// The engine library wke.dll, adapted to the engine table. The library exports plain C
// functions (the C calling convention) by name: views and strings are opaque handles, a view
// reports its URL and title through callbacks that get a string handle, and its paint notice
// through a callback that gets a device context and the painted rectangle. The table's
// callbacks take plain UTF-8 text and no rectangle, so each view keeps a record of the
// table's callbacks, and fixed functions pass the engine's notices on to them.

#include "platform/systemwebengine.h"

#include "win.h"

#include <memory>
#include <mutex>
#include <unordered_map>

namespace platform::webengine {
namespace {

using EngineView = void*;
using EngineString = void*;

struct EngineRect
{
    int x;
    int y;
    int width;
    int height;
};

using EngineTextCallback = void (*)(EngineView view, void* user, EngineString text);
using EnginePaintCallback = void (*)(EngineView view, void* user, HDC context, int x, int y,
                                     int width, int height);

// The library's functions that the table needs, each found by its exported name.
struct Engine
{
    void (*wkeInitialize)();
    void (*wkeFinalize)();
    EngineView (*wkeCreateWebView)();
    void (*wkeDestroyWebView)(EngineView);
    void (*wkeSetUserAgent)(EngineView, const char*);
    void (*wkeLoadURL)(EngineView, const char*);
    void (*wkeLoadFile)(EngineView, const char*);
    bool (*wkeGoBack)(EngineView);
    bool (*wkeCanGoForward)(EngineView);
    bool (*wkeGoForward)(EngineView);
    void (*wkeStopLoading)(EngineView);
    void (*wkeReload)(EngineView);
    void (*wkeSetTransparent)(EngineView, bool);
    bool (*wkeIsTransparent)(EngineView);
    bool (*wkeIsDirty)(EngineView);
    void (*wkeSetDirty)(EngineView, bool);
    void (*wkeResize)(EngineView, int, int);
    void (*wkePaint2)(EngineView, void*, int);
    bool (*wkeFireMouseEvent)(EngineView, unsigned, int, int, unsigned);
    bool (*wkeFireMouseWheelEvent)(EngineView, int, int, int, unsigned);
    bool (*wkeFireKeyDownEvent)(EngineView, unsigned, unsigned, bool);
    bool (*wkeFireKeyUpEvent)(EngineView, unsigned, unsigned, bool);
    bool (*wkeFireKeyPressEvent)(EngineView, unsigned, unsigned, bool);
    bool (*wkeFireContextMenuEvent)(EngineView, int, int, unsigned);
    void (*wkeSetFocus)(EngineView);
    void (*wkeKillFocus)(EngineView);
    EngineRect (*wkeGetCaretRect)(EngineView);
    void (*wkeOnURLChanged)(EngineView, EngineTextCallback, void*);
    void (*wkeOnTitleChanged)(EngineView, EngineTextCallback, void*);
    void (*wkeOnPaintUpdated)(EngineView, EnginePaintCallback, void*);
    const char* (*wkeGetString)(EngineString);
};

template <typename Function> bool resolve(HMODULE library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void*>(::GetProcAddress(library, name)));
    return function != nullptr;
}

std::unique_ptr<Engine> loadEngine(const std::filesystem::path& file)
{
    // Its own folder first for the libraries that it needs in turn, then the system's; never
    // the current folder or PATH. Windows 7 without its loader update knows no search flags,
    // and there the folder of the library goes first in the classic order.
    HMODULE library = ::LoadLibraryExW(
        file.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (!library && ::GetLastError() == ERROR_INVALID_PARAMETER)
        library = ::LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!library)
        return nullptr;
    auto engine = std::make_unique<Engine>();
#define PLOTWISE_RESOLVE(name) resolve(library, #name, engine->name)
    const bool complete =
        PLOTWISE_RESOLVE(wkeInitialize) && PLOTWISE_RESOLVE(wkeFinalize) &&
        PLOTWISE_RESOLVE(wkeCreateWebView) && PLOTWISE_RESOLVE(wkeDestroyWebView) &&
        PLOTWISE_RESOLVE(wkeSetUserAgent) && PLOTWISE_RESOLVE(wkeLoadURL) &&
        PLOTWISE_RESOLVE(wkeLoadFile) && PLOTWISE_RESOLVE(wkeGoBack) &&
        PLOTWISE_RESOLVE(wkeCanGoForward) && PLOTWISE_RESOLVE(wkeGoForward) &&
        PLOTWISE_RESOLVE(wkeStopLoading) && PLOTWISE_RESOLVE(wkeReload) &&
        PLOTWISE_RESOLVE(wkeSetTransparent) && PLOTWISE_RESOLVE(wkeIsTransparent) &&
        PLOTWISE_RESOLVE(wkeIsDirty) && PLOTWISE_RESOLVE(wkeSetDirty) &&
        PLOTWISE_RESOLVE(wkeResize) && PLOTWISE_RESOLVE(wkePaint2) &&
        PLOTWISE_RESOLVE(wkeFireMouseEvent) && PLOTWISE_RESOLVE(wkeFireMouseWheelEvent) &&
        PLOTWISE_RESOLVE(wkeFireKeyDownEvent) && PLOTWISE_RESOLVE(wkeFireKeyUpEvent) &&
        PLOTWISE_RESOLVE(wkeFireKeyPressEvent) && PLOTWISE_RESOLVE(wkeFireContextMenuEvent) &&
        PLOTWISE_RESOLVE(wkeSetFocus) && PLOTWISE_RESOLVE(wkeKillFocus) &&
        PLOTWISE_RESOLVE(wkeGetCaretRect) && PLOTWISE_RESOLVE(wkeOnURLChanged) &&
        PLOTWISE_RESOLVE(wkeOnTitleChanged) && PLOTWISE_RESOLVE(wkeOnPaintUpdated) &&
        PLOTWISE_RESOLVE(wkeGetString);
#undef PLOTWISE_RESOLVE
    if (!complete) {
        ::FreeLibrary(library);
        return nullptr;
    }
    // The library stays loaded for the rest of the process, as the table does.
    engine->wkeInitialize();
    return engine;
}

// The engine in use; set once, before the table is handed out.
const Engine* engine = nullptr;

// The table's callbacks of one view. Every call comes from the thread that made the views, so
// the records need no lock.
struct ViewCallbacks
{
    TextCallback urlChanged = nullptr;
    void* urlUser = nullptr;
    TextCallback titleChanged = nullptr;
    void* titleUser = nullptr;
    PaintCallback paintUpdated = nullptr;
    void* paintUser = nullptr;
};

std::unordered_map<View, ViewCallbacks>& callbacksOfViews()
{
    static std::unordered_map<View, ViewCallbacks> callbacks;
    return callbacks;
}

void passUrlOn(EngineView view, void* user, EngineString text)
{
    const auto* callbacks = static_cast<const ViewCallbacks*>(user);
    if (callbacks->urlChanged)
        callbacks->urlChanged(view, callbacks->urlUser, engine->wkeGetString(text));
}

void passTitleOn(EngineView view, void* user, EngineString text)
{
    const auto* callbacks = static_cast<const ViewCallbacks*>(user);
    if (callbacks->titleChanged)
        callbacks->titleChanged(view, callbacks->titleUser, engine->wkeGetString(text));
}

void passPaintOn(EngineView view, void* user, HDC, int, int, int, int)
{
    const auto* callbacks = static_cast<const ViewCallbacks*>(user);
    if (callbacks->paintUpdated)
        callbacks->paintUpdated(view, callbacks->paintUser);
}

const Api adapter = {
    kApiVersion,
    [] { return static_cast<View>(engine->wkeCreateWebView()); },
    [](View view) {
        engine->wkeDestroyWebView(view);
        callbacksOfViews().erase(view);
    },
    [](View view, const char* utf8) { engine->wkeSetUserAgent(view, utf8); },
    [](View view, const char* utf8) { engine->wkeLoadURL(view, utf8); },
    [](View view, const char* utf8) { engine->wkeLoadFile(view, utf8); },
    [](View view) { engine->wkeGoBack(view); },
    [](View view) { return engine->wkeCanGoForward(view); },
    [](View view) { engine->wkeGoForward(view); },
    [](View view) { engine->wkeStopLoading(view); },
    [](View view) { engine->wkeReload(view); },
    [](View view, bool transparent) { engine->wkeSetTransparent(view, transparent); },
    [](View view) { return engine->wkeIsTransparent(view); },
    [](View view) { return engine->wkeIsDirty(view); },
    [](View view, bool dirty) { engine->wkeSetDirty(view, dirty); },
    [](View view, int width, int height) { engine->wkeResize(view, width, height); },
    [](View view, void* pixels, int rowPitch) { engine->wkePaint2(view, pixels, rowPitch); },
    [](View view, unsigned message, int x, int y, unsigned flags) {
        return engine->wkeFireMouseEvent(view, message, x, y, flags);
    },
    [](View view, int x, int y, int delta, unsigned flags) {
        return engine->wkeFireMouseWheelEvent(view, x, y, delta, flags);
    },
    [](View view, unsigned virtualKey, unsigned flags, bool systemKey) {
        return engine->wkeFireKeyDownEvent(view, virtualKey, flags, systemKey);
    },
    [](View view, unsigned virtualKey, unsigned flags, bool systemKey) {
        return engine->wkeFireKeyUpEvent(view, virtualKey, flags, systemKey);
    },
    [](View view, unsigned character, unsigned flags, bool systemKey) {
        return engine->wkeFireKeyPressEvent(view, character, flags, systemKey);
    },
    [](View view, int x, int y, unsigned flags) {
        return engine->wkeFireContextMenuEvent(view, x, y, flags);
    },
    [](View view) { engine->wkeSetFocus(view); },
    [](View view) { engine->wkeKillFocus(view); },
    [](View view, int* x, int* y, int* width, int* height) {
        const EngineRect caret = engine->wkeGetCaretRect(view);
        *x = caret.x;
        *y = caret.y;
        *width = caret.width;
        *height = caret.height;
    },
    [](View view, TextCallback callback, void* user) {
        ViewCallbacks& callbacks = callbacksOfViews()[view];
        callbacks.urlChanged = callback;
        callbacks.urlUser = user;
        engine->wkeOnURLChanged(view, passUrlOn, &callbacks);
    },
    [](View view, TextCallback callback, void* user) {
        ViewCallbacks& callbacks = callbacksOfViews()[view];
        callbacks.titleChanged = callback;
        callbacks.titleUser = user;
        engine->wkeOnTitleChanged(view, passTitleOn, &callbacks);
    },
    [](View view, PaintCallback callback, void* user) {
        ViewCallbacks& callbacks = callbacksOfViews()[view];
        callbacks.paintUpdated = callback;
        callbacks.paintUser = user;
        engine->wkeOnPaintUpdated(view, passPaintOn, &callbacks);
    },
    [] { engine->wkeFinalize(); },
};

} // namespace

const Api* systemEngine(const std::filesystem::path& programFolder)
{
    static std::once_flag loaded;
    static std::unique_ptr<Engine> found;
    std::call_once(loaded, [&] {
        const std::filesystem::path file = programFolder / L"wke.dll";
        std::error_code error;
        if (std::filesystem::is_regular_file(file, error))
            found = loadEngine(file);
        engine = found.get();
    });
    return engine ? &adapter : nullptr;
}

} // namespace platform::webengine
