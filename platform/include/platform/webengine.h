#pragma once
// The web-view engine that the program's embedded web pages run on, as a table of plain
// functions. The engine lives in a library of its own that is loaded on first use; its one
// exported function, named by kWebEngineEntry, returns the table.
//
// A view renders off screen. The caller asks whether it needs painting (isDirty), lets it
// paint into a buffer of width x height x 4 bytes laid out as 32-bit ARGB pixels (paint),
// and feeds it input in the numbering of the Windows messages: mouse messages 0x200 (move),
// 0x201/0x202/0x203 (left down, up, double click), 0x204.. (right), 0x207.. (middle),
// 0x20B.. (extra buttons); mouse flags 0x01 left, 0x02 right, 0x10 middle held, 0x04 Shift,
// 0x08 Ctrl; key flags 0x4000 repeat, 0x100 extended key. Every call comes from the thread
// that created the view, and the callbacks are delivered on it.

#include <cstdint>

namespace platform::webengine {

using View = void*;
using TextCallback = void (*)(View view, void* user, const char* utf8);
using PaintCallback = void (*)(View view, void* user);

struct Api
{
    int version;
    View (*createView)();
    void (*destroyView)(View view);
    void (*setUserAgent)(View view, const char* utf8);
    void (*loadUrl)(View view, const char* utf8);
    void (*loadFile)(View view, const char* utf8);
    void (*goBack)(View view);
    bool (*canGoForward)(View view);
    void (*goForward)(View view);
    void (*stopLoading)(View view);
    void (*reload)(View view);
    void (*setTransparent)(View view, bool transparent);
    bool (*isTransparent)(View view);
    bool (*isDirty)(View view);
    void (*setDirty)(View view, bool dirty);
    void (*resize)(View view, int width, int height);
    // rowPitch 0: width x 4 bytes.
    void (*paint)(View view, void* pixels, int rowPitch);
    bool (*fireMouseEvent)(View view, unsigned message, int x, int y, unsigned flags);
    bool (*fireMouseWheelEvent)(View view, int x, int y, int delta, unsigned flags);
    bool (*fireKeyDownEvent)(View view, unsigned virtualKey, unsigned flags, bool systemKey);
    bool (*fireKeyUpEvent)(View view, unsigned virtualKey, unsigned flags, bool systemKey);
    bool (*fireKeyPressEvent)(View view, unsigned character, unsigned flags, bool systemKey);
    bool (*fireContextMenuEvent)(View view, int x, int y, unsigned flags);
    void (*setFocus)(View view);
    void (*killFocus)(View view);
    // The caret in view coordinates.
    void (*getCaretRect)(View view, int* x, int* y, int* width, int* height);
    void (*onUrlChanged)(View view, TextCallback callback, void* user);
    void (*onTitleChanged)(View view, TextCallback callback, void* user);
    void (*onPaintUpdated)(View view, PaintCallback callback, void* user);
    // Ends the engine; called once, at process exit.
    void (*finalize)();
};

constexpr int kApiVersion = 1;
// The name of the function `const Api* plotwiseWebEngine()` that the library exports.
inline constexpr char kWebEngineEntry[] = "plotwiseWebEngine";
// The library's base name, found in the program folder.
inline constexpr char kWebEngineLibrary[] = "plotwise_webengine";

} // namespace platform::webengine
