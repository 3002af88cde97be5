"""CPU of an idle ORVEK in NAV whose TCP source is down and being
reconnected: the server serves fixes and goes away, then the CPU time ORVEK
uses over the measured seconds is read from /proc (goal: < 1 % of a core).
Measured twice: the source by address, and (in network and mount namespaces
of its own, where unshare is allowed) by a name whose DNS server stops
answering, so that every reconnect waits on the resolver.

    python3 bench/net_idle_cpu.py build/orvek [SECONDS]
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def measure(app, seconds, what):
    time.sleep(5)  # the pause between attempts has grown to its longest
    pid = app.pid
    before, start = cpu_seconds(pid), time.monotonic()
    time.sleep(seconds)
    used, elapsed = cpu_seconds(pid) - before, time.monotonic() - start
    print("idle NAV, %s: %.3f s CPU in %.1f s = %.2f %% of a core"
          % (what, used, elapsed, 100 * used / elapsed), flush=True)


def by_address(binary, seconds):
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
        measure(app, seconds, "TCP source down and reconnecting")


def resolver_failing(binary, seconds):
    net.private_network()
    net.set_resolver("nameserver 127.0.0.1\noptions timeout:5 attempts:2\n")
    dns = net.SilentDns("navbox.test")
    dns.answering.set()
    with e2e.Session() as s:
        s.cleanups.append(dns.stop)
        port = net.free_port()
        server = net.FixServer(port)
        s.cleanups.append(server.stop)
        app = net.start_nav(s, binary, {"ORVEK_COM1": "tcp://navbox.test:%d" % port,
                                        "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        app.wait_for_text("HARBOUR ENTRANCE")
        dns.answering.clear()
        server.stop()
        app.wait_for_text("DEVICE I/O ERROR", timeout=5)
        asked = dns.queries
        measure(app, seconds, "TCP source down, its name not resolving")
        print("  (%d DNS queries meanwhile)" % (dns.queries - asked))


def main(binary, seconds):
    if "--resolver-failing" in sys.argv:
        return resolver_failing(binary, seconds)
    by_address(binary, seconds)
    result = subprocess.run([sys.executable, os.path.abspath(__file__), binary, str(seconds),
                             "--resolver-failing"])
    if result.returncode == net.SKIPPED:
        print("(the case with a failing resolver needs unshare -n -m)")


if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    main(os.path.abspath(args[0]), float(args[1]) if len(args) > 1 else 30)
