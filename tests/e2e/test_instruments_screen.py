"""The instruments and targets screen of the real binary in tmux: a NAV replay
of a boat's plotter capture (AIS, depth, heading, water temperature; positions
with four decimals of minutes) under --receiver=modern shows, after F2, the
instruments with their units and the AIS targets with their ranges, and F2
again the NAV screen; a replay of a ship closing in on own ship, its !AIVDM
lines made with the armouring in reverse, shows the ship's row in reverse
video and blinking and sounds the alarm, and --cpa-alarm=off keeps it quiet."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ais_encode  # noqa: E402
import orvek_e2e as e2e  # noqa: E402

TEST_DATA = os.environ.get("ORVEK_TEST_DATA",
                           os.path.join(os.path.dirname(__file__), "..", "data"))


def config(replay_speed):
    # GPS source, replay on, NAV right after the title screen.
    return ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",10,%s,1,"ON",0,"WAYPOINT.CFG",'
            '2,1,1,"SEA WITCH",2,3,7\r\n' % replay_speed)


OSC = re.compile(rb"\x1b\][^\x07\x1b]*(\x07|\x1b\\)")


def beeps(path, start):
    with open(path, "rb") as f:
        return OSC.sub(b"", f.read()[start:]).count(b"\x07")


def start_replay(s, binary, capture, name, args, speed):
    with open(os.path.join(s.dir, "ORVEK.CFG"), "w", newline="") as f:
        f.write(config(speed))
    out = os.path.join(s.dir, name + ".out")
    app = s.start_orvek(binary, env={"ORVEK_SOUND": "bell"}, args=args)
    app.tmux("pipe-pane", "-O", "-t", app.name, "cat >> " + out)
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER REPLAY FILE TYPE")
    app.type_text("1")
    app.send_keys("Enter")
    app.wait_for_text("ENTER INPUT FILE NAME")
    time.sleep(0.3)  # the prompt's tones are written
    start = os.path.getsize(out) if os.path.exists(out) else 0
    app.type_text(capture)
    app.send_keys("Enter")
    app.wait_for_text("REPLAY MODE: GPS CURRENT LOCATION INFORMATION")
    return app, out, start


def finish(app):
    app.wait_for_text("REPLAY ENDED, PRESS ENTER TO RETURN TO MENU", timeout=60)
    app.send_keys("Enter")
    app.wait_for_text("ORVEK: MAIN MENU")
    app.send_keys("5")
    assert app.wait_exit() == 0


def plotter_capture(s, binary):
    shutil.copy(os.path.join(TEST_DATA, "nmea", "captures", "gofree-merrimac.log"),
                os.path.join(s.dir, "MERRIMAC.LOG"))
    app, _, _ = start_replay(s, binary, "MERRIMAC.LOG", "merrimac", ["--receiver=modern"],
                             ".004")
    app.send_keys("F2")
    app.wait_for_text("[INSTRUMENTS AND TARGETS]")
    ranged = re.compile(r"^.\s+\d{9} .{20} +\d+\.\d\d +\d{3} ")

    def shown():
        rows = app.screen()
        return (re.search(r"DEPTH TRANSDUCER= +\d+\.\d M", rows[1]) and
                re.search(r"WATER TEMPERATURE= +\d+\.\d C", rows[2]) and
                re.search(r"HEADING MAGNETIC= +\d+\.\d DEG M", rows[4]) and
                any(ranged.match(r) for r in rows[12:22]))

    e2e.wait_until(shown, 40, "instruments and AIS targets with ranges")
    rows = app.screen()
    assert "MMSI" in rows[11] and "RANGE NM" in rows[11], rows[11]
    assert "NOT HEARD:" in rows[9], rows[9]
    assert "DBT" not in rows[9] and "MTW" not in rows[9], rows[9]
    app.send_keys("Escape", "2")  # Escape 2 is F2
    app.wait_for_text("REPLAY MODE: GPS CURRENT LOCATION INFORMATION")
    assert "[INSTRUMENTS AND TARGETS]" not in app.text()
    finish(app)


def closing_capture(s, directory):
    """Own ship lying still; a ship 1.5 NM north heading south at 12 knots,
    reporting every two seconds of a passage replayed at 20 lines a second."""
    own_lat, own_lon = 53 + 10.8115 / 60, 5 + 25.7025 / 60
    lines = []
    for i in range(150):
        t = 2 * i
        clock = "%02d%02d%02d" % (12, t // 60, t % 60)
        lines.append(e2e.sentence(
            "GPRMC,%s,A,5310.8115,N,00525.7025,E,0.0,0.0,160414,0.7,E,A" % clock))
        north = 1.5 - 12 * t / 3600
        bits = ais_encode.class_a_position(244123456, own_lat + north / 60, own_lon, 180.0, 12.0)
        lines += [(line + "\r\n").encode() for line in ais_encode.sentences(bits)]
    with open(os.path.join(directory, "CLOSING.CAP"), "wb") as f:
        f.write(b"".join(lines))


def alarm(s, binary):
    closing_capture(s, s.dir)
    app, out, start = start_replay(s, binary, "CLOSING.CAP", "closing", ["--receiver=modern"],
                                   ".05")
    app.send_keys("F2")
    app.wait_for_text("[INSTRUMENTS AND TARGETS]")

    def dangerous():
        cells = app.cells()[12]
        # Black on light grey, blinking: reverse video of the screen's cells.
        return "244123456" in app.row(13) and (cells[5].fg, cells[5].bg, cells[5].blink) == (0, 7, True)

    e2e.wait_until(dangerous, 30, "the closing ship's row in reverse video, blinking")
    time.sleep(0.5)
    rung = beeps(out, start)
    assert "REPLAY ENDED" not in app.text(), "the replay ended too soon"
    # The attention tones, a bell each: 1000, 1500 and 500 Hz.
    assert rung >= 3, "%d beeps: no alarm" % rung
    finish(app)

    app, out, start = start_replay(s, binary, "CLOSING.CAP", "quiet",
                                   ["--receiver=modern", "--cpa-alarm=off"], ".01")
    app.send_keys("F2")
    app.wait_for_text("244123456")
    app.wait_for_text("REPLAY ENDED, PRESS ENTER TO RETURN TO MENU", timeout=60)
    cells = app.cells()[12]
    assert cells[5].bg != 7 and not cells[5].blink, "a highlighted row with the alarm off"
    # Only the replay-ended prompt's own tones.
    quiet = beeps(out, start)
    assert quiet <= 3, "%d beeps with --cpa-alarm=off" % quiet
    finish(app)


def main(binary):
    with e2e.Session() as s:
        plotter_capture(s, binary)
        alarm(s, binary)


if __name__ == "__main__":
    e2e.run_test(main)
