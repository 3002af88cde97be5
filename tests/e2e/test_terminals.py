"""The real program on the terminals a boat's computer has: colour on 8-colour
terminals, Escape and a digit where there are no function keys, a terminal
too small for the screen, the cursor only where something is typed, a clear
refusal without a usable terminal, and a hang-up of the terminal."""

import fcntl
import os
import select
import shutil
import subprocess
import sys
import tempfile
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, _quote, run_test, wait_until  # noqa: E402

# Start-up function 1 (main menu), replay on, GPS, light green (10) for the
# current-location block.
CONFIG = ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",30,.5,1,"ON",0,"WAYPOINT.CFG",'
          '1,1,1,"",10,3,7\r\n')
CAPTURE = "$GPRMC,140000,A,3859.10,N,07629.10,W,008.0,130.4,150626,011.0,W*7A\r\n"


def check(condition, message):
    if not condition:
        raise E2EError(message)


# Terminal colour numbers (red 1, blue 4) in the PC palette (blue 1, red 4).
PC_COLOUR = [0, 4, 2, 6, 1, 5, 3, 7]


def pc(number):
    if not isinstance(number, int) or number > 15:
        return number
    return PC_COLOUR[number % 8] + 8 * (number // 8)


def colour(cell):
    """(foreground 0-15, background 0-7) in PC colours as the terminal shows
    them: bold brightens a foreground 0-7 on an 8-colour terminal."""
    fg = pc(cell.fg)
    if isinstance(fg, int) and fg < 8 and cell.bold:
        fg += 8
    return fg, pc(cell.bg)


def orvek_dir(s, name):
    cwd = os.path.join(s.dir, name)
    os.mkdir(cwd)
    with open(os.path.join(cwd, "ORVEK.CFG"), "w", newline="") as f:
        f.write(CONFIG)
    with open(os.path.join(cwd, "ORVEK.CAP"), "w", newline="") as f:
        f.write(CAPTURE)
    return cwd


def start(s, binary, term, cwd, env=None):
    environment = {"ORVEK_SOUND": "off", "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
                   "ORVEK_COM2": os.path.join(s.dir, "no-com2")}
    environment.update(env or {})
    # tmux sets TERM for what it starts; env puts the terminal type to test.
    return s.start("env TERM=%s %s" % (term, _quote(os.path.abspath(binary))), cwd=cwd,
                   env=environment)


def colours_on(binary, term):
    with Session() as s:
        app = start(s, binary, term, orvek_dir(s, "c"))
        app.wait_for_text(" PRESS ANY KEY TO START ")
        cells = app.cells()
        # Row 8 column 27: the name, light grey on black; row 6 column 24:
        # the corner of the blue NMEA 0183 window.
        check(colour(cells[7][26]) == (7, 0), "%s title name: %r" % (term, cells[7][26]))
        check(colour(cells[5][23]) == (7, 1), "%s blue window: %r" % (term, cells[5][23]))
        check(cells[14][26].blink, "%s: the start prompt does not blink" % term)

        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        cells = app.cells()
        # Row 3 column 7: the corner of the blue menu box.
        check(colour(cells[2][6]) == (7, 1), "%s menu box: %r" % (term, cells[2][6]))
        check(colour(cells[4][10]) == (7, 0), "%s menu line: %r" % (term, cells[4][10]))
        check(not any(c.reverse for row in cells for c in row),
              "%s: reverse video instead of colour" % term)

        # The NAV display's light green labels: a bright foreground.
        app.send_keys("2")
        app.wait_for_text("ENTER REPLAY FILE TYPE")
        app.send_keys("Enter")
        app.wait_for_text("ENTER INPUT FILE NAME")
        app.send_keys("Enter")
        app.wait_for_text("DATA VALIDITY=")
        cell = app.cells()[2][5]
        check(colour(cell) == (10, 0), "%s light green label: %r" % (term, cell))
        app.send_keys("F10")
        check(app.wait_exit() == 0, "%s: exit status" % term)


def escape_digit_on_vt100(binary):
    """vt100 has no F10 here: Escape 0 ends ORVEK; Escape 1 leaves nothing
    typed into a prompt."""
    with Session() as s:
        app = start(s, binary, "vt100", orvek_dir(s, "v"))
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        app.send_keys("Escape", "0")
        check(app.wait_exit() == 0, "Escape 0 did not end ORVEK with status 0")


def too_small(binary):
    """Keys typed while the terminal is too small do nothing; F10 still ends."""
    with Session() as s:
        app = start(s, binary, "tmux-256color", orvek_dir(s, "small"))
        app.wait_for_text(" PRESS ANY KEY TO START ")
        target = app.name

        def resize_to_notice(cols, rows):
            s.tmux("resize-window", "-t", target, "-x", str(cols), "-y", str(rows))
            wanted = "this one is %d x %d." % (cols, rows)

            def notice():
                lines = [line.strip() for line in app.screen()[:rows] if line.strip()]
                text = " ".join(lines)
                return text if wanted in text else None
            text = wait_until(notice, 5, "the size notice at %d x %d" % (cols, rows))
            check(text == "ORVEK needs a terminal of at least 80 x 25; " + wanted,
                  "notice at %d columns: %r" % (cols, text))

        for cols, rows in ((80, 24), (40, 25), (20, 25)):
            resize_to_notice(cols, rows)
            app.send_keys("1", "Enter", "Enter", "2")
        time.sleep(0.3)
        s.tmux("resize-window", "-t", target, "-x", "80", "-y", "25")
        screen = app.wait_for_text(" PRESS ANY KEY TO START ")
        check(not any("MAIN MENU" in row for row in screen), "keys acted while too small")
        time.sleep(0.3)
        check(any(" PRESS ANY KEY TO START " in row for row in app.screen()),
              "keys typed while too small acted after the resize")
        check(app.display("#{cursor_flag}") == "0", "cursor shown on the title screen")

        # F10 acts at once even while the terminal is too small.
        resize_to_notice(60, 20)
        app.send_keys("F10")
        check(app.wait_exit() == 0, "F10 while too small: exit status")


def cursor_where_typed(binary):
    with Session() as s:
        app = start(s, binary, "tmux-256color", orvek_dir(s, "cur"))
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        time.sleep(0.2)
        check(app.display("#{cursor_flag}") == "0", "cursor shown at the main menu")
        app.send_keys("2")
        app.wait_for_text("ENTER REPLAY FILE TYPE")
        wait_until(lambda: app.display("#{cursor_flag}") == "1", 5,
                   "the cursor at the number prompt")
        app.send_keys("Enter")
        app.wait_for_text("ENTER INPUT FILE NAME")
        app.send_keys("Enter")
        app.wait_for_text("DATA VALIDITY=")
        wait_until(lambda: app.display("#{cursor_flag}") == "0", 5,
                   "the cursor to go on the NAV display")
        app.send_keys("F10")
        check(app.wait_exit() == 0, "exit status")


def pty_pair():
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, bytes([25, 0, 80, 0, 0, 0, 0, 0]))
    return master, slave


def read_all(fd, seconds):
    out = b""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        ready, _, _ = select.select([fd], [], [], 0.05)
        if ready:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            out += chunk
    return out


def refused(binary):
    """Without a usable terminal: one line on stderr, status 1, nothing
    written to the terminal and its settings untouched."""
    base = dict(os.environ, ORVEK_SOUND="off", LANG="C.UTF-8")
    cases = [("standard input not a terminal", "xterm", True),
             ("TERM=dumb", "dumb", False),
             ("an unknown TERM", "no-such-terminal", False),
             ("TERM unset", None, False)]
    for what, term, devnull in cases:
        master, slave = pty_pair()
        before = termios.tcgetattr(slave)
        env = dict(base)
        env.pop("TERM", None)
        if term:
            env["TERM"] = term
        with open(os.devnull, "rb") as null:
            proc = subprocess.run([binary], stdin=null if devnull else slave, stdout=slave,
                                  stderr=subprocess.PIPE, env=env, timeout=10)
        written = read_all(master, 0.3)
        after = termios.tcgetattr(slave)
        os.close(slave)
        os.close(master)
        check(proc.returncode == 1, "%s: exit status %d" % (what, proc.returncode))
        lines = proc.stderr.decode().splitlines()
        check(len(lines) == 1 and lines[0].startswith("orvek: "),
              "%s: standard error %r" % (what, proc.stderr))
        check(written == b"", "%s: written to the terminal: %r" % (what, written))
        check(before == after, "%s: terminal settings changed" % what)


def hang_up(binary):
    """The terminal goes away, with ORVEK leading its own session (ssh host
    orvek, tmux new orvek) and as a shell's job: it ends with status 0."""
    for leader in (True, False):
        master, slave = pty_pair()

        def own_session():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)
        env = dict(os.environ, TERM="xterm", ORVEK_SOUND="off", LANG="C.UTF-8")
        cwd = tempfile.mkdtemp(prefix="orvek-e2e-")
        proc = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env,
                                cwd=cwd, preexec_fn=own_session if leader else None)
        os.close(slave)
        try:
            seen = b""
            deadline = time.monotonic() + 10
            while b"PRESS ANY KEY" not in seen and time.monotonic() < deadline:
                seen += read_all(master, 0.1)
            check(b"PRESS ANY KEY" in seen, "title screen not seen")
            os.close(master)
            status = proc.wait(timeout=10)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
            shutil.rmtree(cwd, ignore_errors=True)
        what = "as session leader" if leader else "as a job"
        check(status == 0, "hang-up %s: status %d (negative: killed by that signal)"
              % (what, status))


def main(binary):
    binary = os.path.abspath(binary)
    for term in ("linux", "xterm", "screen", "tmux-256color"):
        colours_on(binary, term)
    escape_digit_on_vt100(binary)
    too_small(binary)
    cursor_where_typed(binary)
    refused(binary)
    hang_up(binary)


if __name__ == "__main__":
    run_test(main)
