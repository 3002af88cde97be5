"""COM1 as a TCP connection to a socat server on loopback: the fixes it
serves appear on the NAV screen; the server killed and started again on
the same port is one "DEVICE I/O ERROR" (one log record), after which the
values move again without leaving NAV. orvek --ports says what COM1 and
COM2 are and whether they open."""

import os
import socket
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


def ports_report(binary, *args):
    result = subprocess.run([binary, "--ports"] + list(args), stdin=subprocess.DEVNULL,
                            capture_output=True, text=True, timeout=20,
                            env=dict(os.environ, TERM="dumb"))
    return result.returncode, result.stdout


def ipv6_loopback():
    try:
        with socket.socket(socket.AF_INET6, socket.SOCK_STREAM) as sock:
            sock.bind(("::1", 0))
        return True
    except OSError:
        return False


def check_ports_report(binary, s):
    port = net.free_port()
    server = net.SocatServer(s, port)
    listen = net.free_port()
    status, out = ports_report(binary, "--com1", "tcp://127.0.0.1:%d" % port,
                               "--com2", "tcp-listen://127.0.0.1:%d" % listen)
    check(status == 0, "--ports with both open: status %d\n%s" % (status, out))
    check("COM1: TCP connection to 127.0.0.1:%d\n      opens for input" % port in out, out)
    check("COM2: TCP server on 127.0.0.1:%d\n      opens for output" % listen in out, out)
    server.stop()

    closed = net.free_port()
    status, out = ports_report(binary, "--com1", "tcp://127.0.0.1:%d" % closed,
                               "--com2", "gpsd://127.0.0.1:%d" % closed)
    check(status == 1, "--ports with nothing listening: status %d" % status)
    check("does not open for input: connection refused" in out, out)
    check("does not open for output: gpsd can only be read" in out, out)
    status, out = ports_report(binary, "--com1", "gpsd://127.0.0.1:%d" % closed,
                               "--com2", os.path.join(s.dir, "no-such-device"))
    check(status == 1, out)
    check("no gpsd answering on 127.0.0.1:%d" % closed in out, out)
    check("COM2: device %s" % os.path.join(s.dir, "no-such-device") in out, out)
    check("No such file or directory" in out, out)
    if ipv6_loopback():
        port6 = net.free_port()
        status, out = ports_report(binary, "--com1", "udp://[::1]:%d" % port6,
                                   "--com2", "tcp-listen://[::1]:%d" % port6)
        check(status == 0, out)
        check("COM1: UDP [::1]:%d\n      opens for input" % port6 in out, out)
        check("COM2: TCP server on [::1]:%d\n      opens for output" % port6 in out, out)
    status, out = ports_report(binary, "--com1", "tcp://127.0.0.1:0x", "--com2", "udp://")
    check(status == 1 and "bad port number" in out and "no port number given" in out, out)


def main(binary):
    with e2e.Session() as s:
        check_ports_report(binary, s)

        port = net.free_port()
        server = net.SocatServer(s, port)
        current = {"server": server}
        feeder = net.Feeder(lambda data: current["server"].write(data))
        app = net.start_nav(s, binary, {"ORVEK_COM1": "tcp://127.0.0.1:%d" % port,
                                        "ORVEK_COM2": os.path.join(s.dir, "no-com2")},
                            log_name="NET.LOG")
        app.wait_for_text("WAITING FOR DATA ON COM PORT")
        feeder.start()
        s.cleanups.append(feeder.stop)
        app.wait_for_text("HARBOUR ENTRANCE")
        e2e.wait_until(lambda: net.latitude(app).startswith("38"), 5, "a latitude")
        first = net.latitude(app)
        e2e.wait_until(lambda: net.latitude(app) != first, 5, "the latitude to move")

        server.stop()
        app.wait_for_text("DEVICE I/O ERROR", timeout=5)
        before = net.latitude(app)
        current["server"] = net.SocatServer(s, port)
        e2e.wait_until(lambda: net.latitude(app) != before, 15,
                       "the values to move again after the server came back")
        check(net.MENU not in app.text(), "NAV was left")
        moved = net.latitude(app)
        e2e.wait_until(lambda: net.latitude(app) != moved, 5, "the latitude to keep moving")

        app.send_keys("F1")
        app.wait_for_text(net.MENU)
        with open(os.path.join(s.dir, "NET.LOG"), "rb") as f:
            log = f.read().decode()
        check(log.count("COMMENT: DEVICE I/O ERROR") == 1,
              "device-error records: %d" % log.count("COMMENT: DEVICE I/O ERROR"))
        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


if __name__ == "__main__":
    e2e.run_test(main)
