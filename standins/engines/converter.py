"""What every converter shares: failures, scratch folders, engines as child processes,
progress files and publishing a result so that nobody ever sees half of it."""

import contextlib
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
from pathlib import Path

ENGINES = Path(__file__).resolve().parent
TOOLS = ENGINES.parent
NODE = shutil.which("node") or "/usr/bin/node"


_notes = []


class ConversionError(Exception):
    """A failure that ends the run with one line on standard error."""


def fail(message):
    raise ConversionError(message)


def note(text):
    """A line for standard error once the run has succeeded."""
    _notes.append(text)


def notes():
    """The lines for standard error so far, the engines' notes included."""
    return list(_notes)


def run_main(program, main, failure_code):
    """Runs `main` and turns every failure into one line and the program's failure code."""
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(failure_code))
    try:
        main()
        for note in _notes:  # after a success only: a failure keeps to its one line
            print(f"{program}: {note}", file=sys.stderr)
    except ConversionError as error:
        print(f"{program}: {error}", file=sys.stderr)
        sys.exit(failure_code)
    except SystemExit:
        raise
    except BaseException as error:  # a failure of ours must not look like success either
        first = str(error).splitlines()[0] if str(error) else type(error).__name__
        print(f"{program}: unexpected failure: {first}", file=sys.stderr)
        sys.exit(failure_code)


def check_source(path, extensions=None):
    """Fails unless `path` is a non-empty readable file (with one of `extensions`)."""
    source = Path(path)
    if not source.is_file():
        fail(f"cannot read {path}: no such file")
    if not os.access(source, os.R_OK):
        fail(f"cannot read {path}: permission denied")
    if source.stat().st_size == 0:
        fail(f"{path} is empty")
    if extensions and source.suffix.lower() not in extensions:
        fail(f"{path} is not a {' or '.join(e[1:].upper() for e in extensions)} file")
    if source.suffix.lower() == ".dxf" and not _dxf_is_complete(source):
        fail(f"{path} is cut short: it does not end as a DXF file ends")
    if not _dwg_is_complete(source):
        fail(f"{path} is cut short: its sections reach past the end of the file")
    if source.suffix.lower() == ".dxf" and _text_dxf_holds_nul(source):
        fail(f"{path} is damaged: it holds NUL bytes, which a DXF text file never does")
    return source


def _text_dxf_holds_nul(path):
    """Whether a DXF text file holds a NUL byte before its end. The readers skip a section
    whose name has NULs after it, and take what is left for the whole drawing."""
    with open(path, "rb") as data:
        head = data.read(22)
        if head.startswith(b"AutoCAD Binary DXF") or head[:2] == b"AC" and head[2:6].isdigit():
            return False  # binary files have NULs by design
        data.seek(0)
        offset = 0
        while chunk := data.read(1 << 20):
            found = chunk.find(b"\0")
            if found >= 0:
                # Some writers pad the end of the file with NULs, which is harmless.
                data.seek(offset + found)
                return bool(data.read().rstrip(b"\0\x1a \t\r\n"))
            offset += len(chunk)
    return False


def _dxf_is_complete(path):
    """Whether a DXF file reaches its end marker. The readers take a file that was cut off
    as a smaller drawing, so the end is looked for before they are asked."""
    with open(path, "rb") as data:
        head = data.read(22)
        if head[:2] == b"AC" and head[2:6].isdigit():
            return True  # a DWG under a DXF name; its reader judges it
        data.seek(max(0, path.stat().st_size - 64))
        tail = data.read()
    if head.startswith(b"AutoCAD Binary DXF"):
        return tail.endswith(b"EOF\x00")
    lines = tail.rstrip(b" \t\r\n\x00\x1a").splitlines()
    return bool(lines) and lines[-1].strip() == b"EOF"


def _dwg_is_complete(path):
    """Whether the sections that a DWG file's header locates lie within the file. The DWG
    engine spins for minutes over a file that was cut off, so the header is asked first.
    Files of other types, and DWG of 2007 whose header is encoded otherwise, pass."""
    size = path.stat().st_size
    with open(path, "rb") as data:
        head = data.read(0x80 + 0x6C)
    release = head[:6]
    if release in (b"AC1012", b"AC1014", b"AC1015"):
        if len(head) < 0x19:
            return False
        (count,) = struct.unpack_from("<I", head, 0x15)
        if count > 16 or len(head) < 0x19 + 9 * count:
            return False
        for at in range(count):
            _, seeker, length = struct.unpack_from("<BII", head, 0x19 + 9 * at)
            if seeker + length > size:
                return False
        return True
    if release in (b"AC1018", b"AC1024", b"AC1027", b"AC1032"):
        if len(head) < 0x80 + 0x6C:
            return False
        # The file header is kept scrambled by a fixed sequence of bytes.
        seed = 1
        plain = bytearray()
        for byte in head[0x80 : 0x80 + 0x6C]:
            seed = (seed * 0x343FD + 0x269EC3) & 0xFFFFFFFF
            plain.append(byte ^ ((seed >> 16) & 0xFF))
        if not plain.startswith(b"AcFssFcAJMB"):
            return False
        # A copy of the header closes the file; the page map lies before it.
        (second_header,) = struct.unpack_from("<Q", plain, 0x34)
        (page_map,) = struct.unpack_from("<Q", plain, 0x54)
        return max(second_header + 0x6C, page_map + 0x100) <= size
    return True


def check_target_folder(path):
    """Fails unless the folder that is to hold `path` exists and can be written."""
    folder = Path(path).parent
    if not folder.is_dir():
        fail(f"the output folder {folder} does not exist")
    if not os.access(folder, os.W_OK | os.X_OK):
        fail(f"the output folder {folder} cannot be written")
    return Path(path)


_runtime_folder = None


def draw_off_screen():
    """The drawing converters draw without a window, whatever platform the program that
    started them uses: a display adds nothing to a page, costs a connection per converter
    and, where it is gone or has no room for another client, would end the conversion.
    Called before the drawing engine is loaded."""
    os.environ["QT_QPA_PLATFORM"] = "offscreen"


def runtime_folder():
    """The user's private runtime folder, made on first use. The slot gate and the viewer
    link of the platform layer find the same folder."""
    global _runtime_folder
    if _runtime_folder is None:
        _runtime_folder = _make_runtime_folder()
    return _runtime_folder


def _make_runtime_folder():
    base = os.environ.get("XDG_RUNTIME_DIR")
    if base and os.path.isdir(base):
        folder = Path(base) / "plotwise"
    else:
        folder = Path(os.environ.get("TMPDIR") or "/tmp") / f"plotwise-{os.getuid()}"
    folder.mkdir(mode=0o700, exist_ok=True)
    info = folder.stat()
    if info.st_uid != os.getuid() or info.st_mode & 0o077:
        fail(f"the runtime folder {folder} is not private to this user")
    return folder


class Scratch:
    """A private scratch folder for intermediate files, removed when the run ends. Folders
    of runs that were killed are removed by the next run."""

    def __enter__(self):
        folder = runtime_folder()
        for stale in folder.glob("convert-*-*"):
            owner = stale.name.split("-")[1]
            if owner.isdigit() and not Path(f"/proc/{owner}").exists():
                shutil.rmtree(stale, ignore_errors=True)
        self.path = Path(tempfile.mkdtemp(prefix=f"convert-{os.getpid()}-", dir=folder))
        return self.path

    def __exit__(self, *_):
        shutil.rmtree(self.path, ignore_errors=True)


_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # A converter that is killed must not leave its engine running.
    _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)


# Engines can loop for ever on some damaged files; no sound drawing takes this long.
ENGINE_TIME_LIMIT = float(os.environ.get("PLOTWISE_ENGINE_TIME_LIMIT", 300))


def forget_process_state():
    """Takes what this module read from its process afresh. A job of the warm engine service
    runs in a process forked from the loaded service, with the converter's own environment."""
    global NODE, ENGINE_TIME_LIMIT, _runtime_folder
    NODE = shutil.which("node") or "/usr/bin/node"
    ENGINE_TIME_LIMIT = float(os.environ.get("PLOTWISE_ENGINE_TIME_LIMIT", 300))
    _runtime_folder = None
    _notes.clear()


def run_engine(arguments, what, env=None, stdout=None, speaks_for_itself=False, time_limit=None):
    """Runs an engine to its end. Its last line on standard error becomes the failure text,
    after `what` unless the engine is one of ours and words its failures for the user."""
    time_limit = ENGINE_TIME_LIMIT if time_limit is None else min(time_limit, ENGINE_TIME_LIMIT)
    try:
        completed = subprocess.run(
            [str(a) for a in arguments],
            stdin=subprocess.DEVNULL,
            stdout=stdout if stdout is not None else subprocess.DEVNULL,
            stderr=subprocess.PIPE,
            preexec_fn=_die_with_parent,
            env=env,
            check=False,
            timeout=time_limit,
        )
    except subprocess.TimeoutExpired:
        fail(f"{what} did not finish within {time_limit:.0f} seconds; the file may be damaged")
    except OSError as error:
        fail(f"cannot start the engine for {what}: {error.strerror}")
    return _engine_result(completed, what, speaks_for_itself)


_NODE_REPORT_TAIL = re.compile(r"^(\s+at \S|Node\.js v\d)")


def _engine_result(completed, what, speaks_for_itself):
    lines = [line for line in completed.stderr.decode("utf-8", "replace").splitlines() if line.strip()]
    if any("heap out of memory" in line for line in lines):
        fail(f"{what} needs more memory than the engine may take; the file may be damaged")
    _notes.extend(line[len("note: "):] for line in lines if line.startswith("note: "))
    if completed.returncode != 0:
        # Node ends the report of an uncaught error with its stack and its own version:
        # what went wrong is the line before them.
        told = [line for line in lines if not _NODE_REPORT_TAIL.match(line)]
        detail = told[-1].strip() if told else f"exit code {completed.returncode}"
        fail(detail if speaks_for_itself and lines else f"{what} failed: {detail}")
    return completed


# The node engine's bounds grow with the drawing it reads (its first argument): a sound
# drawing of a few megabytes takes seconds and a few hundred megabytes, while a damaged one
# can send it round in circles or let it grow until the machine runs short.
NODE_SECONDS_BASE, NODE_SECONDS_PER_MB = 120, 40
NODE_HEAP_MB_LEAST, NODE_HEAP_MB_PER_MB = 1024, 300

# A node engine of the warm engine service that is handed to this job, with its engine
# loaded and the least heap bound, serving one job after another: (pid, job pipe, error
# pipe, result pipe).
pooled_node = None


def run_node(script, *arguments, what, then=None):
    """Runs a node engine to its end. `then`, when given, reads what the engine wrote and
    its result is returned: a node engine of the service lets it start once the target is
    written, while the engine still reads it back for its check, but what it returns or
    raises counts only once the engine has succeeded."""
    global pooled_node
    source = Path(arguments[0]) if arguments else None
    megabytes = source.stat().st_size / 1e6 if source is not None and source.is_file() else 0
    heap = max(NODE_HEAP_MB_LEAST, round(NODE_HEAP_MB_PER_MB * megabytes))
    time_limit = NODE_SECONDS_BASE + NODE_SECONDS_PER_MB * megabytes
    if pooled_node is not None and script == "cadio.mjs" and heap == NODE_HEAP_MB_LEAST:
        node, pooled_node = pooled_node, None
        early = []
        completed = _run_pooled(node, [str(a) for a in arguments], what, time_limit,
                                then and (lambda: early.append(_outcome(then))))
        if not then:
            return completed
        value, error = early[0] if early else _outcome(then)
        if error is not None:
            raise error
        return value
    completed = run_engine(
        [NODE, f"--max-old-space-size={heap}", ENGINES / script, *arguments],
        what,
        speaks_for_itself=True,
        time_limit=time_limit,
    )
    return then() if then else completed


def _outcome(step):
    """What `step` returns, or the failure it raises, as (value, error)."""
    try:
        return step(), None
    except Exception as error:  # noqa: BLE001 - raised later, if the engine succeeds
        return None, error


def _run_pooled(node, arguments, what, time_limit, when_written=None):
    """Runs a job in a node engine of the service as `run_engine` runs one in a new process.
    The engine answers with the job's identifier; an answer without it belongs to a job
    whose converter went away before reading it. Before its answer the engine may say that
    its target is written, and `when_written` runs then, while another thread takes the
    answer and hands the engine back at once, so that the next job need not wait for this
    one's reading."""
    import json
    import secrets
    import selectors
    import threading
    import time

    pid, job, errors, results = node
    identifier = f"{os.getpid()}-{secrets.token_hex(8)}"
    line = json.dumps({"id": identifier, "cwd": os.getcwd(), "argv": arguments}) + "\n"
    try:
        os.write(job, line.encode("utf-8"))
    except OSError:
        pass  # the engine is gone: its missing answer tells below
    time_limit = min(time_limit, ENGINE_TIME_LIMIT)
    deadline = time.monotonic() + time_limit
    # Set once the target is written or the engine has nothing more to say.
    written_or_over = threading.Event()
    heard = {"written": False, "answer": None, "timed_out": False}

    def collect():
        received = bytearray()
        try:
            with selectors.DefaultSelector() as selector:
                selector.register(results, selectors.EVENT_READ)
                while heard["answer"] is None:
                    left = deadline - time.monotonic()
                    if left <= 0:
                        with contextlib.suppress(ProcessLookupError):
                            os.kill(pid, signal.SIGKILL)
                        heard["timed_out"] = True
                        return
                    if not selector.select(left):
                        continue
                    chunk = os.read(results, 65536)
                    if not chunk:
                        return  # the engine ended without answering
                    received += chunk
                    while b"\n" in received and heard["answer"] is None:
                        text, _, rest = bytes(received).partition(b"\n")
                        received = bytearray(rest)
                        with contextlib.suppress(ValueError):
                            candidate = json.loads(text)
                            if not isinstance(candidate, dict) or candidate.get("id") != identifier:
                                continue
                            if candidate.get("written") is True:
                                heard["written"] = True
                                written_or_over.set()
                            else:
                                heard["answer"] = candidate
            # The engine serves the next job only once this one has its answer: they share
            # the pipe.
            with contextlib.suppress(OSError):
                os.write(job, f"done {identifier}\n".encode("ascii"))
        finally:
            written_or_over.set()

    collector = threading.Thread(target=collect, name="engine answer", daemon=True)
    collector.start()
    written_or_over.wait()
    if heard["written"] and when_written is not None:
        when_written()
    collector.join()
    if heard["timed_out"]:
        fail(f"{what} did not finish within {time_limit:.0f} seconds; the file may be damaged")
    answer = heard["answer"]
    os.close(job)
    os.close(results)
    if answer is None:
        # What an engine that ended prints, as "heap out of memory", is on its error pipe.
        printed = bytearray()
        with contextlib.suppress(OSError):
            os.set_blocking(errors, True)
            while chunk := os.read(errors, 65536):
                printed += chunk
        os.close(errors)
        return _engine_result(subprocess.CompletedProcess([NODE, "cadio.mjs"], -signal.SIGKILL, None, bytes(printed)), what, True)
    os.close(errors)
    stderr = str(answer.get("stderr", "")).encode("utf-8")
    code = answer.get("code") if isinstance(answer.get("code"), int) else 1
    return _engine_result(subprocess.CompletedProcess([NODE, "cadio.mjs"], code, None, stderr), what, True)


def require_output(path, what):
    """An engine that exits cleanly but writes nothing has failed all the same."""
    target = Path(path)
    if not target.is_file() or target.stat().st_size == 0:
        fail(f"{what} produced no output")
    return target


def publish(source, target):
    """Moves a finished file to `target` in one step: before it, `target` does not exist."""
    source, target = Path(source), Path(target)
    check_target_folder(target)
    try:
        os.replace(source, target)
        return
    except OSError as error:
        if error.errno != 18:  # EXDEV: the scratch folder lies on another file system
            fail(f"cannot write {target}: {error.strerror}")
    partial = None
    try:
        with tempfile.NamedTemporaryFile(dir=target.parent, prefix=f".{target.name}.", delete=False) as out:
            partial = Path(out.name)
            with open(source, "rb") as data:
                shutil.copyfileobj(data, out, 1 << 20)
        os.chmod(partial, 0o666 & ~_umask())
        os.replace(partial, target)
    except OSError as error:
        if partial is not None:
            partial.unlink(missing_ok=True)
        fail(f"cannot write {target}: {error.strerror}")


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def write_progress(path, lines):
    """Replaces a progress file at once, so that a reader never sees half of it."""
    if not path:
        return
    target = Path(path)
    try:
        with tempfile.NamedTemporaryFile("w", dir=target.parent, prefix=f".{target.name}.", delete=False) as out:
            out.write("".join(f"{line}\n" for line in lines))
        os.replace(out.name, target)
    except OSError:
        pass  # progress is a courtesy: the exit code still tells the result
