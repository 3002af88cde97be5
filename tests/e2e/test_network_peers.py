"""Network peers that behave badly, each case in network and mount
namespaces of its own: a tcp-listen:// client flooding LF-only lines or one
endless line keeps ORVEK's memory bounded and its lines are read (an LF
alone ends a network line); clients connected while the simulator runs
without pauses get the run; a peer that sends a line and closes at once
counts as having worked (57 once per drop, quick reconnects, and the dump's
records keep their line ends); a gpsd whose JSON comes in any layout leaves
none of it in the dump or the capture."""

import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402
from test_simulator_gpsd import SAMPLE, capture_lines, with_checksum  # noqa: E402

FLOOD_BYTES = 40 * 1024 * 1024
RSS_GROWTH_KIB = 16 * 1024


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


def env_for(com1, s):
    return {"ORVEK_COM1": com1, "ORVEK_COM2": os.path.join(s.dir, "no-com2")}


class RssWatch(threading.Thread):
    """The largest resident size of the process while it runs."""

    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak = net.rss_kib(pid)
        self.stop_event = threading.Event()
        self.start()

    def run(self):
        while not self.stop_event.wait(0.05):
            self.peak = max(self.peak, net.rss_kib(self.pid))

    def stop(self):
        self.stop_event.set()
        self.join()
        return self.peak


def flooding_client(binary, s):
    port = net.free_port()
    env = env_for("tcp-listen://127.0.0.1:%d" % port, s)
    # Under AddressSanitizer freed blocks wait in a quarantine of 256 MB,
    # which would count as growth; a small one leaves the program's own.
    asan = os.environ.get("ASAN_OPTIONS", "")
    env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "quarantine_size_mb=1"
    app = net.start_nav(s, binary, env, log_name="FLOOD.LOG")
    app.wait_for_text("WAITING FOR DATA ON COM PORT")
    e2e.wait_until(lambda: net.listening(port), 5, "the server to listen")
    client = socket.create_connection(("127.0.0.1", port))
    s.cleanups.append(client.close)
    # An LF alone ends each line, as `nc HOST PORT < file` sends a Unix file.

    def shown():
        client.sendall(net.fix(0).replace(b"\r\n", b"\n"))
        time.sleep(0.1)
        return "HARBOUR ENTRANCE" in app.text()
    e2e.wait_until(shown, 10, "the waypoint of LF-only lines")
    rss = net.rss_kib(app.pid)
    watch = RssWatch(app.pid)
    one = b"".join(net.fix(n) for n in range(1, 101)).replace(b"\r\n", b"\n")
    client.sendall(one * (FLOOD_BYTES // len(one)))
    # One line that never ends, longer than any receive buffer, then lines.
    client.sendall(b"$GPXXX," + b"7" * FLOOD_BYTES + b"\n")
    last = net.fix(500)
    client.sendall(last.replace(b"\r\n", b"\n"))
    lat = "38%05.2f" % (58.33 - 0.01 * 500)
    e2e.wait_until(lambda: net.latitude(app).startswith(lat[:7]), 30,
                   "the line after the flood to be shown")
    peak = watch.stop()
    check(peak - rss < RSS_GROWTH_KIB,
          "resident memory grew from %d to %d KiB while the client flooded" % (rss, peak))
    # The message stands on the screen until the next sentence; the log keeps it.
    with open(os.path.join(s.dir, "FLOOD.LOG"), "rb") as f:
        check(b"COMMENT: COM PORT OVERRUN" in f.read(), "no overrun was reported")
    # The source is silent now: NAV serves F10 only.
    app.send_keys("F10")
    check(app.wait_exit() == 0, "exit status not 0")


def clients_of_a_run_without_pauses(binary, s):
    with open(SAMPLE, "rb") as f:
        lines = [line for line in capture_lines(f.read()) if line]
    with open(os.path.join(s.dir, "SIM.CAP"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in lines))
    with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
        f.write(net.config(start_function=4, replay_speed="-1"))
    port = net.free_port()
    app = s.start_orvek(binary, cwd=s.dir, env=dict(
        env_for("tcp-listen://127.0.0.1:%d" % port, s), ORVEK_SOUND="off"))
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER INPUT FILE NAME & EXT : ")
    app.type_text("SIM.CAP")
    app.send_keys("Enter")
    app.wait_for_text("ENTER NUMBER OF LOOPS TO USE:")
    loops = 400
    app.type_text(str(loops))
    app.send_keys("Enter")
    e2e.wait_until(lambda: net.listening(port), 5, "the server to listen")
    clients = [socket.create_connection(("127.0.0.1", port)) for _ in range(2)]
    check("SIMULATE ENDED" not in app.text(), "the run ended before the clients connected")
    readers = []
    for c in clients:
        s.cleanups.append(c.close)
        r = Reader(c)
        readers.append(r)
    app.wait_for_text("SIMULATE ENDED, PRESS ENTER TO RETURN TO MENU", timeout=60)
    expected = b"".join(b"\r\n" + with_checksum(line) for line in lines) * loops
    time.sleep(0.5)
    for r in readers:
        got = bytes(r.data)
        check(len(got) > 0, "a client connected during the run received nothing")
        check(expected.endswith(got), "a client got bytes that are not the end of the run")
    app.send_keys("Enter")
    app.wait_for_text(net.MENU)
    app.send_keys("5")
    check(app.wait_exit() == 0, "exit status not 0")


class Reader(threading.Thread):
    def __init__(self, sock):
        super().__init__(daemon=True)
        self.sock = sock
        self.data = bytearray()
        self.start()

    def run(self):
        while True:
            try:
                chunk = self.sock.recv(1 << 16)
            except OSError:
                return
            if not chunk:
                return
            self.data += chunk


class LineAndClose(net.OneAtATimeServer):
    """Accepts, sends one fix in one go and closes at once; again and again."""

    def __init__(self, port):
        super().__init__(port, timeout=0.2)
        self.start()

    def serve(self, conn):
        conn.sendall(net.fix(self.accepted - 1))


def line_and_close(binary, s):
    port = net.free_port()
    server = LineAndClose(port)
    s.cleanups.append(server.stop)
    app = net.start_nav(s, binary, env_for("tcp://127.0.0.1:%d" % port, s), log_name="DROP.LOG")
    app.wait_for_text("HARBOUR ENTRANCE")
    log = os.path.join(s.dir, "DROP.LOG")

    def drops():
        with open(log, "rb") as f:
            return f.read().count(b"COMMENT: DEVICE I/O ERROR")
    e2e.wait_until(drops, 5, "a dropped connection to be reported")
    first = server.accepted
    time.sleep(6)
    reconnects = server.accepted - first
    print("reconnects in 6 s: %d" % reconnects)
    check(reconnects >= 15, "only %d reconnects in 6 s: the pause grew" % reconnects)
    app.send_keys("F1")
    app.wait_for_text(net.MENU)
    check(drops() >= 2, "device-error records: %d" % drops())

    # The dump: every record after the first begins with the LF of its line end.
    app.send_keys("3")
    net.start_dump(app, "DROP.CAP")
    time.sleep(3)
    app.send_keys("Space")
    app.wait_for_text(net.MENU)
    with open(os.path.join(s.dir, "DROP.CAP"), "rb") as f:
        records = f.read().split(b"\r\n")[:-1]
    check(len(records) >= 10, "only %d records" % len(records))
    bare = [r for r in records[1:] if r and not r.startswith(b"\n")]
    check(not bare, "%d of %d records lost the LF before them: %r"
          % (len(bare), len(records), bare[:2]))
    app.send_keys("5")
    check(app.wait_exit() == 0, "exit status not 0")
    server.stop()


class GpsdStandIn(net.OneAtATimeServer):
    """Greets as gpsd does, then sends fixes among JSON reports in layouts a
    proxy or another gpsd may use."""

    REPORTS = [
        b'{\n  "class": "TPV",\n  "lat": 38.97\n}\n',
        b'{"class":"SKY","satellites":[]}\n',
        b' {"class":"DEVICES"}\n',
        b'\t{"class":"WATCH",\n "nmea":true}\r\n',
    ]

    def __init__(self, port):
        super().__init__(port, timeout=0.2)
        self.sent = []
        self.start()

    def serve(self, conn):
        conn.sendall(b'{"class":"VERSION","release":"3.22"}\n')
        n = 0
        while not self.stop_event.is_set():
            rmc, bwc = net.fix(n).split(b"\r\n")[:2]
            self.sent += [rmc, bwc]
            report = self.REPORTS[n % len(self.REPORTS)]
            # After a CR-only line end, a report follows at once.
            conn.sendall(rmc + b"\r" + report + bwc + b"\r\n")
            n += 1
            self.stop_event.wait(0.05)


def gpsd_reports(binary, s):
    port = net.free_port()
    gpsd = GpsdStandIn(port)
    s.cleanups.append(gpsd.stop)
    with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
        f.write(net.config(start_function=3))
    app = s.start_orvek(binary, cwd=s.dir, env=dict(env_for("gpsd://127.0.0.1:%d" % port, s),
                                                     ORVEK_SOUND="off"))
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    net.start_dump(app, "GPSD.CAP")
    e2e.wait_until(lambda: len(gpsd.sent) > 40, 10, "fixes sent")
    screen = app.text()
    check("class" not in screen and "{" not in screen, "JSON on the dump screen:\n%s" % screen)
    app.send_keys("Space")
    app.wait_for_text(net.MENU)
    with open(os.path.join(s.dir, "GPSD.CAP"), "rb") as f:
        records = [r.lstrip(b"\n") for r in f.read().split(b"\r\n") if r.strip(b"\n")]
    check(len(records) >= 20, "only %d records" % len(records))
    strangers = [r for r in records if r not in set(gpsd.sent)]
    check(not strangers, "records that are no sentence sent: %r" % strangers[:3])
    app.send_keys("5")
    check(app.wait_exit() == 0, "exit status not 0")
    gpsd.stop()


def main(binary):
    net.run_cases(binary, (flooding_client, clients_of_a_run_without_pauses, line_and_close,
                           gpsd_reports))


if __name__ == "__main__":
    e2e.run_test(main)
