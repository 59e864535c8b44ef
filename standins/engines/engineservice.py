"""The warm engine service: the converters' engines loaded once per user and kept loaded.

usage: engineservice <socket path> <readiness descriptor>

The slot gate starts it on demand, the first time a converter wants its engine, and hands
it each later job over a local socket in the user's private runtime folder. It serves only
processes of its own user. Every job runs in a child forked from the loaded service, so the
child starts with Python, ezdxf, Qt and the fonts already in memory, and runs the engine
script exactly as a converter started on its own does: same command line, working folder,
environment, standard streams, progress files and exit code. A crash, a leak or a hang
stays within its child; when the converter that asked for a job goes away, the job's
process group is killed. The service ends after a time without jobs.

Protocol. The converter sends one request: "PWJ1", the length of the rest as 4 bytes in
network order, then NUL-terminated strings: the engine script, the working folder, the
number of arguments and the arguments, the number of environment entries and the entries.
The same message carries its standard input, output and error and its engine slot as
descriptors. The service answers "started <pid> <failure code>\\n" once the job runs, or
"refused <reason>\\n"; later "exit <code>\\n" or "signal <number>\\n" when it ends. While it
runs the converter may send "signal <number>\\n" to pass a signal it received on to the job.
"""

import array
import contextlib
import ctypes
import gc
import importlib
import io
import os
import runpy
import selectors
import signal
import socket
import struct
import sys
import tempfile
import time
import traceback
from pathlib import Path

ENGINES = Path(__file__).resolve().parent
# Engine scripts that run as converters, each taking an engine slot. The page viewer is not
# among them: it draws for a person and stays a process of its own.
CONVERTERS = ("sheetpress", "verwright", "plotweaver", "tracewright", "mudraw")
MAGIC = b"PWJ1"
MAX_REQUEST = 4 << 20
DESCRIPTORS = 4  # standard input, output, error and the engine slot
REQUEST_TIME_LIMIT = 10.0
# Node engines with the DWG engine loaded, for jobs that read or write DWG. Loading it takes
# longer than most conversions, so an engine serves one job after another: it is handed to
# one job at a time and comes back once that job's conversion is done. Two wait ahead of the
# jobs; more are started while all are taken, up to a bound that keeps their memory within
# that of the converters that would load the engine themselves. Those beyond the two end
# once the service has been without jobs for a while.
WAITING_NODES = 2
NODE_IDLE_TRIM = 10.0
NODE_JOBS_BEFORE_RETIRING = 100
NODE_ANSWER_GRACE = 0.05


def node_limit():
    return max(WAITING_NODES, (os.cpu_count() or 1) // 2)


def idle_limit():
    try:
        return max(1.0, float(os.environ.get("PLOTWISE_WARM_ENGINES_IDLE", 120)))
    except ValueError:
        return 120.0


def log(text):
    print(f"engineservice: {text}", file=sys.stderr, flush=True)


IMPORTED_DEFAULTS = {}
_libc = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1


# --- Loading the engines ------------------------------------------------------------------


def load_engines():
    """Imports every converter's modules and warms what each run would otherwise load anew:
    Qt's application and font database, ezdxf's font cache and code pages."""
    sys.path.insert(0, str(ENGINES))
    before = dict(os.environ)
    with contextlib.redirect_stdout(io.StringIO()):
        modules = {name: importlib.import_module(name) for name in CONVERTERS}
    # What the modules set for themselves as they loaded; each job's environment gets it too.
    IMPORTED_DEFAULTS.update({key: value for key, value in os.environ.items() if key not in before})
    from PyQt5 import QtWidgets

    # The same application a converter makes on its own, made before any job is forked.
    modules["sheetpress"]._application = QtWidgets.QApplication(["sheetpress"])
    _warm_fonts(modules)
    return modules


def _warm_fonts(modules):
    """Draws a small drawing with Latin and Chinese text in the usual styles, so that the
    font files, their glyph tables and the code page tables are loaded before any job."""
    import ezdxf

    drawing, sheetpress = modules["sheetpress"].drawing, modules["sheetpress"]
    doc = ezdxf.new("R2018", setup=True)
    space = doc.modelspace()
    space.add_line((0, 0), (100, 50))
    for number, style in enumerate(["Standard", "OpenSans", "LiberationSerif", "OpenSansCondensed-Light"]):
        if style in doc.styles:
            space.add_text("Plotwise 0123 ÄÖÜ 平面图 标注 墙体", height=2.5, dxfattribs={"style": style, "insert": (0, 10 * number)})
    space.add_mtext("一层平面图\\PPlan {\\fSimSun|b0|i0;宋体} ±°∅", dxfattribs={"char_height": 2.5, "insert": (0, 60)})
    space.add_linear_dim(base=(0, -10), p1=(0, 0), p2=(100, 0)).render()
    for encoding in ("gbk", "cp1252", "cp936", "big5", "shift_jis", "cp1251", "utf-8"):
        "平面图".encode(encoding, "replace").decode(encoding, "replace")
    with tempfile.TemporaryDirectory() as folder:
        sheetpress.write_pdf(doc, drawing.Look(), None, Path(folder) / "warm.pdf")


def thread_count():
    try:
        return len(os.listdir("/proc/self/task"))
    except OSError:
        return 1


# --- One job, in its child ----------------------------------------------------------------


class Request:
    def __init__(self, script, cwd, arguments, environment):
        self.script, self.cwd, self.arguments, self.environment = script, cwd, arguments, environment


def parse_request(payload):
    """The request's strings, or raises ValueError."""
    fields = payload.split(b"\0")
    if fields[-1] != b"":
        raise ValueError("unterminated request")
    fields = [os.fsdecode(field) for field in fields[:-1]]
    script, cwd = fields[0], fields[1]
    count = int(fields[2])
    arguments = fields[3 : 3 + count]
    rest = fields[3 + count :]
    if len(arguments) != count or not rest or int(rest[0]) != len(rest) - 1:
        raise ValueError("malformed request")
    environment = {}
    for entry in rest[1:]:
        key, separator, value = entry.partition("=")
        if separator and key:
            environment[key] = value
    return Request(script, cwd, arguments, environment)


def engine_name(script):
    """The converter that `script` names, or None when it is none of ours."""
    path = Path(script)
    if path.suffix != ".py" or path.stem not in CONVERTERS:
        return None
    try:
        return path.stem if path.resolve().parent == ENGINES else None
    except OSError:
        return None


def run_job(request, descriptors, service_descriptors, node):
    """In the forked child: becomes the converter the request describes. Never returns."""
    code = 1
    try:
        os.setpgid(0, 0)
        _libc.prctl(_PR_SET_PDEATHSIG, signal.SIGKILL)  # the job ends with its service
        if os.getppid() == 1:
            os._exit(1)
        for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP, signal.SIGPIPE, signal.SIGCHLD):
            signal.signal(number, signal.SIG_DFL)
        signal.signal(signal.SIGINT, signal.default_int_handler)
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)  # as Python itself sets it at start
        for descriptor in service_descriptors:
            with contextlib.suppress(OSError):
                os.close(descriptor)
        for target, descriptor in enumerate(descriptors[:3]):
            os.dup2(descriptor, target)
            os.close(descriptor)
        os.chdir(request.cwd)
        os.environ.clear()
        os.environ.update(request.environment)
        for key, value in IMPORTED_DEFAULTS.items():
            os.environ.setdefault(key, value)
        import converter

        converter.forget_process_state()
        converter.pooled_node = node
        sys.argv = [request.script, *request.arguments]
        code = _run_script(request.script)
    except SystemExit as ended:
        code = _exit_code(ended)
    except BaseException:  # noqa: BLE001 - as the interpreter would report it
        traceback.print_exc()
        code = 1
    finally:
        for stream in (sys.stdout, sys.stderr):
            with contextlib.suppress(Exception):
                stream.flush()
        os._exit(code)


def _run_script(script):
    try:
        runpy.run_path(script, run_name="__main__")
    except SystemExit as ended:
        return _exit_code(ended)
    return 0


def _exit_code(ended):
    if ended.code is None:
        return 0
    if isinstance(ended.code, int):
        return ended.code & 0xFF
    print(ended.code, file=sys.stderr)
    return 1


# --- The service ---------------------------------------------------------------------------


class NodeEngine:
    """A node engine that serves jobs one after another. A job's converter writes its job to
    the engine's standard input and reads the result; the engine's own word on descriptor 4
    tells the service when it has taken a job and when it is done with it."""

    FREE, HANDED, BUSY, CHECKING = "free", "handed", "busy", "checking"

    def __init__(self):
        import converter

        job_read, self.job = os.pipe()
        self.errors, errors_write = os.pipe()
        self.results, results_write = os.pipe()
        self.state_pipe, state_write = os.pipe()
        null = os.open(os.devnull, os.O_WRONLY)
        try:
            actions = [(os.POSIX_SPAWN_DUP2, job_read, 0), (os.POSIX_SPAWN_DUP2, null, 1),
                       (os.POSIX_SPAWN_DUP2, errors_write, 2), (os.POSIX_SPAWN_DUP2, results_write, 3),
                       (os.POSIX_SPAWN_DUP2, state_write, 4)]
            heap = f"--max-old-space-size={converter.NODE_HEAP_MB_LEAST}"
            command = [converter.NODE, heap, str(ENGINES / "cadio.mjs"), "--serve-jobs",
                       str(NODE_JOBS_BEFORE_RETIRING)]
            self.pid = os.posix_spawn(command[0], command, os.environ, file_actions=actions)
        finally:
            for descriptor in (job_read, errors_write, results_write, state_write, null):
                os.close(descriptor)
        for descriptor in (self.errors, self.state_pipe):
            os.set_blocking(descriptor, False)
        self.pidfd = os.pidfd_open(self.pid)
        self.state = self.FREE
        self.holder = None  # the connection whose job holds the engine
        self.freed_at = 0.0  # when it last finished a job: never, for a new one
        self.said = b""

    def descriptors(self):
        """The service's own descriptors of this engine that are open."""
        return [d for d in (self.pidfd, self.job, self.errors, self.results, self.state_pipe) if d is not None]

    def handed_over(self):
        """What the job's child takes: the means to send a job, read its result and errors,
        and to end the engine when the job runs out of time."""
        return (self.pid, self.job, self.errors, self.results)

    def read_state(self):
        """The engine's lines that have arrived: "busy", "idle" or "pong"."""
        lines = []
        while self.state_pipe is not None:  # None once the engine has been reaped
            try:
                chunk = os.read(self.state_pipe, 4096)
            except BlockingIOError:
                break
            if not chunk:
                break
            self.said += chunk
        while b"\n" in self.said:
            line, _, self.said = self.said.partition(b"\n")
            lines.append(line.decode("ascii", "replace"))
        return lines

    def drain_errors(self):
        # Between jobs nobody reads what the engine printed on its own; a full pipe would
        # stop it.
        with contextlib.suppress(BlockingIOError, OSError):
            while os.read(self.errors, 65536):
                pass

    def close_pipes(self):
        # Closed numbers are forgotten at once: the next descriptor opened may reuse them.
        for name in ("job", "errors", "results", "state_pipe"):
            descriptor = getattr(self, name)
            if descriptor is not None:
                with contextlib.suppress(OSError):
                    os.close(descriptor)
            setattr(self, name, None)

    def kill(self):
        if self.pidfd is not None:
            with contextlib.suppress(ProcessLookupError, OSError):
                signal.pidfd_send_signal(self.pidfd, signal.SIGKILL)


class Connection:
    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""
        self.descriptors = []
        self.accepted_at = time.monotonic()
        self.pid = None
        self.pidfd = None
        self.node = None


class Service:
    def __init__(self, socket_path, modules):
        self.path = Path(socket_path)
        self.modules = modules
        self.selector = selectors.DefaultSelector()
        self.connections = set()
        self.listener = None
        self.inode = None
        self.nodes = []  # every node engine that runs

    def listen(self):
        with contextlib.suppress(FileNotFoundError):
            self.path.unlink()  # the caller holds the start lock: a socket here is dead
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        previous = os.umask(0o177)
        try:
            listener.bind(str(self.path))
        finally:
            os.umask(previous)
        listener.listen(64)
        listener.setblocking(False)
        self.inode = self.path.stat().st_ino
        self.listener = listener
        self.selector.register(listener, selectors.EVENT_READ, self.accept)
        self.prestart_nodes()

    def free_nodes(self):
        return [node for node in self.nodes if node.state == NodeEngine.FREE]

    def prestart_nodes(self):
        while len(self.free_nodes()) < WAITING_NODES and len(self.nodes) < node_limit():
            if not self.start_node():
                return

    def start_node(self):
        try:
            node = NodeEngine()
        except OSError as error:
            log(f"cannot start a node engine: {error}")
            return None
        self.nodes.append(node)
        self.selector.register(node.pidfd, selectors.EVENT_READ, lambda _, n=node: self.node_ended(n))
        self.selector.register(node.state_pipe, selectors.EVENT_READ, lambda _, n=node: self.node_said(n))
        return node

    def take_node(self, connection):
        """A node engine for the job of `connection`: a free one, the one freed last first
        (its code is the most used), else a new one while the bound allows; None when all
        are taken, and the job starts its own."""
        free = self.free_nodes()
        if free:
            node = max(free, key=lambda candidate: candidate.freed_at)
        else:
            node = self.start_node() if len(self.nodes) < node_limit() else None
        if node is not None:
            node.state, node.holder = NodeEngine.HANDED, connection
        return node

    def node_said(self, node):
        for line in node.read_state():
            if line == "busy" and node.state == NodeEngine.CHECKING:
                # The job of a converter that is gone had reached it: it must not run on.
                node.kill()
            elif line == "busy":
                node.state = NodeEngine.BUSY
            elif line in ("idle", "pong") and node.state in (NodeEngine.BUSY, NodeEngine.CHECKING):
                node.drain_errors()
                node.state, node.holder, node.freed_at = NodeEngine.FREE, None, time.monotonic()

    def release_node(self, connection):
        """The job of `connection` has ended: its node engine comes back once it is sure to
        hold nothing of that job, and ends where it is still at work for it."""
        node, connection.node = connection.node, None
        if node is None or node.holder is not connection or node not in self.nodes:
            return
        self.node_said(node)  # what it said before the job ended
        if node.state == NodeEngine.BUSY:
            # A job that ended on its own had its answer, which the engine sends just before
            # it says "idle": a moment's wait tells that from a job that ended during its
            # conversion.
            with selectors.DefaultSelector() as waiting:
                waiting.register(node.state_pipe, selectors.EVENT_READ)
                waiting.select(NODE_ANSWER_GRACE)
            self.node_said(node)
        if node.state == NodeEngine.BUSY:
            node.kill()
        elif node.state == NodeEngine.HANDED:
            # The job may have written to it just before it ended: the engine answers in order.
            node.state = NodeEngine.CHECKING
            try:
                os.write(node.job, b"ping\n")
            except OSError:
                node.kill()

    def node_ended(self, node):
        self.selector.unregister(node.pidfd)
        self.selector.unregister(node.state_pipe)
        os.waitpid(node.pid, 0)
        os.close(node.pidfd)
        node.pidfd = None
        node.close_pipes()
        self.nodes.remove(node)
        if node.holder is not None:
            node.holder.node = None
        self.prestart_nodes()

    def trim_nodes(self):
        free = sorted(self.free_nodes(), key=lambda node: node.freed_at)
        for node in free[: max(0, len(free) - WAITING_NODES)]:
            node.kill()

    def serve(self):
        idle_since = time.monotonic()
        while True:
            busy = bool(self.connections)
            if busy:
                idle_since = time.monotonic()
            timeout = REQUEST_TIME_LIMIT if busy else max(0.0, idle_since + idle_limit() - time.monotonic())
            extra_nodes = len(self.free_nodes()) > WAITING_NODES
            if extra_nodes and not busy:
                timeout = min(timeout, max(0.0, idle_since + NODE_IDLE_TRIM - time.monotonic()))
            events = self.selector.select(timeout)
            for key, _ in events:
                key.data(key.fileobj)
            self.drop_stalled_requests()
            if not self.connections and time.monotonic() - idle_since >= NODE_IDLE_TRIM:
                self.trim_nodes()
            if not self.connections and time.monotonic() - idle_since >= idle_limit():
                self.close()
                return

    def close(self):
        """Stops taking jobs: the socket goes first, so a converter that comes now starts a
        new service instead of reaching this one."""
        with contextlib.suppress(OSError):
            if self.path.stat().st_ino == self.inode:
                self.path.unlink()
        self.selector.unregister(self.listener)
        self.listener.close()
        for node in self.nodes:
            node.kill()

    def accept(self, listener):
        try:
            sock, _ = listener.accept()
        except (BlockingIOError, InterruptedError):
            return
        credentials = sock.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        _, uid, _ = struct.unpack("3i", credentials)
        if uid != os.getuid():
            log(f"refused a peer of user {uid}")
            sock.close()
            return
        sock.setblocking(False)
        connection = Connection(sock)
        self.connections.add(connection)
        self.selector.register(sock, selectors.EVENT_READ, lambda _, c=connection: self.readable(c))

    def readable(self, connection):
        if connection.pid is None:
            self.read_request(connection)
        else:
            self.read_while_running(connection)

    def read_request(self, connection):
        try:
            data, ancillary, _, _ = connection.sock.recvmsg(65536, socket.CMSG_SPACE(DESCRIPTORS * 4))
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data, ancillary = b"", []
        for level, kind, payload in ancillary:
            if level == socket.SOL_SOCKET and kind == socket.SCM_RIGHTS:
                received = array.array("i")
                received.frombytes(payload[: len(payload) - len(payload) % received.itemsize])
                for descriptor in received:
                    os.set_inheritable(descriptor, False)  # no engine started later holds them
                connection.descriptors.extend(received)
        if not data:
            self.finish(connection)
            return
        connection.buffer += data
        if len(connection.buffer) < 8:
            return
        if connection.buffer[:4] != MAGIC:
            self.refuse(connection, "not a job request")
            return
        (length,) = struct.unpack("!I", connection.buffer[4:8])
        if length > MAX_REQUEST:
            self.refuse(connection, "request too large")
            return
        if len(connection.buffer) < 8 + length:
            return
        try:
            request = parse_request(connection.buffer[8 : 8 + length])
        except (ValueError, IndexError):
            self.refuse(connection, "malformed request")
            return
        name = engine_name(request.script)
        if name is None:
            self.refuse(connection, f"{request.script} is not an engine of this service")
            return
        if len(connection.descriptors) != DESCRIPTORS:
            self.refuse(connection, "the request carries no standard streams")
            return
        self.start(connection, request, name)

    def start(self, connection, request, name):
        for stream in (sys.stdout, sys.stderr):
            stream.flush()
        if thread_count() != 1:
            # Forking a process with other threads could hand the child a held lock.
            self.refuse(connection, "the service is not single-threaded")
            return
        service_descriptors = [self.listener.fileno(), self.selector.fileno()]
        service_descriptors += [c.sock.fileno() for c in self.connections]
        service_descriptors += [c.pidfd for c in self.connections if c.pidfd is not None]
        service_descriptors += [d for c in self.connections if c is not connection for d in c.descriptors]
        node = None
        if any(argument.lower().endswith(".dwg") for argument in request.arguments):
            node = self.take_node(connection)
        for other in self.nodes:
            if other is not node:
                service_descriptors += other.descriptors()
        if node is not None:
            service_descriptors += [node.pidfd, node.state_pipe]
        pid = os.fork()
        if pid == 0:
            run_job(request, connection.descriptors, service_descriptors, node and node.handed_over())
        self.close_descriptors(connection)
        if node is not None:
            connection.node = node
            self.prestart_nodes()
        connection.pid = pid
        connection.buffer = b""
        connection.pidfd = os.pidfd_open(pid)
        self.selector.register(connection.pidfd, selectors.EVENT_READ, lambda _, c=connection: self.job_ended(c))
        failure = getattr(self.modules[name], "FAILED", 1)
        self.send(connection, f"started {pid} {failure}\n")

    def read_while_running(self, connection):
        try:
            data = connection.sock.recv(4096)
        except (BlockingIOError, InterruptedError):
            return
        except OSError:
            data = b""
        if not data:
            # The converter is gone: so is its job, with every engine it started.
            self.kill_job(connection)
            self.selector.unregister(connection.sock)
            connection.sock.close()
            connection.sock = None
            return
        connection.buffer += data
        while b"\n" in connection.buffer:
            line, _, connection.buffer = connection.buffer.partition(b"\n")
            word, _, number = line.decode("ascii", "replace").partition(" ")
            if word == "signal" and number.isdigit() and int(number) in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
                with contextlib.suppress(ProcessLookupError):
                    os.kill(connection.pid, int(number))

    def kill_job(self, connection, node_too=True):
        # The job's leader is not reaped before its pidfd has been read, so its group id
        # still names this job's processes only.
        with contextlib.suppress(ProcessLookupError, PermissionError):
            os.killpg(connection.pid, signal.SIGKILL)
        node = connection.node
        if node_too and node is not None and node.holder is connection:
            self.node_said(node)
            if node.state == NodeEngine.BUSY:
                node.kill()

    def job_ended(self, connection):
        self.kill_job(connection, node_too=False)  # whatever the job left running ends with it
        self.release_node(connection)
        _, status = os.waitpid(connection.pid, 0)
        if os.WIFSIGNALED(status):
            self.send(connection, f"signal {os.WTERMSIG(status)}\n")
        else:
            self.send(connection, f"exit {os.WEXITSTATUS(status)}\n")
        self.finish(connection)

    def send(self, connection, text):
        if connection.sock is None:
            return
        try:
            connection.sock.setblocking(True)
            connection.sock.sendall(text.encode("ascii"))
            connection.sock.setblocking(False)
        except OSError:
            pass  # the converter is gone; its end is handled when its socket reads empty

    def refuse(self, connection, reason):
        log(f"refused a job: {reason}")
        self.send(connection, f"refused {reason}\n")
        self.finish(connection)

    def close_descriptors(self, connection):
        for descriptor in connection.descriptors:
            with contextlib.suppress(OSError):
                os.close(descriptor)
        connection.descriptors = []

    def finish(self, connection):
        if connection.pid is not None and connection.pidfd is not None:
            with contextlib.suppress(KeyError, ValueError):
                self.selector.unregister(connection.pidfd)
            os.close(connection.pidfd)
            connection.pidfd = None
        if connection.sock is not None:
            with contextlib.suppress(KeyError, ValueError):
                self.selector.unregister(connection.sock)
            connection.sock.close()
            connection.sock = None
        self.close_descriptors(connection)
        self.connections.discard(connection)

    def drop_stalled_requests(self):
        now = time.monotonic()
        for connection in list(self.connections):
            if connection.pid is None and now - connection.accepted_at > REQUEST_TIME_LIMIT:
                self.refuse(connection, "the request did not arrive in time")


def main():
    if len(sys.argv) != 3:
        log("usage: engineservice <socket path> <readiness descriptor>")
        return 2
    socket_path, ready = sys.argv[1], int(sys.argv[2])
    os.set_inheritable(ready, False)
    # The service outlives the converter that started it: it must neither hold that
    # converter's folder nor need it, since the user may remove it. Each job goes to its
    # own converter's folder.
    os.chdir("/")
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    signal.signal(signal.SIGHUP, signal.SIG_IGN)
    # Pages come out the same on every Qt platform, but a display's platform starts a thread
    # to read its events, and a process with threads must not be forked.
    os.environ["QT_QPA_PLATFORM"] = "offscreen"
    try:
        modules = load_engines()
    except Exception:  # noqa: BLE001 - without engines there is no service; converters run cold
        log("cannot load the engines:\n" + traceback.format_exc())
        return 1
    if thread_count() != 1:
        log(f"the loaded engines run {thread_count()} threads; jobs cannot be forked safely")
        return 1
    service = Service(socket_path, modules)
    service.listen()
    gc.collect()
    gc.freeze()  # the loaded engines' objects stay put, so children share their pages
    os.write(ready, b"ready\n")
    os.close(ready)
    try:
        service.serve()
    finally:
        if service.listener.fileno() >= 0:
            service.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
