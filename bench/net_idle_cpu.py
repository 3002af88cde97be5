"""CPU of an idle ORVEK in NAV whose TCP source is down and being
reconnected: the server serves one fix and goes away, then the CPU time
ORVEK uses over the measured seconds is read from /proc (goal: < 1 % of a
core).

    python3 bench/net_idle_cpu.py build/orvek [SECONDS]
"""

import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main(binary, seconds):
    with e2e.Session() as s:
        port = net.free_port()
        server = net.SocatServer(s, port)
        app = net.start_nav(s, binary, {"ORVEK_COM1": "tcp://127.0.0.1:%d" % port,
                                        "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        app.wait_for_text("WAITING FOR DATA ON COM PORT")
        feeder = net.Feeder(server.write)
        feeder.start()
        app.wait_for_text("HARBOUR ENTRANCE")
        feeder.stop()
        server.stop()
        app.wait_for_text("DEVICE I/O ERROR", timeout=5)
        time.sleep(5)  # the pause between attempts has grown to its longest
        pid = app.pid
        before, start = cpu_seconds(pid), time.monotonic()
        time.sleep(seconds)
        used, elapsed = cpu_seconds(pid) - before, time.monotonic() - start
        print("idle NAV, TCP source down and reconnecting: %.3f s CPU in %.1f s = %.2f %% of a core"
              % (used, elapsed, 100 * used / elapsed))


if __name__ == "__main__":
    main(sys.argv[1], float(sys.argv[2]) if len(sys.argv) > 2 else 30)
