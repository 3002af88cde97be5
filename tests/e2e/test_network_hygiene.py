"""A TCP source that drops its connection 100 times, ORVEK reconnecting
each time by itself in NAV: the number of open descriptors and the
resident memory stay where they were."""

import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402

DROPS = 100


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


class DroppingServer(net.OneAtATimeServer):
    """Accepts a connection, sends two fixes, and closes it; again and again."""

    def __init__(self, port):
        super().__init__(port, timeout=0.5)
        self.hold = threading.Event()  # set: keep the next connection open
        self.n = 0

    def serve(self, conn):
        conn.sendall(net.fix(self.n) + net.fix(self.n + 1))
        self.n += 2
        # Long enough for ORVEK to read what came before it is closed.
        self.stop_event.wait(0.05)
        while self.hold.is_set() and not self.stop_event.is_set():
            conn.sendall(net.fix(self.n))
            self.n += 1
            self.stop_event.wait(0.1)


def main(binary):
    with e2e.Session() as s:
        port = net.free_port()
        server = DroppingServer(port)
        server.hold.set()
        server.start()
        s.cleanups.append(server.stop)
        app = net.start_nav(s, binary, {"ORVEK_COM1": "tcp://127.0.0.1:%d" % port,
                                        "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        app.wait_for_text("HARBOUR ENTRANCE")
        pid = app.pid
        server.hold.clear()  # from now on every connection is dropped

        def after(count):
            e2e.wait_until(lambda: server.accepted >= count, 120, "%d connections" % count)
        after(10)
        fds, rss = net.open_fds(pid), net.rss_kib(pid)
        after(DROPS + 10)
        check(net.open_fds(pid) <= fds, "descriptors: %d after 10 drops, %d after %d" % (
            fds, net.open_fds(pid), DROPS + 10))
        print("after 10 drops: %d descriptors, %d KiB; after %d: %d descriptors, %d KiB" % (
            fds, rss, DROPS + 10, net.open_fds(pid), net.rss_kib(pid)))
        # The sanitizer's allocator keeps records of its own for every
        # allocation (its leak check at exit covers that build); the memory
        # measured is the program's under the system allocator.
        with open("/proc/%d/maps" % pid) as f:
            sanitized = "libasan" in f.read()
        check(sanitized or net.rss_kib(pid) <= rss + 256,
              "resident memory: %d KiB, then %d KiB" % (rss, net.rss_kib(pid)))
        # Still reading: the latitude moves while a connection is held.
        server.hold.set()
        before = net.latitude(app)
        e2e.wait_until(lambda: net.latitude(app) != before, 10, "the values to move")
        app.send_keys("F1")
        app.wait_for_text(net.MENU)
        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


if __name__ == "__main__":
    e2e.run_test(main)
