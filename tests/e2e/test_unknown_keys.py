"""Escape sequences the terminal description does not know as keys: on a
vt100, F10 as xterm sends it (ESC [ 2 1 ~), a modified function key in SS3
form and a modified arrow are read whole and dropped. None of their
characters reaches the main menu, a number input or a line input; Escape
and a digit still work as a function key."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, _quote, run_test  # noqa: E402

# Start-up function 1 (main menu), replay on at .5 s, GPS.
CONFIG = ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",30,.5,1,"ON",0,"WAYPOINT.CFG",'
          '1,1,1,"",2,3,7\r\n')
CAPTURE = "$GPRMC,140000,A,3859.10,N,07629.10,W,008.0,130.4,150626,011.0,W*7A\r\n"

# Bytes as the terminal sends them.
SEQUENCES = {
    "F10 (CSI 21 ~)": "1b 5b 32 31 7e",
    "Shift-F1 (SS3 2 P)": "1b 4f 32 50",
    "Ctrl-Up (CSI 1 ; 5 A)": "1b 5b 31 3b 35 41",
    "Linux console F1 (CSI [ A)": "1b 5b 5b 41",
}


# The right edge of a prompt window.
FRAME = " \u2502\u2551|"


def check(condition, message):
    if not condition:
        raise E2EError(message)


def send_sequences(app):
    for what, hex_bytes in SEQUENCES.items():
        app.tmux("send-keys", "-t", app.name, "-H", *hex_bytes.split())
        time.sleep(0.15)


def settled(app):
    time.sleep(0.5)
    return app.screen()


def main(binary):
    with Session() as s:
        cwd = os.path.join(s.dir, "keys")
        os.mkdir(cwd)
        with open(os.path.join(cwd, "ORVEK.CFG"), "w", newline="") as f:
            f.write(CONFIG)
        with open(os.path.join(cwd, "ORVEK.CAP"), "w", newline="") as f:
            f.write(CAPTURE)
        env = {"ORVEK_SOUND": "off", "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
               "ORVEK_COM2": os.path.join(s.dir, "no-com2")}
        app = s.start("env TERM=vt100 %s" % _quote(os.path.abspath(binary)), cwd=cwd, env=env)
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")

        # The main menu: the 2 of ESC [ 2 1 ~ would start NAV.
        send_sequences(app)
        screen = settled(app)
        check(any("5-EXIT ORVEK" in row for row in screen),
              "the main menu went away:\n%s" % "\n".join(screen))
        check(not app.dead(), "ORVEK ended")

        # A number input: nothing typed, then the real answer.
        app.send_keys("2")
        app.wait_for_text("ENTER REPLAY FILE TYPE")
        send_sequences(app)
        screen = settled(app)
        row = next(r for r in screen if "ENTER REPLAY FILE TYPE" in r)
        check(row.rstrip(FRAME).endswith("<ENTER>"), "typed into the number input: %r" % row)
        app.type_text("1")
        app.send_keys("Enter")

        # A line input: only what the operator types.
        app.wait_for_text("ENTER INPUT FILE NAME")
        send_sequences(app)
        app.type_text("ORVEK.CAP")
        send_sequences(app)
        screen = settled(app)
        row = next(r for r in screen if "ENTER INPUT FILE NAME" in r)
        check(row.rstrip(FRAME).endswith("ENTER INPUT FILE NAME & EXT : ORVEK.CAP"),
              "typed into the line input: %r" % row)
        app.send_keys("Enter")
        app.wait_for_text("REPLAY ENDED")
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")

        # Escape and a digit is still F10.
        app.send_keys("Escape", "0")
        check(app.wait_exit() == 0, "Escape 0 did not end ORVEK with status 0")


if __name__ == "__main__":
    run_test(main)
