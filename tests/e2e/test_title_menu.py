"""The real program in a real terminal: title screen, the missing
configuration file, the main menu, and F10 back to the shell."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, run_test, wait_until  # noqa: E402


def at_the_missing_configuration_message(s, binary):
    """ORVEK started in an empty directory, waiting for Enter under the
    message that ORVEK.CFG is missing."""
    cwd = os.path.join(s.dir, "empty")
    os.mkdir(cwd)
    app = s.start_orvek(binary, cwd=cwd, env={"ORVEK_SOUND": "off"})
    app.wait_for_text(" PRESS ANY KEY TO START ")
    app.send_keys("Enter")
    app.wait_for_text("PRESS ENTER TO RETURN TO MENU")
    return app


def check(condition, message):
    if not condition:
        raise E2EError(message)


def main(binary):
    with Session() as s:
        cwd = os.path.join(s.dir, "empty")
        os.mkdir(cwd)
        app = s.start_orvek(binary, cwd=cwd, env={
            "ORVEK_SOUND": "off",
            "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
            "ORVEK_COM2": os.path.join(s.dir, "no-com2"),
        })

        screen = app.wait_for_text(" PRESS ANY KEY TO START ")
        check(app.alternate_screen_on(), "full-screen mode not entered")
        # The outer window's double frame, as UTF-8 box drawing.
        check(screen[0][0] == "\u2554" and screen[0][79] == "\u2557",
              "outer frame corners: %r" % screen[0])
        check(screen[22][0] == "\u255a" and screen[22][79] == "\u255d",
              "outer frame bottom: %r" % screen[22])
        check("\u2550" * 10 in screen[0], "double horizontal line missing")
        check(screen[1][0] == "\u2551", "double vertical line missing")
        for title in ("[LORAN, SATNAV, AUTO PILOT]", "[GPS, COMPASS, RADAR]", "[NMEA 0183]"):
            check(any(title in row for row in screen), "title %s missing" % title)
        check(screen[7][25:49] == "ORVEK NAVIGATION DISPLAY", "row 8: %r" % screen[7])
        check(screen[11][25:50] == "    REVISION C8.2        ", "row 12: %r" % screen[11])
        prompt = app.cells()[14][25:49]
        check("".join(c.ch for c in prompt) == " PRESS ANY KEY TO START ", "row 15 text")
        check(all(c.blink for c in prompt), "the start prompt does not blink")
        check(not app.cells()[7][26].blink, "the name blinks")

        app.send_keys("Enter")
        screen = app.wait_for_text("CONFIGURATION FILE NOT FOUND")
        check(screen[9][9:37] == "CONFIGURATION FILE NOT FOUND", "row 10: %r" % screen[9])
        check(screen[12][9:38] == "PRESS ENTER TO RETURN TO MENU", "row 13: %r" % screen[12])

        app.send_keys("Enter")
        screen = app.wait_for_text("5-EXIT ORVEK")
        check(any("[ORVEK: MAIN MENU]" in row for row in screen), "menu frame title missing")
        for row, text in ((5, "1-SET/DISPLAY OPTIONS"), (7, "2-NAV DISPLAY & LOG"),
                          (9, "3-DUMP ALL DATA TO SCREEN/FILE"), (11, "4-SIMULATE 0183 DEVICE"),
                          (15, "5-EXIT ORVEK")):
            check(screen[row - 1][9:9 + len(text)] == text, "menu row %d: %r" % (row, screen[row - 1]))

        app.send_keys("F10")
        status = app.wait_exit()
        check(status == 0, "exit status %d" % status)
        wait_until(lambda: not app.alternate_screen_on(), 5, "the terminal to be restored")
        check(not any("ORVEK" in row for row in app.screen()), "program screen left behind")
        check(os.listdir(cwd) == [], "files written: %r" % os.listdir(cwd))

    # SIGTERM and SIGHUP end the program as F10 does, even while it waits
    # for Enter under a message.
    for sig in (signal.SIGTERM, signal.SIGHUP):
        with Session() as s:
            app = at_the_missing_configuration_message(s, binary)
            os.kill(app.pid, sig)
            status = app.wait_exit()
            check(status == 0, "exit status %d after %s" % (status, sig.name))
            wait_until(lambda: not app.alternate_screen_on(), 5,
                       "the terminal to be restored after %s" % sig.name)

    # Ctrl-C (SIGINT from the terminal) ends it in the same order, with the
    # shell's status for an interrupted program: at the message's Enter and
    # at a menu key.
    for where in ("PRESS ENTER TO RETURN TO MENU", "5-EXIT ORVEK"):
        with Session() as s:
            app = at_the_missing_configuration_message(s, binary)
            if where != "PRESS ENTER TO RETURN TO MENU":
                app.send_keys("Enter")
                app.wait_for_text(where)
            app.send_keys("C-c")
            status = app.wait_exit()
            check(status == 130, "exit status %d after Ctrl-C at %r" % (status, where))
            wait_until(lambda: not app.alternate_screen_on(), 5,
                       "the terminal to be restored after Ctrl-C")
            check(not any("ORVEK" in row for row in app.screen()),
                  "program screen left behind after Ctrl-C")


if __name__ == "__main__":
    run_test(main)
