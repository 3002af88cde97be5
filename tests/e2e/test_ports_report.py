"""orvek --ports listens to COM1 for up to 2 s: it names the sentences it
hears, tells a receiver that needs --receiver=modern, says when nothing came
and which speed @auto found. Its status depends on COM1 and on the ports
named by an option or the environment, not on a default COM2 that is not
there."""

import os
import pty
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvek_e2e import E2EError, run_test, sentence, wait_until  # noqa: E402

# A multi-system receiver of today: GN talker, minutes to four and five decimals.
MODERN = [sentence(b) for b in (
    "GNRMC,083559.00,A,4717.11437,N,00833.91522,E,0.004,77.52,091202,,,A,V",
    "GNGLL,4717.11364,N,00833.91565,E,092321.00,A,A",
    "GPGSV,3,1,10,23,38,230,44,29,71,156,47,07,29,116,41,08,09,081,36",
    "GNGSA,A,3,23,29,07,08,09,18,26,,,,,,1.94,1.18,1.54,1")]
# A receiver of the old kind: the classic rules read these whole.
CLASSIC = [sentence(b) for b in (
    "GPRMC,120000,A,3858.33,N,07628.10,W,006.5,130.0,150626,011.0,W",
    "GPGGA,120000,3858.33,N,07628.10,W,1,05,1.5,10.0,M,,,,")]


def check(condition, message):
    if not condition:
        raise E2EError(message)


class Receiver:
    """A pseudo terminal whose far end the test writes to, every 0.2 s."""

    def __init__(self, lines):
        self.master, self.slave = pty.openpty()
        self.path = os.ttyname(self.slave)
        self.lines = lines
        self.stopped = False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        while not self.stopped:
            for line in self.lines:
                try:
                    os.write(self.master, line)
                except OSError:
                    return
            time.sleep(0.2)

    def speed(self):
        return termios.tcgetattr(self.slave)[4]

    def close(self):
        self.stopped = True
        self.thread.join(2)
        os.close(self.master)
        os.close(self.slave)


def ports(binary, *args, env=None):
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("ORVEK_COM1", "ORVEK_COM2", "TERM")}
    environment.update(env or {})
    started = time.monotonic()
    r = subprocess.run([binary, "--ports", *args], stdin=subprocess.DEVNULL,
                       capture_output=True, text=True, timeout=30, env=environment)
    return r.returncode, r.stdout, time.monotonic() - started


def names_and_profile(binary):
    modern = Receiver(MODERN)
    try:
        status, out, _ = ports(binary, "--com1", modern.path)
        check("COM1: device %s\n      opens for input\n" % modern.path in out, out)
        heard = [line for line in out.splitlines() if line.startswith("      heard: ")]
        check(len(heard) == 1, out)
        names = heard[0].split(": ", 1)[1].split()
        check(sorted(names) == ["GNGLL", "GNGSA", "GNRMC", "GPGSV"], out)
        check("      run with --receiver=modern: the classic rules do not read "
              in out and "GNRMC" in out.split("--receiver=modern")[1], out)
        check("GPGSV" not in out.split("--receiver=modern")[1], "GSV is no GPS-list type:\n" + out)
        # A user who already chose the modern profile is not told to choose it.
        for args, env in ((["--receiver=modern"], None), ([], {"ORVEK_RECEIVER": "modern"})):
            _, chosen, _ = ports(binary, "--com1", modern.path, *args, env=env)
            check("heard: " in chosen and "--receiver=modern" not in chosen,
                  "told to go modern under %r %r:\n%s" % (args, env, chosen))
        # The default COM2, /dev/ttyS1, is not there (or not ours): no failure.
        check(status == 0, "status %d with only a default COM2 failing:\n%s" % (status, out))
        check("COM2: device /dev/ttyS1\n" in out, out)
        # A COM2 that the user named counts.
        missing = "/nonexistent/orvek-com2"
        for args, env in ((["--com2", missing], None), ([], {"ORVEK_COM2": missing})):
            status, out, _ = ports(binary, "--com1", modern.path, *args, env=env)
            check(status == 1, "named COM2 missing (%r %r): status %d\n%s" % (args, env, status, out))
            check("COM2: device %s\n      does not open for output" % missing in out, out)
    finally:
        modern.close()

    classic = Receiver(CLASSIC)
    try:
        status, out, _ = ports(binary, "--com1", classic.path)
        check(status == 0, out)
        check("      heard: GPRMC GPGGA\n" in out or "      heard: GPGGA GPRMC\n" in out, out)
        check("--receiver=modern" not in out, "a classic receiver told to go modern:\n" + out)
    finally:
        classic.close()

    silent = Receiver([])
    try:
        status, out, took = ports(binary, "--com1", silent.path)
        check("      opens for input\n      nothing heard in 2 s\n" in out, out)
        check(status == 0, out)
        check(1.8 < took < 6, "listened %.1f s to a silent receiver" % took)
    finally:
        silent.close()

    # A COM1 that does not open fails, whatever COM2 does.
    status, out, _ = ports(binary, "--com1", "/nonexistent/orvek-com1")
    check(status == 1, out)


def speed_hunt(binary):
    """@auto: line noise at 4800 and 9600, sentences once it tries 38400."""
    receiver = Receiver([b"\xf0\x0f\x81 garble \x93\r\n"])
    result = {}
    try:
        worker = threading.Thread(target=lambda: result.update(
            out=ports(binary, "--com1", receiver.path + "@auto")))
        worker.start()
        # A new pseudo terminal starts at 38400: the hunt's own steps are waited for.
        for speed, name in ((termios.B4800, "4800"), (termios.B9600, "9600"),
                            (termios.B38400, "38400")):
            wait_until(lambda: receiver.speed() == speed, 10, "the hunt to try " + name)
        receiver.lines = CLASSIC
        worker.join(30)
        status, out, _ = result["out"]
        check(status == 0, out)
        check("COM1: device %s, speed found by trying\n" % receiver.path in out, out)
        check("      speed found: 38400 bit/s\n" in out, out)
        check("      heard: GP" in out, out)
        check("garble" not in out, out)
    finally:
        receiver.close()

    status, out, _ = ports(binary, "--com1", "/dev/ttyUSB0@9601")
    check(status == 2 and out == "", "a bad speed: status %d" % status)


def main(binary):
    names_and_profile(binary)
    speed_hunt(binary)


if __name__ == "__main__":
    run_test(main)
