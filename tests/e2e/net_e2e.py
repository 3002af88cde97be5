"""What the network tests share: loopback ports, NMEA fixes, a NAV session
started from the title screen, and a socat TCP server fed by the test."""

import os
import tempfile
import socket
import subprocess
import threading
import time

import orvek_e2e as e2e

MENU = "ORVEK: MAIN MENU"


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def fix(n, waypoint="WP01"):
    """The n-th fix of a boat heading south-east; its latitude moves."""
    minutes = 58.33 - 0.01 * (n % 1000)
    return (e2e.sentence("GPRMC,1200%02d,A,38%05.2f,N,07628.10,W,006.5,130.0,150626,011.0,W"
                     % (n % 60, minutes)) +
            e2e.sentence("GPBWC,1200%02d,3854.00,N,07625.20,W,164.5,T,175.5,M,04.70,N,%s"
                     % (n % 60, waypoint)))


def config(start_function=2, loss_of_data_timer=0, replay_speed=".5", redrive=0):
    return ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",%s,%s,0,"OFF",%d,"WAYPOINT.CFG",'
            '%d,1,1,"SEA WITCH",2,3,7\r\n' % (loss_of_data_timer, replay_speed, redrive,
                                             start_function)).encode()


def start_nav(s, binary, env, log_name=None, redrive=0):
    """ORVEK in live NAV (data-loss timer off), logging to log_name if given,
    waiting for data."""
    with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
        f.write(config(redrive=redrive))
    with open(os.path.join(s.dir, "WAYPOINT.CFG"), "wb") as f:
        f.write(b"WP01 HARBOUR ENTRANCE\r\n")
    env = dict({"ORVEK_SOUND": "off"}, **env)
    app = s.start_orvek(binary, cwd=s.dir, env=env)
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    app.type_text("10" if log_name else "0")
    app.send_keys("Enter")
    if log_name:
        app.wait_for_text("ENTER FILE NAME & EXT TO SAVE LOG FILE")
        app.type_text(log_name)
        app.send_keys("Enter")
        app.wait_for_text("APPEND TO EXISTING FILE OR CREATE NEW")
        app.send_keys("n", "Enter")
    return app


def start_dump(app, name):
    """At the dump's first question: captures to a new file `name` and waits
    for the dump screen."""
    app.wait_for_text("DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N")
    app.send_keys("y")
    app.wait_for_text("ENTER FILE NAME & EXT TO SAVE TO DISK")
    app.type_text(name)
    app.send_keys("Enter")
    app.wait_for_text("APPEND TO EXISTING FILE OR CREATE NEW")
    app.send_keys("n", "Enter")
    app.wait_for_text("PRESS SPACE BAR TO EXIT TO MENU", timeout=10)


def run_cases(binary, cases):
    """Each case in a session of its own, in network namespaces of its own;
    CASES (comma-separated names) picks some."""
    private_network()
    binary = os.path.abspath(binary)
    for case in cases:
        if os.environ.get("CASES") and case.__name__ not in os.environ["CASES"].split(","):
            continue
        with e2e.Session() as s:
            print("-", case.__name__, flush=True)
            case(binary, s)


def latitude(app):
    """The latitude the NAV screen shows."""
    return app.screen()[4][50:60]


class Feeder(threading.Thread):
    """Writes a fix every 0.1 s into whatever `target` currently is (a
    callable that takes bytes); failures while the peer is gone are ignored."""

    def __init__(self, target):
        super().__init__(daemon=True)
        self.target = target
        self.stop_event = threading.Event()
        self.n = 0

    def run(self):
        while not self.stop_event.is_set():
            try:
                self.target(fix(self.n))
            except (OSError, ValueError):
                pass
            self.n += 1
            time.sleep(0.1)

    def stop(self):
        self.stop_event.set()
        self.join()


class SocatServer:
    """socat serving what the test writes to its standard input to the one
    TCP client that connects on 127.0.0.1:port."""

    def __init__(self, session, port):
        self.proc = session.spawn(
            ["socat", "-u", "STDIN", "TCP-LISTEN:%d,bind=127.0.0.1,reuseaddr" % port],
            stdin=subprocess.PIPE, stderr=subprocess.DEVNULL)
        e2e.wait_until(lambda: listening(port), 5, "socat to listen")

    def write(self, data):
        self.proc.stdin.write(data)
        self.proc.stdin.flush()

    def stop(self):
        e2e._stop_popen(self.proc)


def listening(port):
    with open("/proc/net/tcp") as f:
        return any(":%04X " % port in line and line.split()[3] == "0A" for line in f)


def open_fds(pid):
    return len(os.listdir("/proc/%d/fd" % pid))


def rss_kib(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


# Exit status of a test that cannot run here (ctest's SKIP_RETURN_CODE).
SKIPPED = 77
HOSTS = "/etc/hosts"
RESOLV = "/etc/resolv.conf"


def private_network():
    """Runs the calling script again in network and mount namespaces of its
    own (loopback only, up; /etc/hosts and /etc/resolv.conf bind-mounted from
    files of the test, see set_hosts and set_resolver) and exits with its
    status. Returns in the re-run script. Skips where unshare is refused."""
    import sys
    if os.environ.get("ORVEK_PRIVATE_NETWORK") == "1":
        subprocess.run(["ip", "link", "set", "lo", "up"], check=True)
        here = tempfile.mkdtemp(prefix="orvek-netns-")
        for target, name in ((HOSTS, "hosts"), (RESOLV, "resolv.conf")):
            path = os.path.join(here, name)
            with open(path, "w") as f:
                f.write("127.0.0.1 localhost\n" if name == "hosts" else "")
            subprocess.run(["mount", "--bind", path, target], check=True)
        return
    probe = subprocess.run(["unshare", "-n", "-m", "true"], capture_output=True, text=True)
    if probe.returncode != 0:
        print("SKIPPED: unshare -n -m is refused here (%s)" % probe.stderr.strip())
        sys.exit(SKIPPED)
    env = dict(os.environ, ORVEK_PRIVATE_NETWORK="1")
    script = os.path.abspath(sys.argv[0])
    result = subprocess.run(["unshare", "-n", "-m", "--propagation", "private",
                             sys.executable, script] + sys.argv[1:], env=env,
                            cwd=os.getcwd())
    sys.exit(result.returncode)


def set_hosts(text):
    with open(HOSTS, "w") as f:
        f.write("127.0.0.1 localhost\n" + text)


def set_resolver(text):
    with open(RESOLV, "w") as f:
        f.write(text)


class SilentDns(threading.Thread):
    """A DNS server on 127.0.0.1:53 that answers A queries for `name` with
    127.0.0.1 (and AAAA with no address) while `answering` is set, and
    otherwise reads the queries and never answers."""

    def __init__(self, name):
        super().__init__(daemon=True)
        self.name = name.lower()
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.sock.bind(("127.0.0.1", 53))
        self.sock.settimeout(0.2)
        self.answering = threading.Event()
        self.queries = 0
        self.stop_event = threading.Event()
        self.start()

    def run(self):
        import struct
        while not self.stop_event.is_set():
            try:
                query, peer = self.sock.recvfrom(4096)
            except socket.timeout:
                continue
            except OSError:
                return
            self.queries += 1
            if not self.answering.is_set() or len(query) < 17:
                continue
            end = 12
            labels = []
            while end < len(query) and query[end]:
                labels.append(query[end + 1:end + 1 + query[end]].decode(errors="replace"))
                end += query[end] + 1
            qtype = struct.unpack(">H", query[end + 1:end + 3])[0]
            question = query[12:end + 5]
            known = ".".join(labels).lower() == self.name
            answers = b""
            if known and qtype == 1:
                answers = struct.pack(">HHHIH", 0xC00C, 1, 1, 0, 4) + socket.inet_aton("127.0.0.1")
            header = query[:2] + struct.pack(">HHHHH", 0x8180 if known else 0x8183, 1,
                                             1 if answers else 0, 0, 0)
            self.sock.sendto(header + question + answers, peer)

    def stop(self):
        self.stop_event.set()
        self.join()
        self.sock.close()


class OneAtATimeServer(threading.Thread):
    """A TCP server on 127.0.0.1:port that hands each client it accepts, one
    at a time, to serve(conn) and closes it after; a client that goes away
    (OSError) ends serve quietly. `accepted` counts the clients; start() it."""

    def __init__(self, port, timeout):
        super().__init__(daemon=True)
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind(("127.0.0.1", port))
        self.sock.listen(4)
        self.sock.settimeout(timeout)
        self.accepted = 0
        self.stop_event = threading.Event()

    def serve(self, conn):
        raise NotImplementedError

    def run(self):
        while not self.stop_event.is_set():
            try:
                conn, _ = self.sock.accept()
            except socket.timeout:
                continue
            self.accepted += 1
            with conn:
                try:
                    self.serve(conn)
                except OSError:  # ORVEK ended or dropped it
                    pass

    def stop(self):
        self.stop_event.set()
        self.join()
        self.sock.close()


class FixServer(threading.Thread):
    """A TCP server on (host, port) that streams a fix every 0.1 s to each
    client it accepts. `quiet` set: keeps its connections but sends nothing.
    drop() closes the clients with a FIN; destroy() with an RST that the
    caller may make sure never arrives."""

    def __init__(self, port, host="127.0.0.1", family=socket.AF_INET):
        super().__init__(daemon=True)
        self.sock = socket.socket(family, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((host, port))
        self.sock.listen(8)
        self.sock.settimeout(0.05)
        self.clients = []
        self.accepted = 0
        self.ended = 0  # clients that closed their side
        self.quiet = threading.Event()
        self.stop_event = threading.Event()
        self.lock = threading.Lock()
        self.n = 0
        self.start()

    def run(self):
        next_fix = time.monotonic()
        while not self.stop_event.is_set():
            try:
                conn, _ = self.sock.accept()
                conn.setblocking(False)
                with self.lock:
                    self.clients.append(conn)
                    self.accepted += 1
            except (socket.timeout, OSError):
                pass
            with self.lock:
                for conn in list(self.clients):
                    try:
                        if conn.recv(4096) == b"":
                            self.ended += 1
                            self.clients.remove(conn)
                            conn.close()
                    except BlockingIOError:
                        pass
                    except OSError:
                        self.clients.remove(conn)
                        conn.close()
                if time.monotonic() >= next_fix:
                    next_fix = time.monotonic() + 0.1
                    if not self.quiet.is_set():
                        data = fix(self.n)
                        self.n += 1
                        for conn in list(self.clients):
                            try:
                                conn.send(data)
                            except OSError:
                                pass

    def drop(self):
        with self.lock:
            for conn in self.clients:
                conn.close()
            self.clients = []

    def destroy(self):
        """Every socket closed with SO_LINGER 0: an RST, no FIN."""
        import struct
        self.stop_event.set()
        self.join()
        with self.lock:
            for conn in self.clients + [self.sock]:
                conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                conn.close()
            self.clients = []

    def stop(self):
        if not self.stop_event.is_set():
            self.stop_event.set()
            self.join()
        self.drop()
        self.sock.close()


class FullBacklog:
    """A listener on (host, port) that accepts nobody and whose queue is full:
    a connection to it is under way for ever, as to a dead address."""

    def __init__(self, port, host="::1", family=socket.AF_INET6):
        self.sock = socket.socket(family, socket.SOCK_STREAM)
        self.sock.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.sock.bind((host, port))
        self.sock.listen(0)
        self.queued = []
        for _ in range(3):
            c = socket.socket(family, socket.SOCK_STREAM)
            c.setblocking(False)
            try:
                c.connect((host, port))
            except BlockingIOError:
                pass
            self.queued.append(c)
        time.sleep(0.1)

    def stop(self):
        for c in self.queued:
            c.close()
        self.sock.close()


def key_latency(app, key, text, timeout=5.0):
    """Seconds from sending the key until `text` is on the screen (polled
    every 10 ms); the timeout when it never came."""
    start = time.monotonic()
    app.send_keys(key)
    while time.monotonic() - start < timeout:
        if text in app.text():
            return time.monotonic() - start
        time.sleep(0.01)
    return timeout
