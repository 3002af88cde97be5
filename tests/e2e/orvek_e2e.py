"""Helpers for driving the real ORVEK binary end to end.

ORVEK runs in a private tmux server (its own socket, 80 x 25, UTF-8 locale,
short ESCDELAY); serial devices are socat pseudo-terminal pairs. Every process
started here is remembered by PID and ended by PID on close, never by name.

    with Session() as s:
        app = s.start_orvek(binary, cwd=s.dir)
        app.wait_for_text("PRESS ANY KEY TO START")
        app.send_keys("Enter")
        ...
"""

import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

ROWS, COLS = 25, 80
POLL_SECONDS = 0.05


class E2EError(AssertionError):
    pass


def checksum(body):
    """The NMEA checksum of a sentence body (between "$" and "*")."""
    c = 0
    for ch in body.encode():
        c ^= ch
    return "%02X" % c


def sentence(body):
    """A whole sentence with its checksum and line end, as a receiver sends it."""
    return ("$%s*%s\r\n" % (body, checksum(body))).encode()


# An ORVEK.CFG that starts the dump on COM1 with no data-loss timer.
DUMP_CONFIG = (b'0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",0,.5,0,"OFF",0,'
               b'"WAYPOINT.CFG",3,1,1,"",2,3,7\r\n')


def wait_until(predicate, timeout, what):
    """Polls the predicate every 50 ms until it returns a true value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise E2EError("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(POLL_SECONDS)


def _pid_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        return True
    return True


def stop_pid(pid, timeout=3.0):
    """SIGTERM, a bounded wait, then SIGKILL; only the given process."""
    if pid is None or not _pid_alive(pid):
        return
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            done, _ = os.waitpid(pid, os.WNOHANG)
            if done == pid:
                return
        except ChildProcessError:
            if not _pid_alive(pid):
                return
        time.sleep(POLL_SECONDS)
    try:
        os.kill(pid, signal.SIGKILL)
        os.waitpid(pid, 0)
    except (ProcessLookupError, ChildProcessError):
        pass


def _zombie_status(pid):
    """(status, signal) texts of an ended but unreaped process, else None."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None
    if fields[0] != "Z" or len(fields) < 50:
        return None
    code = int(fields[49])  # field 52, exit_code, as waitpid reports it
    if code & 0x7F:
        return "", str(code & 0x7F)
    return str((code >> 8) & 0xFF), ""


# --- screen cells -----------------------------------------------------------

class PtyFeeder(threading.Thread):
    """Writes the lines of round(n) to a pseudo-terminal's peer every 0.2 s,
    n counting the rounds from 0, until close(); start() it."""

    def __init__(self, peer):
        super().__init__(daemon=True)
        self.fd = os.open(peer, os.O_RDWR | os.O_NOCTTY)
        self.stop = threading.Event()

    def round(self, n):
        raise NotImplementedError

    def run(self):
        n = 0
        try:
            while not self.stop.is_set():
                for line in self.round(n):
                    os.write(self.fd, line)
                n += 1
                time.sleep(0.2)
        except OSError:
            pass

    def close(self):
        self.stop.set()
        self.join()
        os.close(self.fd)


class Cell:
    __slots__ = ("ch", "fg", "bg", "bold", "blink", "reverse")

    def __init__(self, ch, fg=None, bg=None, bold=False, blink=False, reverse=False):
        self.ch, self.fg, self.bg = ch, fg, bg
        self.bold, self.blink, self.reverse = bold, blink, reverse

    def __repr__(self):
        return "Cell(%r fg=%s bg=%s%s%s%s)" % (
            self.ch, self.fg, self.bg, " bold" if self.bold else "",
            " blink" if self.blink else "", " reverse" if self.reverse else "")


_SGR = re.compile(r"\x1b\[([0-9;:]*)m")
_OTHER_ESCAPE = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|\][^\x07]*\x07|[()][0-9A-Za-z])")


class _Pen:
    def __init__(self):
        self.reset()

    def reset(self):
        self.fg = self.bg = None
        self.bold = self.blink = self.reverse = False

    def apply(self, params):
        codes = [int(p) if p else 0 for p in re.split("[;:]", params)] if params else [0]
        i = 0
        while i < len(codes):
            c = codes[i]
            if c == 0:
                self.reset()
            elif c == 1:
                self.bold = True
            elif c == 5 or c == 6:
                self.blink = True
            elif c == 7:
                self.reverse = True
            elif c == 22:
                self.bold = False
            elif c == 25:
                self.blink = False
            elif c == 27:
                self.reverse = False
            elif 30 <= c <= 37:
                self.fg = c - 30
            elif 90 <= c <= 97:
                self.fg = c - 90 + 8
            elif 40 <= c <= 47:
                self.bg = c - 40
            elif 100 <= c <= 107:
                self.bg = c - 100 + 8
            elif c == 39:
                self.fg = None
            elif c == 49:
                self.bg = None
            elif c in (38, 48) and i + 1 < len(codes):
                if codes[i + 1] == 5 and i + 2 < len(codes):
                    value = codes[i + 2]
                    i += 2
                elif codes[i + 1] == 2 and i + 4 < len(codes):
                    value = tuple(codes[i + 2:i + 5])
                    i += 4
                else:
                    value = None
                    i += 1
                if c == 38:
                    self.fg = value
                else:
                    self.bg = value
            i += 1


def parse_cells(escaped_lines):
    """Cells of `capture-pane -e -p -N` output. tmux emits SGR codes only
    where attributes change and the state carries over line ends, so the pen
    is kept across the whole capture."""
    pen = _Pen()
    rows = []
    for line in escaped_lines:
        cells = []
        pos = 0
        while pos < len(line):
            m = _SGR.match(line, pos)
            if m:
                pen.apply(m.group(1))
                pos = m.end()
                continue
            m = _OTHER_ESCAPE.match(line, pos)
            if m:
                pos = m.end()
                continue
            cells.append(Cell(line[pos], pen.fg, pen.bg, pen.bold, pen.blink, pen.reverse))
            pos += 1
        rows.append(cells)
    return rows


# --- tmux -------------------------------------------------------------------

class Pane:
    """ORVEK (or any program) in one tmux pane."""

    def __init__(self, session, name):
        self.session = session
        self.name = name
        self._pid = None

    def tmux(self, *args, check=True):
        return self.session.tmux(*args, check=check)

    def display(self, fmt):
        return self.tmux("display-message", "-p", "-t", self.name, fmt).stdout.strip()

    @property
    def pid(self):
        if self._pid is None:
            self._pid = int(self.display("#{pane_pid}"))
        return self._pid

    def screen(self):
        """The 25 rows of text (trailing blanks kept)."""
        out = self.tmux("capture-pane", "-p", "-N", "-t", self.name).stdout
        lines = out.split("\n")[:ROWS]
        return [line.ljust(COLS) for line in lines] + [" " * COLS] * (ROWS - len(lines))

    def cells(self):
        """Rows of Cell with colours and blink."""
        out = self.tmux("capture-pane", "-p", "-e", "-N", "-t", self.name).stdout
        return parse_cells(out.split("\n")[:ROWS])

    def text(self):
        return "\n".join(self.screen())

    def row(self, r):
        """Row r, 1-based like the program's own rows."""
        return self.screen()[r - 1]

    def wait_for_text(self, text, timeout=10.0):
        """Waits until the text is on the screen; returns the screen rows."""
        return wait_until(lambda: (lambda s: s if any(text in r for r in s) else None)(
            self.screen()), timeout, repr(text))

    def wait_for_absence(self, text, timeout=10.0):
        return wait_until(lambda: (lambda s: s if not any(text in r for r in s) else None)(
            self.screen()), timeout, "%r to go" % text)

    def send_keys(self, *keys):
        """tmux key names: "1", "Space", "Enter", "F1", "F10", "Escape"."""
        self.tmux("send-keys", "-t", self.name, *keys)

    def type_text(self, text):
        self.tmux("send-keys", "-t", self.name, "-l", text)

    def dead(self):
        return self.display("#{pane_dead}") == "1"

    def wait_exit(self, timeout=10.0):
        """The exit status once the program has ended (remain-on-exit keeps the
        pane). A death by signal is an error that names the signal."""
        pid = self.pid

        def ended():
            if not self.dead():
                return None
            status, sig = self.display("#{pane_dead_status}|#{pane_dead_signal}").split("|")
            if status or sig:
                return status, sig
            # tmux 3.3a now and then leaves the ended program unreaped (a
            # zombie) with no status; the kernel still has it.
            return _zombie_status(pid)
        status, sig = wait_until(ended, timeout, "the program to end")
        if sig:
            raise E2EError("the program died of signal %s:\n%s" % (sig, self.text()))
        return int(status)

    def alternate_screen_on(self):
        return self.display("#{alternate_on}") == "1"


class Session:
    """A private tmux server and whatever else a test starts, cleaned up by PID."""

    SESSION = "orvek"

    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="orvek-e2e-")
        self.socket = os.path.join(self.dir, "tmux.sock")
        self.config = os.path.join(self.dir, "tmux.conf")
        with open(self.config, "w") as f:
            # window-size manual here stops tmux 3.3a's server: it is set per window.
            f.write("set -g remain-on-exit on\nset -g status off\n"
                    "set -g default-size %dx%d\n" % (COLS, ROWS))
        self.server_pid = None
        self.cleanups = []  # callables, run last to first
        self.windows = 0

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def tmux(self, *args, check=True):
        result = subprocess.run(["tmux", "-S", self.socket, "-f", self.config] + list(args),
                                stdin=subprocess.DEVNULL, capture_output=True, text=True,
                                timeout=20)
        if check and result.returncode != 0:
            raise E2EError("tmux %s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result

    def start(self, command, cwd=None, env=None):
        """Runs the shell command line in a new 80 x 25 window; returns its Pane."""
        self.windows += 1
        name = "w%d" % self.windows
        environment = {"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "ESCDELAY": "25"}
        environment.update(env or {})
        if self.server_pid is None:
            args = ["new-session", "-d", "-s", self.SESSION, "-n", name,
                    "-x", str(COLS), "-y", str(ROWS)]
        else:
            args = ["new-window", "-d", "-t", self.SESSION + ":", "-n", name]
        args += ["-c", cwd or self.dir]
        for key, value in environment.items():
            args += ["-e", "%s=%s" % (key, value)]
        args.append("exec " + command)
        self.tmux(*args)
        if self.server_pid is None:
            self.server_pid = int(self.tmux("display-message", "-p", "#{pid}").stdout.strip())
        target = "%s:%s" % (self.SESSION, name)
        self.tmux("set-option", "-w", "-t", target, "window-size", "manual")
        self.tmux("resize-window", "-t", target, "-x", str(COLS), "-y", str(ROWS))
        pane = Pane(self, target)
        pid = pane.pid
        self.cleanups.append(lambda: stop_pid(pid))
        return pane

    def start_orvek(self, binary, cwd=None, env=None, args=()):
        command = " ".join(_quote(a) for a in [os.path.abspath(binary), *args])
        return self.start(command, cwd=cwd, env=env)

    def socat_pair(self, name):
        """Two linked pseudo terminals DIR/name and DIR/name-peer."""
        pair = SocatPair(os.path.join(self.dir, name))
        self.cleanups.append(pair.stop)
        return pair

    def spawn(self, argv, **kwargs):
        """Any helper process; ended by PID on close."""
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        proc = subprocess.Popen(argv, **kwargs)
        self.cleanups.append(lambda: _stop_popen(proc))
        return proc

    def close(self):
        while self.cleanups:
            try:
                self.cleanups.pop()()
            except Exception:  # one failed cleanup must not leave the others running
                pass
        if self.server_pid is not None:
            self.tmux("kill-server", check=False)
            stop_pid(self.server_pid)
            self.server_pid = None
        shutil.rmtree(self.dir, ignore_errors=True)


def _stop_popen(proc, timeout=3.0):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class SocatPair:
    """socat's pty pair: raw, no echo; the links are polled for."""

    def __init__(self, path, timeout=5.0):
        self.path = path
        self.peer = path + "-peer"
        # socat's -d -d report goes to a file: an unread pipe would fill and stall it.
        self.log = open(path + ".log", "wb")
        self.proc = subprocess.Popen(
            ["socat", "-d", "-d",
             "pty,raw,echo=0,link=%s" % self.path,
             "pty,raw,echo=0,link=%s" % self.peer],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=self.log)
        self.pid = self.proc.pid
        try:
            wait_until(lambda: os.path.exists(self.path) and os.path.exists(self.peer),
                       timeout, "socat links")
        except E2EError:
            self.stop()
            raise

    def stop(self):
        """SIGTERM, so that socat removes its links."""
        _stop_popen(self.proc)
        self.log.close()


def _quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def run_test(main):
    """Runs main(binary) from argv[1]; prints a closing line; exit status 1 on failure."""
    import sys
    import traceback
    if len(sys.argv) < 2:
        print("usage: %s ORVEK-BINARY" % sys.argv[0])
        sys.exit(2)
    try:
        main(sys.argv[1])
    except Exception:
        traceback.print_exc()
        print("0 passed, 1 failed")
        sys.exit(1)
    print("1 passed, 0 failed")
