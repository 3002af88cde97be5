"""The simulator stands in for a GPS receiver: it sends the bundled sample
capture out of COM1 (a socat pseudo-terminal pair) with fresh checksums.
The test checks every byte on the line itself and passes them on to gpsd,
which must accept every sentence and report the fix."""

import json
import os
import random
import re
import select
import socket
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, run_test, wait_until  # noqa: E402

SAMPLE = os.path.join(os.environ.get("ORVEK_SAMPLE_DATA",
                                     os.path.join(os.path.dirname(__file__), "..", "..", "data")),
                      "gps-passage.cap")
# Sentences sent; enough for gpsd to see fixes, few enough to send quickly.
LINES = 300


def check(condition, message):
    if not condition:
        raise E2EError(message)


def capture_lines(data):
    """Lines of a capture file: a line ends at CR, one LF after it belongs to
    the line end, any other LF is part of the line; NULs are dropped."""
    data = data.replace(b"\0", b"")
    lines = []
    pos = 0
    while pos < len(data):
        cr = data.find(b"\r", pos)
        if cr < 0:
            lines.append(data[pos:])
            break
        lines.append(data[pos:cr])
        pos = cr + 1
        if data[pos:pos + 1] == b"\n":
            pos += 1
    return lines


def nmea_checksum(body):
    value = 0
    for byte in body:
        value ^= byte
    return b"%02X" % value


def with_checksum(line):
    """What the line must look like on the wire: the text before its first
    '*' (unless it starts with one), then '*' and the checksum of what
    follows the first '$'."""
    star = line.find(b"*")
    if star > 0:
        line = line[:star]
    dollar = line.find(b"$")
    return line + b"*" + nmea_checksum(line[dollar + 1:] if dollar >= 0 else line)


def damaged_sample():
    """The sample's first lines, with the checksum of some lines wrong, in
    lower case or missing, so that the simulator has something to correct."""
    with open(SAMPLE, "rb") as f:
        lines = capture_lines(f.read())[:LINES]
    check(len(lines) == LINES, "the sample capture has only %d lines" % len(lines))
    rng = random.Random(7)
    out = []
    for line in lines:
        star = line.find(b"*")
        kind = rng.randrange(4)
        if star > 0 and kind == 1:
            line = line[:star] + b"*00"
        elif star > 0 and kind == 2:
            line = line[:star + 1] + line[star + 1:].lower()
        elif star > 0 and kind == 3:
            line = line[:star]
        out.append(line)
    return out


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Relay(threading.Thread):
    """Reads everything ORVEK writes into COM1 and passes it on to gpsd."""

    def __init__(self, source, target):
        super().__init__(daemon=True)
        self.source = os.open(source, os.O_RDWR | os.O_NOCTTY | os.O_NONBLOCK)
        self.target = os.open(target, os.O_RDWR | os.O_NOCTTY)
        self.data = bytearray()
        self.lock = threading.Lock()
        self.running = True

    def run(self):
        while self.running:
            ready, _, _ = select.select([self.source], [], [], 0.1)
            if not ready:
                continue
            chunk = os.read(self.source, 65536)
            with self.lock:
                self.data += chunk
            os.write(self.target, chunk)

    def received(self):
        with self.lock:
            return bytes(self.data)

    def stop(self):
        self.running = False
        self.join(2)
        os.close(self.source)
        os.close(self.target)


class Gpsd:
    """gpsd on loopback, read-only, with a shared-memory key of its own."""

    def __init__(self, session, device):
        self.port = free_port()
        self.shm_key = 0x4F520000 + os.getpid() % 0xFFFF
        self.shm_before = self.shm_segments()
        self.log_path = os.path.join(session.dir, "gpsd.log")
        self.log = open(self.log_path, "wb")
        env = dict(os.environ, GPSD_SHM_KEY="0x%x" % self.shm_key)
        # Registered first, so that it runs after gpsd has been stopped.
        session.cleanups.append(self.remove_shm)
        self.proc = session.spawn(
            ["gpsd", "-N", "-n", "-b", "-S", str(self.port),
             "-F", os.path.join(session.dir, "gpsd.sock"), "-D", "2", device],
            stdout=self.log, stderr=subprocess.STDOUT, env=env)
        wait_until(self.listening, 10, "gpsd to listen")

    def listening(self):
        check(self.proc.poll() is None, "gpsd ended: %s" % self.log_text())
        try:
            socket.create_connection(("127.0.0.1", self.port), 0.2).close()
            return True
        except OSError:
            return False

    def log_text(self):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("latin-1")

    @staticmethod
    def shm_segments():
        """Shared-memory keys and how many processes are attached to each."""
        out = subprocess.run(["ipcs", "-m"], capture_output=True, text=True).stdout
        return {int(m.group(1), 16): int(m.group(2)) for m in re.finditer(
            r"^(0x[0-9a-f]+)\s+\d+\s+\S+\s+\d+\s+\d+\s+(\d+)", out, re.M)}

    def remove_shm(self):
        # Segments that appeared while this gpsd ran (its export under its own
        # key, and the time segments if it was the first to make them) and
        # that nobody uses any more.
        for key, attached in self.shm_segments().items():
            if key not in self.shm_before and attached == 0:
                subprocess.run(["ipcrm", "-M", "0x%x" % key], capture_output=True)


class Watch(threading.Thread):
    """gpspipe's JSON reports, collected as they come."""

    def __init__(self, session, port, seconds):
        super().__init__(daemon=True)
        self.proc = session.spawn(["gpspipe", "-w", "-x", str(seconds), "localhost:%d" % port],
                                  stdout=subprocess.PIPE)
        self.reports = []
        self.start()

    def run(self):
        for raw in self.proc.stdout:
            try:
                self.reports.append(json.loads(raw))
            except ValueError:
                pass

    def fix(self):
        for r in list(self.reports):
            if r.get("class") == "TPV" and "lat" in r and "lon" in r:
                return r
        return None


def main(binary):
    for tool in ("gpsd", "gpspipe", "socat"):
        check(subprocess.run(["which", tool], capture_output=True).returncode == 0,
              "%s is not installed (Debian packages gpsd, gpsd-clients, socat)" % tool)
    lines = damaged_sample()

    with Session() as s:
        com1 = s.socat_pair("com1")
        gps = s.socat_pair("gps")
        relay = Relay(com1.peer, gps.path)
        relay.start()
        s.cleanups.append(relay.stop)
        gpsd = Gpsd(s, gps.peer)
        watch = Watch(s, gpsd.port, 60)

        # gpsd probes and hunts the line speed first, and what arrives then is
        # lost: feed it a time-only sentence (no fix) until it knows NMEA.
        def recognised():
            os.write(relay.target, b"$GPZDA,201530.00,04,07,2002,00,00*60\r\n")
            return any(r.get("class") == "DEVICE" and r.get("driver") == "NMEA0183"
                       for r in list(watch.reports))
        wait_until(recognised, 30, "gpsd to recognise the NMEA line")
        check(watch.fix() is None, "a fix before the simulator sent anything")

        with open(os.path.join(s.dir, "SIM.CAP"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in lines))
        # Start-up function 4 (simulator), 2 ms per line, COM1.
        with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
            f.write(b'0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",30,.002,0,"OFF",0,'
                    b'"WAYPOINT.CFG",4,1,1,"",2,3,7\r\n')
        app = s.start_orvek(binary, cwd=s.dir, env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": com1.path,
            "ORVEK_COM2": os.path.join(s.dir, "no-com2")})

        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("ENTER INPUT FILE NAME & EXT : ")
        app.type_text("SIM.CAP")
        app.send_keys("Enter")
        app.wait_for_text("ENTER NUMBER OF LOOPS TO USE:")
        app.type_text("1")
        app.send_keys("Enter")
        app.wait_for_text("SIMULATE ENDED, PRESS ENTER TO RETURN TO MENU", timeout=60)
        check("LOOP #  2" in app.row(3), "row 3: %r" % app.row(3))

        expected = b"".join(b"\r\n" + with_checksum(line) for line in lines if line)
        wait_until(lambda: len(relay.received()) >= len(expected), 10, "all bytes on COM1")
        sent = relay.received()
        check(sent == expected, "bytes on COM1 differ from the first at %d" % next(
            (i for i in range(min(len(sent), len(expected))) if sent[i] != expected[i]),
            min(len(sent), len(expected))))
        # Every sentence carries a correct upper-case checksum of its own.
        for sentence in sent.split(b"\r\n")[1:]:
            body, star, digits = sentence.strip(b"\n").rpartition(b"*")
            check(star and digits == nmea_checksum(body[body.find(b"$") + 1:]),
                  "bad checksum sent: %r" % sentence)

        try:
            fix = wait_until(watch.fix, 20, "a TPV report with lat/lon from gpsd")
        except E2EError as e:
            raise E2EError("%s; reports %r; gpsd log:\n%s" % (
                e, [r.get("class") for r in watch.reports][:20], gpsd.log_text()[-3000:]))
        check(abs(fix["lat"] - 38.985) < 1 and abs(fix["lon"] + 76.485) < 1,
              "gpsd's fix %r is not near the sample voyage" % fix)
        log = gpsd.log_text()
        bad = log.count("bad checksum")
        check(bad == 0, "gpsd rejected %d sentences:\n%s" % (bad, log[-2000:]))

        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


if __name__ == "__main__":
    run_test(main)
