"""Live NAV mode in a real terminal with a pseudo-terminal pair as COM1:
sentences written into the peer appear on the NAV screen in their places
and colours, a log file of the passage is written (with an F5 message),
the waypoint file gets the unknown waypoint, and F1 returns to the main
menu."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402

MENU = "ORVEK: MAIN MENU"
LOG = "PASSAGE.LOG"


def fix(n, waypoint):
    """The n-th fix of a boat heading south-east at 6.5 knots."""
    minutes = 58.33 - 0.01 * n
    return [
        e2e.sentence("GPRMC,1200%02d,A,38%05.2f,N,07628.10,W,006.5,130.0,150626,011.0,W"
                 % (n % 60, minutes)),
        e2e.sentence("GPVTG,130.0,T,141.0,M,006.5,N,012.0,K"),
        e2e.sentence("GPBWC,1200%02d,3854.00,N,07625.20,W,164.5,T,175.5,M,04.70,N,%s"
                 % (n % 60, waypoint)),
        e2e.sentence("GPXTE,A,A,1.2,L,N"),
    ]


class Receiver(e2e.PtyFeeder):
    """A GPS receiver on the peer: a fix every 0.2 s, waypoint as told."""

    def __init__(self, peer):
        super().__init__(peer)
        self.waypoint = "WP01"

    def round(self, n):
        return fix(n, self.waypoint)


def config_line():
    items = ["0", "1", "1", '"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600"', "10", ".5", "0", '"OFF"',
             "0", '"WAYPOINT.CFG"', "2", "1", "1", '"SEA WITCH"', "2", "3", "7"]
    return ",".join(items) + "\r\n"


def check_cells(app):
    """Values beside their labels, in the NAV screen's colours."""
    rows = app.screen()
    cells = app.cells()
    assert rows[4][45:50] == "LAT= ", rows[4]
    assert rows[4][50:60].startswith("38") and rows[4][57:60] == " N,", rows[4]
    assert rows[4][66:76] == "07628.10 W", rows[4]
    assert rows[5][64:73] == "006.5 KTS", rows[5]
    assert rows[2][19:28] == "VALID    ", rows[2]
    assert rows[20][19:40] == "1.2   NM LEFT OF WP  ", rows[20]
    assert rows[21][54:57] == "==>", rows[21]
    assert rows[3][59:61].isdigit() and rows[3][61] == ":", rows[3]
    assert cells[2][19].fg == 2 and not cells[2][19].blink, cells[2][19]  # green validity
    assert cells[11][17].fg == 6, cells[11][17]  # cyan waypoint (curses colour 6)
    assert cells[2][45].bg == 2, cells[2][45]  # the vessel name on green


def cells_in_place(app):
    try:
        check_cells(app)
    except AssertionError:
        return False
    return True


def main(binary):
    with e2e.Session() as s:
        com1 = s.socat_pair("com1")
        with open(os.path.join(s.dir, "ORVEK.CFG"), "w", newline="") as f:
            f.write(config_line())
        with open(os.path.join(s.dir, "WAYPOINT.CFG"), "w", newline="") as f:
            f.write("WP01 HARBOUR ENTRANCE\r\n")
        app = s.start_orvek(binary, env={"ORVEK_COM1": com1.path})
        app.wait_for_text("PRESS ANY KEY TO START")
        app.send_keys("Enter")
        app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
        app.type_text(".05")  # a record every 3 seconds
        app.send_keys("Enter")
        app.wait_for_text("ENTER FILE NAME & EXT TO SAVE LOG FILE")
        app.type_text(LOG)
        app.send_keys("Enter")
        app.wait_for_text("APPEND TO EXISTING FILE OR CREATE NEW")
        app.send_keys("n", "Enter")
        app.wait_for_text("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END")

        receiver = Receiver(com1.peer)
        receiver.start()
        try:
            app.wait_for_text("HARBOUR ENTRANCE")
            app.wait_for_text("LOG FILE: " + LOG)
            # The first fix after the port opened may have come in part.
            e2e.wait_until(lambda: cells_in_place(app), 5, "the NAV values in place")
            check_cells(app)

            # An operator's message with commas, then a waypoint not in the file.
            app.send_keys("F5")
            app.wait_for_text("ENTER LOG MESSAGE: ")
            app.type_text("ABEAM RED 2, ALL WELL")
            app.send_keys("Enter")
            app.wait_for_absence("ENTER LOG MESSAGE: ")
            receiver.waypoint = "WP02"
            app.wait_for_text("WAYPOINT NOT FOUND, ADDED")
            app.send_keys("F8")
            app.wait_for_text("PREVIOUS WP#=  WP01")
            time.sleep(3.5)  # one periodic record at least
            app.send_keys("F1")
            app.wait_for_text(MENU)
        finally:
            receiver.close()

        with open(os.path.join(s.dir, LOG), "rb") as f:
            log = f.read().decode()
        assert log.startswith("Log For Vessel: SEA WITCH\r\n\r\n"), log[:80]
        records = log.split("\r\n\r\n")[1:-1]
        assert len(records) >= 5, records
        comments = [r.split("\r\n")[6] if r.count("\r\n") >= 6 else None for r in records]
        # The first line after the port opens may be any sentence of a fix.
        assert sorted(comments[:2]) == ["COMMENT:  STATUS CHANGE ",
                                        "COMMENT:  WAYPOINT CHANGE "], comments
        assert "COMMENT: ABEAM RED 2, ALL WELL" in comments, comments
        assert None in comments, "periodic records have no comment line"
        periodic = records[len(comments) - 1 - comments[::-1].index(None)].split("\r\n")
        assert periodic[1].startswith("CURRENT POSITION:,      LAT=38"), periodic[1]
        assert periodic[2] == ("MAG CRS=141.0,          TRUE CRS=130.0,     SPEED=006.5 KTS,"
                               "    VMG=,"), periodic[2]
        assert periodic[3].startswith("WP#=WP02,"), periodic[3]
        assert periodic[3].endswith("DIST OFF=1.2  , NM, LEFT,"), periodic[3]
        assert periodic[5] == "WAYPOINT NOT FOUND, ADDED,", periodic[5]
        with open(os.path.join(s.dir, "WAYPOINT.CFG"), "rb") as f:
            waypoints = f.read().decode().split("\r\n")
        assert waypoints[1].startswith("WP02    ") and " LAT=38" in waypoints[1], waypoints
        assert waypoints[1].endswith("N LON=07628.10W"), waypoints

        app.send_keys("5")
        assert app.wait_exit() == 0


if __name__ == "__main__":
    e2e.run_test(main)
