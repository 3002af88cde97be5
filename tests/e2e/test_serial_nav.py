"""NAV mode on pseudo-terminal serial pairs: received sentences reach the
screen, redrive copies COM1 to COM2 byte for byte (less NULs), a line that
stalls before its carriage return ends in the data-loss alarm, and devices
that vanish mid-stream give the device message and the alarm without a crash
and without burning CPU."""

import os
import select
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402

LOSS_TIMER = 3
ALARM = " %d SEC DATA LOSS TIMER, ENTER TO CONTINUE   TIME= " % LOSS_TIMER
MENU = "ORVEK: MAIN MENU"
# latitude of the sentences sent, as the NAV screen shows it
LATITUDE = "3854.5087"


def config_line():
    items = ["0", "1", "1", '"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600"', str(LOSS_TIMER), ".5",
             "0", '"OFF"', "1", '"WAYPOINT.CFG"', "2", "1", "1", '""', "2", "3", "7"]
    return ",".join(items) + "\r\n"


def receiver_lines():
    path = os.path.join(os.environ["ORVEK_TEST_DATA"], "nmea", "real-sentences.nmea")
    with open(path, "rb") as f:
        lines = [f.readline().rstrip(b"\n") for _ in range(60)]
    # A NUL now and then, as noisy lines deliver them.
    return [line[:3] + b"\0" + line[3:] if i % 7 == 3 else line for i, line in enumerate(lines)]


class Receiver(threading.Thread):
    """Writes sentences with CR LF into a peer, one every `pace` seconds (20 ms
    unless changed), until told to stop; keeps every byte written. A peer
    that goes away ends it quietly."""

    def __init__(self, peer):
        super().__init__(daemon=True)
        self.fd = os.open(peer, os.O_RDWR | os.O_NOCTTY)
        self.sent = bytearray()
        self.stop = threading.Event()
        self.lines = receiver_lines()
        self.pace = 0.02

    def run(self):
        i = 0
        try:
            while not self.stop.is_set():
                chunk = self.lines[i % len(self.lines)] + b"\r\n"
                os.write(self.fd, chunk)
                self.sent += chunk
                i += 1
                time.sleep(self.pace)
        except OSError:
            pass

    def finish(self, tail=b""):
        self.stop.set()
        self.join()
        if tail:
            os.write(self.fd, tail)
            self.sent += tail

    def close(self):
        os.close(self.fd)


class Collector(threading.Thread):
    """Everything that arrives at a peer."""

    def __init__(self, peer):
        super().__init__(daemon=True)
        self.fd = os.open(peer, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        self.got = bytearray()
        self.stop = threading.Event()

    def run(self):
        while not self.stop.is_set():
            ready, _, _ = select.select([self.fd], [], [], 0.05)
            if not ready:
                continue
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                return
            if not data:
                return
            self.got += data

    def close(self):
        self.stop.set()
        self.join()
        os.close(self.fd)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def enter_nav(app):
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    app.send_keys("Enter")  # no log
    app.wait_for_text("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END")


def wait_for_alarm(app, since):
    rows = app.wait_for_text(ALARM, timeout=LOSS_TIMER + 5)
    elapsed = time.monotonic() - since
    row = rows[23]
    assert row[4:4 + len(ALARM)] == ALARM, row
    clock = row[4 + len(ALARM):4 + len(ALARM) + 8]
    assert clock[2] == ":" and clock[5] == ":", row
    return elapsed


def check_redrive(sent, forwarded):
    assert b"\0" not in forwarded, "NULs are not forwarded"
    # The first line after the port opened may be a tail; from the first CR on
    # COM2 gets exactly what COM1 got, each line ended by one CR.
    start = forwarded.index(b"\r") + 1
    copied = bytes(forwarded[start:])
    assert copied.count(b"\r") >= 20, copied[:200]
    assert copied.endswith(b"\r"), copied[-40:]
    assert copied in bytes(sent).replace(b"\0", b""), copied[:200]


def main(binary):
    with e2e.Session() as s:
        com1 = s.socat_pair("com1")
        com2 = s.socat_pair("com2")
        with open(os.path.join(s.dir, "ORVEK.CFG"), "w", newline="") as f:
            f.write(config_line())
        app = s.start_orvek(binary, env={"ORVEK_COM1": com1.path, "ORVEK_COM2": com2.path})
        app.wait_for_text("PRESS ANY KEY TO START")
        app.send_keys("Enter")

        # Live sentences with redrive, then a line that stops before its CR.
        enter_nav(app)
        collector = Collector(com2.peer)
        collector.start()
        receiver = Receiver(com1.peer)
        receiver.start()
        app.wait_for_text(LATITUDE)
        e2e.wait_until(lambda: collector.got.count(b"\r") >= 30, 10, "redriven lines")
        receiver.finish(tail=b"$GPGGA,125106,3854.50")
        stalled = time.monotonic()
        elapsed = wait_for_alarm(app, stalled)
        assert LOSS_TIMER - 0.2 <= elapsed <= LOSS_TIMER + 2.5, elapsed
        time.sleep(0.2)
        check_redrive(receiver.sent, collector.got)
        collector.close()
        receiver.close()
        app.send_keys("Enter")
        app.wait_for_text(MENU)

        # COM2 vanishes while lines flow: the device message shows and NAV
        # reading goes on; then COM1 vanishes: the alarm, no spinning.
        app.send_keys("2")
        enter_nav(app)
        receiver = Receiver(com1.peer)
        receiver.start()
        app.wait_for_text(LATITUDE)
        # The failure is reported once and shown for one pass: slow passes of
        # a sentence that is not decoded (no decoder message takes its place)
        # keep it on the screen long enough to be seen.
        receiver.lines = [b"$GPGGA,125106,3854.5087,N,07702.4970,W,1,05,1.5,10.0,M,,M,,"]
        receiver.pace = 0.5
        com2.stop()
        app.wait_for_text("DEVICE I/O ERROR")
        pid = app.pid
        cpu_before = cpu_seconds(pid)
        com1.stop()
        gone = time.monotonic()
        receiver.finish()
        receiver.close()
        elapsed = wait_for_alarm(app, gone)
        assert elapsed <= LOSS_TIMER + 2.5, elapsed
        time.sleep(1.0)
        used = cpu_seconds(pid) - cpu_before
        assert used < 0.5, "%.2f s of CPU while the port was dead" % used
        app.send_keys("Enter")
        app.wait_for_text(MENU)
        app.send_keys("5")
        assert app.wait_exit() == 0


if __name__ == "__main__":
    e2e.run_test(main)
