"""Live NAV mode from a pseudo terminal fed with the sentences of receivers
made since 2001 (a multi-system $GN receiver, a chart plotter's NMEA 2.3
route sentences with four decimals of minutes): with --receiver=modern
position, course, speed, waypoint, bearing, distance and cross-track show on
their rows with no error and no beep; without it, as the classic receivers
were read, the decoding faults are silent and the XTE that fits gives the
not-last-field error with its beep."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402

# Real lines: a SiRF multi-system receiver's RMC, and a plotter's route
# sentences on a boat at rest, with the waypoint's identifier (which the
# plotter left empty) filled in as WP01.
FEED = [
    "GNRMC,074155.799,A,3114.8770,N,12135.2463,E,0.30,4.94,250215,,,A",
    "GNGGA,074156.799,3114.8950,N,12135.2442,E,1,07,1.1,190.7,M,8.3,M,,0000,1.8",
    "GPGSA,A,3,25,32,14,12,,,,,,,,,2.1,1.1,1.8,1.2",
    "GPAPB,A,A,0.000,R,N,V,V,213.9,T,WP01,213.9,T,213.9,T,A",
    "GPBWC,195812,5307.2833,N,00521.7536,E,213.9,T,213.2,M,4.25,N,WP01,A",
    "GPRMB,A,0.000,R,,WP01,5307.2833,N,00521.7536,E,4.25,213.9,-0.1,V,A",
    "GPXTE,A,A,0.000,R,N,A",
]

# startUpFunction 2: NAV right after the title screen; GPS source.
CONFIG = ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",10,.5,0,"OFF",0,"WAYPOINT.CFG",'
          '2,1,1,"SEA WITCH",2,3,7\r\n')

# Operating system command sequences end in BEL too; they are not beeps.
OSC = re.compile(rb"\x1b\][^\x07\x1b]*(\x07|\x1b\\)")


class Feeder(e2e.PtyFeeder):
    def round(self, n):
        return [e2e.sentence(body) for body in FEED]


def beeps(path, start):
    """The beeps written to the terminal after `start` bytes of its output."""
    with open(path, "rb") as f:
        return OSC.sub(b"", f.read()[start:]).count(b"\x07")


def output_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def run_nav(s, binary, com1, name, args, wanted=None):
    """ORVEK in NAV mode without logging, fed for a while; the screen and the
    number of beeps after the feed has run through many times."""
    out = os.path.join(s.dir, name + ".out")
    app = s.start_orvek(binary, env={"ORVEK_COM1": com1.path, "ORVEK_SOUND": "bell"},
                        args=args)
    app.tmux("pipe-pane", "-O", "-t", app.name, "cat >> " + out)
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    app.send_keys("0", "Enter")
    app.wait_for_text("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END")
    time.sleep(0.5)  # the title's tones are written
    start = output_size(out)
    feeder = Feeder(com1.peer)
    feeder.start()
    try:
        app.wait_for_text("LAT=")
        time.sleep(3)  # some 15 passes of the feed
        if wanted:
            app.wait_for_text(wanted)
        rows = app.screen()
        bells = beeps(out, start)
        app.send_keys("F1")
        app.wait_for_text("ORVEK: MAIN MENU")
    finally:
        feeder.close()
    app.send_keys("5")
    assert app.wait_exit() == 0
    return rows, bells


def field(rows, row, label, width):
    line = rows[row]
    at = line.find(label)
    assert at >= 0, "no %r on row %d: %r" % (label, row, line)
    return line[at + len(label):at + len(label) + width]


def main(binary):
    with e2e.Session() as s:
        com1 = s.socat_pair("com1")
        with open(os.path.join(s.dir, "ORVEK.CFG"), "w", newline="") as f:
            f.write(CONFIG)
        with open(os.path.join(s.dir, "WAYPOINT.CFG"), "w", newline="") as f:
            f.write("WP01 IJMUIDEN APPROACH\r\n")

        rows, bells = run_nav(s, binary, com1, "modern", ["--receiver=modern"])
        text = "\n".join(rows)
        assert "ERROR" not in text, text
        assert bells == 0, "%d beeps under --receiver=modern" % bells
        assert field(rows, 4, "LAT= ", 10) == "3114.88 N,", rows[4]
        assert "12135.25 E" in rows[4], rows[4]
        assert "0.30  KTS" in rows[5], rows[5]
        assert field(rows, 4, "COURSE TRUE= ", 5) == "4.94 ", rows[4]
        assert "WP01" in text and "IJMUIDEN APPROACH" in text, text
        assert "213.9" in rows[13], rows[13]
        assert field(rows, 13, "DISTANCE= ", 5) == "4.25 ", rows[13]
        assert "5307.28" in rows[14] and "00521.75" in rows[14], rows[14]
        assert "0.000" in rows[20] and "RIGHT" in rows[20], rows[20]

        # The same receivers as the classic rules read them.
        xte_error = "$LCXTE, NOT LAST FIELD ERROR"
        rows, bells = run_nav(s, binary, com1, "classic", [], xte_error)
        text = "\n".join(rows)
        assert "LAT=  ," in rows[4] and "SPEED OVER GROUND=  " in rows[5], rows[4:6]
        assert xte_error in rows[21], rows[21]
        # A beep for every XTE, some 15 of them.
        assert bells >= 5, "%d beeps for the XTE of six fields" % bells
        # The waypoint latitude's fault leaves the whole text, and the rest unread.
        assert "LAT= 5307.2833 ,LON=  " in rows[14], rows[14]
        assert field(rows, 13, "DISTANCE= ", 5) == "     ", rows[13]


if __name__ == "__main__":
    e2e.run_test(main)
