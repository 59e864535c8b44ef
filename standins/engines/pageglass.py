"""The page viewer: draws a DWG or DXF drawing inside another program's preview window.

usage: pageglass <drawing> __corvexpara__ <host window> <left> <top> <width> <height>
                 <background 16777215|0> <own colours 1|0>

The view is placed at (left, top) inside the host window and sized width x height. The
host is told the view's window handle and the page state, and commands the viewer to turn
pages, switch layers, report its layers in the window title, or close (see the viewer link
in the platform layer for the wire protocol). Each layout with content is one page. The
viewer ends when the host closes the link or ends."""

import os
import socket
import sys
from urllib.parse import quote

# Inside a desktop the view joins the host's display; without one it draws off screen.
os.environ.setdefault("QT_QPA_PLATFORM", "xcb" if os.environ.get("DISPLAY") else "offscreen")

import converter  # noqa: E402
import drawing  # noqa: E402

NOTIFY = 2024
COMMAND = 2124
CLOSE, SHOW_PAGE, REPORT_LAYERS, LAYER_ON, LAYER_OFF = 100, 101, 102, 103, 104
HANDLE, PAGE_STATE = 0, 3
MOST_PAGES = 99  # the page state packs the page count into two decimal digits
TITLE_LIMIT = 4095


def layer_text(layers, shown):
    """Five comma-terminated fields per layer: index, name shown, name for the converter
    (%-encoded, so it holds no comma), colour RRGGBB, 1 when on."""
    fields = []
    for index, (name, color, _) in enumerate(layers):
        display = name.replace(",", "\uff0c")
        value = quote(name, safe="")
        fields += [str(index), display, value, color, "1" if shown[index] else "0"]
    return "".join(f"{field}," for field in fields)


class Link:
    """The viewer's end of the link to the host's preview window."""

    def __init__(self, host_handle):
        self.socket = None
        self.buffer = b""
        folder = converter.runtime_folder()
        path = folder / f"viewer-{host_handle}.sock"
        try:
            self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            self.socket.connect(str(path))
        except OSError as error:
            converter.fail(f"cannot reach the preview window {host_handle}: {error.strerror}")

    def send(self, line):
        try:
            self.socket.sendall((line + "\n").encode("utf-8"))
        except OSError:
            pass  # the host is gone; reading tells it and ends the viewer

    def notify(self, w_param, l_param):
        self.send(f"notify {NOTIFY} {w_param} {l_param}")

    def read_commands(self):
        """The commands that have arrived, or None once the host has closed the link."""
        try:
            data = self.socket.recv(65536)
        except BlockingIOError:
            return []
        except OSError:
            return None
        if not data:
            return None
        self.buffer += data
        commands = []
        while b"\n" in self.buffer:
            line, self.buffer = self.buffer.split(b"\n", 1)
            words = line.decode("ascii", "replace").split()
            if len(words) == 5 and words[0] == "command" and words[2] == str(COMMAND):
                try:
                    commands.append((int(words[1]), int(words[3]), int(words[4])))
                except ValueError:
                    continue
        return commands


def main():
    arguments = sys.argv[1:]
    if len(arguments) != 9 or arguments[1] != "__corvexpara__":
        converter.fail("usage: pageglass <drawing> __corvexpara__ <host> <left> <top> <width> <height> <background> <colours>")
    source = arguments[0]
    try:
        host_handle = int(arguments[2])
        left, top, width, height = (int(value) for value in arguments[3:7])
        background = drawing.WHITE if int(arguments[7]) != 0 else drawing.BLACK
        own_colours = int(arguments[8]) != 0
    except ValueError:
        converter.fail("the window handle, view area, background and colour flag must be numbers")
    link = Link(host_handle)

    from PyQt5 import QtCore, QtGui, QtWidgets

    class PageView(QtWidgets.QGraphicsView):
        """Keeps the whole page in sight whatever size the host gives the view."""

        def fit(self):
            scene = self.scene()
            if scene is None:
                return
            rect = drawing.content_rect(scene)
            if rect.isEmpty():
                return
            margin = 0.02 * max(rect.width(), rect.height())
            self.resetTransform()
            self.scale(1, -1)  # drawings count y upwards
            self.fitInView(rect.adjusted(-margin, -margin, margin, margin), QtCore.Qt.KeepAspectRatio)

        def resizeEvent(self, event):
            super().resizeEvent(event)
            self.fit()

    application = QtWidgets.QApplication(["pageglass"])
    view = PageView()
    view.setFrameShape(QtWidgets.QFrame.NoFrame)
    view.setRenderHints(QtGui.QPainter.Antialiasing | QtGui.QPainter.SmoothPixmapTransform)
    view.setHorizontalScrollBarPolicy(QtCore.Qt.ScrollBarAlwaysOff)
    view.setVerticalScrollBarPolicy(QtCore.Qt.ScrollBarAlwaysOff)
    view.setBackgroundBrush(QtGui.QColor(background))
    view.resize(max(1, width), max(1, height))

    with converter.Scratch() as scratch:
        try:
            doc = drawing.open_drawing(source, scratch)
        except converter.ConversionError:
            link.notify(0, HANDLE)  # the host shows that the drawing did not open
            raise
    pages = drawing.pages(doc)[:MOST_PAGES]
    layers = drawing.layer_entries(doc)
    shown = [on for _, _, on in layers]
    state = {"page": 0}

    def draw():
        hidden = [name for (name, _, _), on in zip(layers, shown) if not on]
        look = drawing.Look(background, "as_is" if own_colours else "mono", hidden)
        scene = QtWidgets.QGraphicsScene()
        drawing.draw_layout(doc, pages[state["page"]], drawing.qt_backend(scene, look), look)
        view.setScene(scene)
        view.scene_keeper = scene  # the view does not own its scene
        view.fit()

    def report_page():
        link.notify(state["page"] * 100 + len(pages), PAGE_STATE)

    def handle(command, w_param):
        if command == CLOSE:
            application.quit()
        elif command == SHOW_PAGE and 0 <= w_param < len(pages) and w_param != state["page"]:
            state["page"] = w_param
            draw()
            report_page()
        elif command == REPORT_LAYERS:
            title = layer_text(layers, shown)
            view.setWindowTitle(title)
            utf16 = title.encode("utf-16-le")[: TITLE_LIMIT * 2].decode("utf-16-le", "ignore")
            link.send("title " + quote(utf16.encode("utf-8"), safe="_.~-"))
        elif command in (LAYER_ON, LAYER_OFF) and 0 <= w_param < len(layers):
            wanted = command == LAYER_ON
            if shown[w_param] != wanted:
                shown[w_param] = wanted
                draw()

    def on_readable():
        commands = link.read_commands()
        if commands is None:
            application.quit()  # the preview window is gone
            return
        for sequence, w_param, l_param in commands:
            handle(l_param, w_param)
            link.send(f"done {sequence}")

    link.socket.setblocking(False)
    notifier = QtCore.QSocketNotifier(link.socket.fileno(), QtCore.QSocketNotifier.Read)
    notifier.activated.connect(on_readable)

    draw()
    # Inside the host window when it is a window of this display; on its own otherwise.
    host_window = QtGui.QWindow.fromWinId(host_handle) if host_handle > 0 else None
    view.setAttribute(QtCore.Qt.WA_NativeWindow)
    view.winId()
    if host_window is not None and QtGui.QGuiApplication.platformName() == "xcb":
        view.windowHandle().setParent(host_window)
        view.windowHandle().setPosition(left, top)
    view.show()
    link.notify(int(view.winId()), HANDLE)
    report_page()
    application.exec_()


if __name__ == "__main__":
    converter.run_main("pageglass", main, 1)
