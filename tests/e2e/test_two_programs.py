"""Two ORVEKs in one directory on one receiver: the first holds the device
and its log; the second is told "DEVICE COM1 UNAVAILABLE" for the device and
gets the write-protected retry for the log, which goes through once the
first has left NAV. orvek --ports says the device is in use. The log never
holds the two programs' records interleaved."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvek_e2e as e2e  # noqa: E402
import net_e2e as net  # noqa: E402

MENU = "ORVEK: MAIN MENU"


def check(condition, message):
    if not condition:
        raise e2e.E2EError(message)


def second_orvek(s, binary, com1, log_answer):
    """Another ORVEK in the same directory, answering the log questions."""
    app = s.start_orvek(binary, cwd=s.dir, env={"ORVEK_SOUND": "off", "ORVEK_COM1": com1})
    app.wait_for_text("PRESS ANY KEY TO START")
    app.send_keys("Enter")
    app.wait_for_text("ENTER TIME IN MINUTES BETWEEN DISK UPDATES")
    if log_answer is None:
        app.type_text("0")
        app.send_keys("Enter")
        return app
    app.type_text("10")
    app.send_keys("Enter")
    app.wait_for_text("ENTER FILE NAME & EXT TO SAVE LOG FILE")
    app.type_text("SHARED.LOG")
    app.send_keys("Enter")
    app.wait_for_text("APPEND TO EXISTING FILE OR CREATE NEW")
    app.type_text(log_answer)
    app.send_keys("Enter")
    return app


def main(binary):
    with e2e.Session() as s:
        com1 = s.socat_pair("com1")
        peer = os.open(com1.peer, os.O_RDWR | os.O_NOCTTY)
        feeder = net.Feeder(lambda data: os.write(peer, data))
        feeder.start()
        try:
            first = net.start_nav(s, binary, {"ORVEK_COM1": com1.path}, log_name="SHARED.LOG")
            first.wait_for_text("F1=EXIT,  F5=LOG MESSAGE", 15)
            first.wait_for_text("LAT= 38", 15)
            log = os.path.join(s.dir, "SHARED.LOG")

            # The device is the first one's.
            r = subprocess.run([binary, "--ports", "--com1", com1.path],
                               stdin=subprocess.DEVNULL, capture_output=True, text=True,
                               timeout=20)
            check(r.returncode == 1, "--ports on a held device: status %d\n%s"
                  % (r.returncode, r.stdout))
            check("does not open for input: in use by another program" in r.stdout, r.stdout)

            second = second_orvek(s, binary, com1.path, None)
            second.wait_for_text("DEVICE COM1 UNAVAILABLE")
            second.wait_for_text("PRESS ENTER TO RETURN TO MENU")
            first.wait_for_text("LAT= 38")
            check("UNAVAILABLE" not in first.text(), "the first lost its device")
            second.send_keys("Enter")
            second.wait_for_text("PRESS ANY KEY TO START")  # code 68 restarts
            second.send_keys("F10")
            check(second.wait_exit() == 0, "second ORVEK's exit status")

            # The log is the first one's too; "N" must not empty it.
            before = open(log, "rb").read()
            third = second_orvek(s, binary, com1.path, "N")
            third.wait_for_text("DISK WRITE PROTECTED")
            third.wait_for_text("FIX & PRESS ENTER TO RETRY")
            check(open(log, "rb").read().startswith(before), "the held log was emptied")
            third.send_keys("Enter")  # still held: asked again
            third.wait_for_text("FIX & PRESS ENTER TO RETRY")

            # The first leaves NAV: log and device are let go at its main menu.
            first.send_keys("F1")
            first.wait_for_text(MENU)
            third.send_keys("Enter")
            third.wait_for_text("F1=EXIT,  F5=LOG MESSAGE", 15)
            third.wait_for_text("LAT= 38", 15)
            contents = open(log, "rb").read()
            check(contents.count(b"Log For Vessel:") == 1,
                  "one header: the third's 'N' started the log afresh after the first let go")
            third.send_keys("F1")
            third.wait_for_text(MENU)
            third.send_keys("5")
            check(third.wait_exit() == 0, "third ORVEK's exit status")
            first.send_keys("5")
            check(first.wait_exit() == 0, "first ORVEK's exit status")
        finally:
            feeder.stop()
            os.close(peer)


if __name__ == "__main__":
    e2e.run_test(main)
