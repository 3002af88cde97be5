"""What the network tests share: loopback ports, NMEA fixes, a NAV session
started from the title screen, and a socat TCP server fed by the test."""

import os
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
