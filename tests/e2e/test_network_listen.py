"""The simulator serving tcp-listen://127.0.0.1:PORT: the server outlives
the port's closing (clients connect while the main menu shows), a 17th
client is turned away, and of two clients of a long run the one that reads
gets exactly the bytes a serial peer would (CR LF, the line, a fresh
checksum) while the one that never reads is dropped."""

import os
import socket
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402
from test_simulator_gpsd import SAMPLE, capture_lines, with_checksum  # noqa: E402

LOOPS = int(os.environ.get("LOOPS", "90"))  # about 6 MB, more than a stalled loopback client absorbs


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


class Reader(threading.Thread):
    def __init__(self, sock):
        super().__init__(daemon=True)
        self.sock = sock
        self.data = bytearray()
        self.closed = threading.Event()

    def run(self):
        while True:
            try:
                chunk = self.sock.recv(1 << 16)
            except OSError:
                chunk = b""
            if not chunk:
                self.closed.set()
                return
            self.data += chunk


def connect(port, **options):
    sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    for name, value in options.items():
        sock.setsockopt(socket.SOL_SOCKET, getattr(socket, name), value)
    sock.connect(("127.0.0.1", port))
    return sock


def turned_away(sock):
    sock.settimeout(5)
    try:
        return sock.recv(1) == b""
    except ConnectionResetError:
        return True
    except socket.timeout:
        return False


def simulate(app, name, loops, timeout):
    app.wait_for_text("4-SIMULATE 0183 DEVICE")
    app.send_keys("4")
    app.wait_for_text("ENTER INPUT FILE NAME & EXT : ")
    app.type_text(name)
    app.send_keys("Enter")
    app.wait_for_text("ENTER NUMBER OF LOOPS TO USE:")
    app.type_text(str(loops))
    app.send_keys("Enter")
    app.wait_for_text("SIMULATE ENDED, PRESS ENTER TO RETURN TO MENU", timeout=timeout)
    app.send_keys("Enter")


def main(binary):
    with open(SAMPLE, "rb") as f:
        lines = [line for line in capture_lines(f.read()) if line]
    with e2e.Session() as s:
        with open(os.path.join(s.dir, "ONE.CAP"), "wb") as f:
            f.write(lines[0] + b"\r\n")
        with open(os.path.join(s.dir, "SIM.CAP"), "wb") as f:
            f.write(b"".join(line + b"\r\n" for line in lines))
        with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
            f.write(net.config(start_function=0, replay_speed="-1"))
        port = net.free_port()
        app = s.start_orvek(binary, cwd=s.dir, env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": "tcp-listen://127.0.0.1:%d" % port,
            "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        app.wait_for_text("PRESS ANY KEY TO START")
        app.send_keys("Enter")
        simulate(app, "ONE.CAP", 1, 10)  # the server starts with the first opening
        app.wait_for_text(net.MENU)
        check(net.listening(port), "the server closed with the port")

        reading = connect(port)
        stalled = connect(port, SO_RCVBUF=4096)
        fillers = [connect(port) for _ in range(14)]
        extra = connect(port)
        check(turned_away(extra), "a 17th client was served")
        for sock in [extra] + fillers:
            sock.close()
        reader = Reader(reading)
        reader.start()

        simulate(app, "SIM.CAP", LOOPS, 90)
        pass_bytes = b"".join(b"\r\n" + with_checksum(line) for line in lines)
        expected = pass_bytes * LOOPS
        e2e.wait_until(lambda: len(reader.data) >= len(expected), 20, "all bytes at the reader")
        got = bytes(reader.data)
        check(got == expected, "the reading client's bytes differ from the first at %d" % next(
            (i for i in range(min(len(got), len(expected))) if got[i] != expected[i]),
            min(len(got), len(expected))))
        # The stalled client was given up: what it holds ends, short of everything.
        drained = Reader(stalled)
        drained.start()
        check(drained.closed.wait(20), "the client that never read was not dropped")
        check(len(drained.data) < len(expected), "the stalled client got everything")
        check(not reader.closed.is_set(), "the reading client was dropped too")
        reading.close()
        stalled.close()

        app.wait_for_text(net.MENU)
        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


if __name__ == "__main__":
    e2e.run_test(main)
