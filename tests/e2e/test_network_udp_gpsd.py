"""COM1 as UDP datagrams and as gpsd on loopback. Datagrams of several
lines each (one without its last line end) reach the NAV screen and are
redriven as datagrams to COM2. Debian's
gpsd reads a pseudo-terminal pair on a port of its own; ORVEK's dump with
gpsd://127.0.0.1:PORT/DEVICE shows and captures the sentences written into
the pair and nothing of gpsd's JSON."""

import os
import socket
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402
from test_simulator_gpsd import Gpsd, Watch  # noqa: E402


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


def check_udp(binary, s):
    port = net.free_port(socket.SOCK_DGRAM)
    plotter = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    plotter.bind(("127.0.0.1", 0))
    plotter.settimeout(0.2)
    s.cleanups.append(plotter.close)
    app = net.start_nav(s, binary, {"ORVEK_COM1": "udp://:%d" % port,
                                    "ORVEK_COM2": "udp://127.0.0.1:%d" % plotter.getsockname()[1]},
                        redrive=1)
    app.wait_for_text("WAITING FOR DATA ON COM PORT")
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.cleanups.append(sender.close)
    n = 0

    def send():
        nonlocal n
        # Two fixes (four lines) a datagram; every third one lacks its final CR LF.
        data = net.fix(n) + net.fix(n + 1)
        if n % 3 == 0:
            data = data[:-2]
        sender.sendto(data, ("127.0.0.1", port))
        n += 2

    def shown(text):
        send()
        time.sleep(0.05)
        return text in app.text()
    e2e.wait_until(lambda: shown("HARBOUR ENTRANCE"), 10, "the waypoint from UDP")
    e2e.wait_until(lambda: shown("38") and net.latitude(app).startswith("38"), 5, "a latitude")
    first = net.latitude(app)
    e2e.wait_until(lambda: shown("38") and net.latitude(app) != first, 5,
                   "the latitude to move")
    # Redrive: each line read, as one datagram ending in its CR.
    redriven = []
    for _ in range(100):
        if len(redriven) >= 20:
            break
        send()
        try:
            while True:
                redriven.append(plotter.recv(65536))
        except socket.timeout:
            pass
    check(len(redriven) >= 20, "only %d datagrams redriven" % len(redriven))
    sent = b"".join(net.fix(i) for i in range(n + 2))
    for datagram in redriven[1:]:
        check(datagram.endswith(b"\r") and datagram.count(b"\r") == 1, repr(datagram))
        # A line after a datagram that lacked its CR LF has no LF in front.
        line = datagram[:-1].lstrip(b"\n")
        check(line.startswith(b"$GP") and line + b"\r\n" in sent,
              "redriven %r is no line sent" % datagram)
    # NAV looks at its keys after each sentence: keep them coming.
    app.send_keys("F1")
    e2e.wait_until(lambda: shown(net.MENU), 10, "F1 to end NAV")
    app.send_keys("5")
    check(app.wait_exit() == 0, "exit status not 0")


class PtyWriter(threading.Thread):
    """A receiver on the pseudo terminal gpsd reads: a fix every 0.1 s."""

    def __init__(self, path):
        super().__init__(daemon=True)
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        self.stop_event = threading.Event()
        self.n = 0

    def run(self):
        while not self.stop_event.is_set():
            try:
                os.write(self.fd, net.fix(self.n))
            except OSError:
                return
            self.n += 1
            time.sleep(0.1)

    def stop(self):
        self.stop_event.set()
        self.join()
        os.close(self.fd)


def check_gpsd(binary, s):
    gps = s.socat_pair("gps")
    gpsd = Gpsd(s, gps.peer)
    watch = Watch(s, gpsd.port, 60)
    writer = PtyWriter(gps.path)
    writer.start()
    s.cleanups.append(writer.stop)
    e2e.wait_until(lambda: any(r.get("class") == "TPV" and "lat" in r
                               for r in list(watch.reports)), 30, "gpsd to take the fixes")

    with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
        f.write(net.config(start_function=3))
    app = s.start_orvek(binary, cwd=s.dir, env={
        "ORVEK_SOUND": "off",
        "ORVEK_COM1": "gpsd://127.0.0.1:%d%s" % (gpsd.port, gps.peer),
        "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    net.start_dump(app, "GPSD.CAP")
    sent_before = writer.n
    e2e.wait_until(lambda: writer.n > sent_before + 20, 10, "more fixes written")
    check('class' not in app.text(), "gpsd JSON on the dump screen:\n%s" % app.text())
    app.send_keys("Space")
    app.wait_for_text(net.MENU)
    with open(os.path.join(s.dir, "GPSD.CAP"), "rb") as f:
        records = f.read().split(b"\r\n")
    records = [r.lstrip(b"\n") for r in records if r.strip(b"\n")]
    check(len(records) >= 20, "only %d records captured" % len(records))
    check(not any(b"{" in r or b"class" in r for r in records),
          "JSON captured: %r" % [r for r in records if b"{" in r][:3])
    # Whole sentences as written into the pair, apart from the first (it
    # may be the tail of one).
    written = set(b"".join(net.fix(i) for i in range(writer.n + 1)).split(b"\r\n"))
    strangers = [r for r in records[1:] if r not in written]
    check(not strangers, "lines not written into the pair: %r" % strangers[:3])
    app.send_keys("5")
    check(app.wait_exit() == 0, "exit status not 0")


def main(binary):
    with e2e.Session() as s:
        check_udp(binary, s)
    with e2e.Session() as s:
        check_gpsd(binary, s)


if __name__ == "__main__":
    e2e.run_test(main)
