"""COM1 as a TCP or gpsd connection when the network fails, each case in
network and mount namespaces of its own (loopback only, /etc/hosts and
/etc/resolv.conf the test's): a peer destroyed while the link is down is
noticed and connected to again; a silent connection is replaced when the
data-loss alarm fires; a resolver that never answers, a name whose first
address is dead and a gpsd that never greets freeze nothing, and the live
address of a name is reached after every drop; nor does a udp:// or
tcp-listen:// name that only the silent resolver knows. F1, the space bar
and F10 answer within 200 ms in every state the port goes through; orvek
--ports gives up after 5 s and says which address answered."""

import os
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402

KEY_LIMIT = 0.2
WAITING = "WAITING FOR DATA ON COM PORT"


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


def check_key(app, key, text, state):
    latency = net.key_latency(app, key, text)
    check(latency <= KEY_LIMIT, "%s took %.3f s %s" % (key, latency, state))


def env_for(com1, s, com2=None):
    return {"ORVEK_COM1": com1, "ORVEK_COM2": com2 or os.path.join(s.dir, "no-com2")}


def start_nav(s, binary, com1, loss_of_data_timer=0, com2=None):
    """ORVEK into NAV without a log, up to the answer to the log question
    (Enter not yet sent); with com2, redriving to it."""
    with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
        f.write(net.config(loss_of_data_timer=loss_of_data_timer, redrive=1 if com2 else 0))
    with open(os.path.join(s.dir, "WAYPOINT.CFG"), "wb") as f:
        f.write(b"WP01 HARBOUR ENTRANCE\r\n")
    app = s.start_orvek(binary, cwd=s.dir, env=dict(env_for(com1, s, com2), ORVEK_SOUND="off"))
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    app.type_text("0")
    return app


def nav_again(app):
    """From the main menu into NAV without a log; the waiting screen must
    come at once."""
    app.send_keys("2")
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    app.type_text("0")
    check_key(app, "Enter", WAITING, "to open the port and show the waiting screen")


def leave_with_f10(app):
    start = time.monotonic()
    app.send_keys("F10")
    status = app.wait_exit(timeout=5)
    check(time.monotonic() - start <= KEY_LIMIT + 0.3, "F10 took %.3f s" % (time.monotonic() - start))
    check(status == 0, "exit status %s" % status)


def ports_report(binary, com1, com2="/dev/null"):
    start = time.monotonic()
    result = subprocess.run([binary, "--ports", "--com1", com1, "--com2", com2],
                            stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=30,
                            env=dict(os.environ, TERM="dumb"))
    return time.monotonic() - start, result.stdout


def vanished_peer(binary, s):
    """The peer's socket destroyed while the link is down (its RST lost): the
    keepalive probes find out, 57 once, and the restarted server is reached."""
    port = net.free_port()
    server = net.FixServer(port)
    s.cleanups.append(server.stop)
    app = net.start_nav(s, binary, env_for("tcp://127.0.0.1:%d" % port, s), log_name="GONE.LOG")
    app.wait_for_text("HARBOUR ENTRANCE")
    e2e.wait_until(lambda: net.latitude(app).startswith("38"), 5, "a latitude")
    subprocess.run(["ip", "link", "set", "lo", "down"], check=True)
    server.destroy()
    time.sleep(0.5)
    subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
    server = net.FixServer(port)
    s.cleanups.append(server.stop)
    app.wait_for_text("DEVICE I/O ERROR", timeout=30)
    e2e.wait_until(lambda: server.accepted >= 1, 10, "the restarted server to be connected to")
    before = net.latitude(app)
    e2e.wait_until(lambda: net.latitude(app) != before, 10, "the values to move again")
    app.send_keys("F1")
    app.wait_for_text(net.MENU)
    with open(os.path.join(s.dir, "GONE.LOG"), "rb") as f:
        count = f.read().count(b"COMMENT: DEVICE I/O ERROR")
    check(count == 1, "device-error records: %d" % count)
    leave_with_f10(app)
    server.stop()


def silent_connection(binary, s):
    """A connection that brings nothing for the data-loss interval is given
    up when the alarm fires; NAV entered again talks to a fresh one."""
    port = net.free_port()
    server = net.FixServer(port)
    s.cleanups.append(server.stop)
    app = start_nav(s, binary, "tcp://127.0.0.1:%d" % port, loss_of_data_timer=2)
    app.send_keys("Enter")
    app.wait_for_text("HARBOUR ENTRANCE")
    check(server.accepted == 1, "connections: %d" % server.accepted)
    server.quiet.set()
    app.wait_for_text("SEC DATA LOSS TIMER, ENTER TO CONTINUE", timeout=10)
    e2e.wait_until(lambda: server.ended >= 1, 5, "the silent connection to be closed")
    e2e.wait_until(lambda: server.accepted >= 2, 5, "a fresh connection")
    server.quiet.clear()
    app.send_keys("Enter")
    app.wait_for_text(net.MENU)
    nav_again(app)
    app.wait_for_text("HARBOUR ENTRANCE")
    leave_with_f10(app)
    server.stop()


def resolver_never_answers(binary, s):
    """A name looked up through a DNS server that stops answering: after the
    drop every reconnect waits on the resolver, and no key waits for it."""
    net.set_resolver("nameserver 127.0.0.1\noptions timeout:5 attempts:2\n")
    dns = net.SilentDns("navbox.test")
    s.cleanups.append(dns.stop)
    dns.answering.set()
    port = net.free_port()
    server = net.FixServer(port)
    s.cleanups.append(server.stop)
    com1 = "tcp://navbox.test:%d" % port
    app = net.start_nav(s, binary, env_for(com1, s))
    app.wait_for_text("HARBOUR ENTRANCE")
    dns.answering.clear()
    server.stop()
    app.wait_for_text("DEVICE I/O ERROR", timeout=5)
    asked = dns.queries
    e2e.wait_until(lambda: dns.queries > asked, 10, "a reconnect to ask the resolver")
    check_key(app, "F1", net.MENU, "in NAV while the name is being looked up")
    nav_again(app)
    check_key(app, "Space", net.MENU, "on the waiting screen while the name is looked up")
    nav_again(app)
    leave_with_f10(app)

    took, out = ports_report(binary, com1)
    check(took < 6.5, "--ports took %.1f s" % took)
    check("does not open for input: cannot resolve navbox.test" in out, out)
    dns.stop()


def unresolved_local_address(binary, s):
    """A udp:// input and a tcp-listen:// output whose name only a silent
    DNS server knows: NAV opens both at once, its keys answer while the
    names are looked up, and a lookup that fails is made again without a
    word; --ports gives each 5 s. A name of /etc/hosts is bound once its
    lookup is in."""
    net.set_resolver("nameserver 127.0.0.1\noptions timeout:1 attempts:1\n")
    dns = net.SilentDns("navbox.test")
    s.cleanups.append(dns.stop)
    udp = "udp://navbox.test:%d" % net.free_port(socket.SOCK_DGRAM)
    server = "tcp-listen://navbox.test:%d" % net.free_port()
    app = start_nav(s, binary, udp, com2=server)
    check_key(app, "Enter", WAITING, "to open %s and %s" % (udp, server))
    e2e.wait_until(lambda: dns.queries, 5, "the names to be looked up")
    time.sleep(0.3)
    first = dns.queries
    e2e.wait_until(lambda: dns.queries >= 2 * first, 10, "the lookups to be made again")
    check(WAITING in app.text() and "DEVICE" not in app.text(), app.text())
    check_key(app, "Space", net.MENU, "on the waiting screen while the names are looked up")
    nav_again(app)
    leave_with_f10(app)

    net.set_resolver("nameserver 127.0.0.1\noptions timeout:5 attempts:2\n")
    for com1, com2, says in ((udp, "/dev/null", "does not open for input: cannot resolve navbox.test"),
                             ("/dev/null", server,
                              "does not open for output: cannot resolve navbox.test")):
        took, out = ports_report(binary, com1, com2)
        check(took < 6.5, "--ports took %.1f s for %s %s" % (took, com1, com2))
        check(says in out, out)
    dns.stop()

    net.set_hosts("127.0.0.1 navbox\n")
    udp_port = net.free_port(socket.SOCK_DGRAM)
    server_port = net.free_port()
    took, out = ports_report(binary, "udp://navbox:%d" % udp_port,
                             "tcp-listen://navbox:%d" % server_port)
    check("COM1: " in out and out.count("opens for input") == 1, out)
    check(out.count("opens for output") == 1, out)
    app = start_nav(s, binary, "udp://navbox:%d" % udp_port,
                    com2="tcp-listen://navbox:%d" % server_port)
    app.send_keys("Enter")
    app.wait_for_text(WAITING)
    e2e.wait_until(lambda: net.listening(server_port), 5, "the server to listen on 127.0.0.1")
    sender = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.cleanups.append(sender.close)
    e2e.wait_until(lambda: (sender.sendto(net.fix(0), ("127.0.0.1", udp_port)) and False) or
                   "HARBOUR ENTRANCE" in app.text(), 5, "datagrams to the looked-up address")
    leave_with_f10(app)
    net.set_hosts("")


def dead_first_address(binary, s):
    """A name with a dead ::1 (a listener whose queue is full) and a live
    127.0.0.1: opening freezes nothing, and after a drop the live address is
    reached again."""
    port = net.free_port()
    try:
        dead = net.FullBacklog(port)
    except OSError as e:
        print("SKIPPED (no IPv6 loopback: %s): dead first address" % e)
        return
    s.cleanups.append(dead.stop)
    net.set_hosts("::1 navbox\n127.0.0.1 navbox\n")
    server = net.FixServer(port)
    s.cleanups.append(server.stop)
    app = start_nav(s, binary, "tcp://navbox:%d" % port)
    # Checked after the drops, so that each fault shows by itself.
    opening = net.key_latency(app, "Enter", WAITING)
    app.wait_for_text("HARBOUR ENTRANCE", timeout=5)
    for drop in range(3):
        server.drop()
        before = server.accepted
        e2e.wait_until(lambda: server.accepted > before, 8,
                       "127.0.0.1 to be connected to again after drop %d" % (drop + 1))
        moved = net.latitude(app)
        e2e.wait_until(lambda: net.latitude(app) != moved, 5, "the values to move again")
    check(opening <= KEY_LIMIT,
          "Enter took %.3f s to show the waiting screen while [::1] does not answer" % opening)
    leave_with_f10(app)

    took, out = ports_report(binary, "tcp://navbox:%d" % port)
    check(took < 5, "--ports took %.1f s" % took)
    check("opens for input, 127.0.0.1:%d answered" % port in out, out)
    net.set_hosts("")
    server.stop()
    dead.stop()


def gpsd_never_greets(binary, s):
    """A gpsd stand-in that accepts and says nothing: the waiting screen
    comes at once and its keys answer while the greeting is awaited; a
    listener that never accepts is the same."""
    port = net.free_port()
    mute = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    mute.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    mute.bind(("127.0.0.1", port))
    mute.listen(4)
    s.cleanups.append(mute.close)
    full = net.FullBacklog(net.free_port(), "127.0.0.1", socket.AF_INET)
    s.cleanups.append(full.stop)
    for com1 in ("gpsd://127.0.0.1:%d" % port,
                 "tcp://127.0.0.1:%d" % full.sock.getsockname()[1]):
        app = start_nav(s, binary, com1)
        check_key(app, "Enter", WAITING, "to show the waiting screen (%s)" % com1)
        check_key(app, "Space", net.MENU, "on the waiting screen (%s)" % com1)
        nav_again(app)
        leave_with_f10(app)
    took, out = ports_report(binary, "gpsd://127.0.0.1:%d" % port)
    check(took < 5, "--ports took %.1f s" % took)
    check("no gpsd answering on 127.0.0.1:%d" % port in out, out)


def main(binary):
    net.run_cases(binary, (vanished_peer, silent_connection, resolver_never_answers,
                           unresolved_local_address, dead_first_address, gpsd_never_greets))


if __name__ == "__main__":
    e2e.run_test(main)
