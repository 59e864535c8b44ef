"""A page viewer that follows a script, for the preview window's tests.

It takes the viewer's command line, connects to the preview window's link and sends the
notifications of $SCRIPTED_VIEWER ("notify" lines: "<wParam> <lParam>" pairs separated by
";"). Every command it receives is appended to $SCRIPTED_VIEWER_LOG as "<wParam> <lParam>".
$SCRIPTED_VIEWER_MODE: "answer" handles commands (102 sets the title of
$SCRIPTED_VIEWER_TITLE) and ends when the link closes; "hang" never answers and never ends
by itself; "dead" ends at once without connecting."""

import os
import socket
import sys
import time
from pathlib import Path
from urllib.parse import quote


def runtime_folder():
    base = os.environ.get("XDG_RUNTIME_DIR")
    if base and os.path.isdir(base):
        return Path(base) / "plotwise"
    return Path(os.environ.get("TMPDIR") or "/tmp") / f"plotwise-{os.getuid()}"


def main():
    mode = os.environ.get("SCRIPTED_VIEWER_MODE", "answer")
    if mode == "dead":
        sys.exit(1)
    link = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    link.connect(str(runtime_folder() / f"viewer-{sys.argv[3]}.sock"))
    for pair in filter(None, os.environ.get("SCRIPTED_VIEWER", "").split(";")):
        w_param, l_param = pair.split()
        link.sendall(f"notify 2024 {w_param} {l_param}\n".encode())
    log = open(os.environ["SCRIPTED_VIEWER_LOG"], "a", buffering=1)
    buffer = b""
    while True:
        data = link.recv(4096)
        if not data:
            if mode == "hang":
                while True:
                    time.sleep(60)
            return
        buffer += data
        while b"\n" in buffer:
            line, buffer = buffer.split(b"\n", 1)
            _, sequence, _, w_param, l_param = line.decode().split()
            log.write(f"{w_param} {l_param}\n")
            if mode == "hang":
                continue
            if l_param == "102":
                title = os.environ.get("SCRIPTED_VIEWER_TITLE", "")
                link.sendall(("title " + quote(title.encode(), safe="_.~-") + "\n").encode())
            link.sendall(f"done {sequence}\n".encode())


if __name__ == "__main__":
    main()
