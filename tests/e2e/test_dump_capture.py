"""The dump on a real pseudo-terminal: what a receiver writes into COM1 is
shown and captured, byte for byte, in the capture file's form (every CR of
the line becomes CR LF; line feeds, odd bytes and lines without commas are
kept; NULs are dropped)."""

import os
import re
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import DUMP_CONFIG, E2EError, Session, run_test, wait_until  # noqa: E402

WAKE = b"$GPGGA,WAKE,UP*00\r\n"
RECEIVED = [
    b"$GPRMC,140000,A,3859.10,N,07629.10,W,007.9,130.7,150626,011.0,W*73",
    b"$GPGLL,3859.10,N,07629.10,W*74",
    b"NO COMMA HERE",
    b"",
    b"$GPXTE,A,A,0.67,L,N*6f",
    b"$GPTXT,01,01,02,DEG\xb0 AND\x00 NUL*00",
    b"$GPVTG,130.7,T,141.7,M,007.9,N,014.6,K*45",
]
LAST = b"$GPZDA,140001,15,06,2026,00,00*4D"


def check(condition, message):
    if not condition:
        raise E2EError(message)


def captured_form(stream):
    """The capture file's records for a received byte stream that starts
    right after a CR: each line up to its CR, then CR LF."""
    return stream.replace(b"\0", b"").replace(b"\r", b"\r\n")


def main(binary):
    with Session() as s:
        com1 = s.socat_pair("com1")
        with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
            f.write(DUMP_CONFIG)
        app = s.start_orvek(binary, cwd=s.dir, env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": com1.path,
            "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        peer = os.open(com1.peer, os.O_RDWR | os.O_NOCTTY)
        try:
            app.wait_for_text(" PRESS ANY KEY TO START ")
            app.send_keys("Enter")
            app.wait_for_text("DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N")
            app.send_keys("y")
            app.wait_for_text("ENTER FILE NAME & EXT TO SAVE TO DISK")
            app.type_text("LIVE.CAP")
            app.send_keys("Enter")
            app.wait_for_text("APPEND TO EXISTING FILE OR CREATE NEW: A/N")
            app.send_keys("Enter")
            app.wait_for_text("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END")

            # The port is closed and opened again after the first data, which
            # is lost: repeat the wake-up sentence until the dump shows one.
            def woken():
                os.write(peer, WAKE)
                return "$GPGGA,WAKE" in app.text() and "CAPTURING DATA TO:" in app.text()
            wait_until(woken, 10, "the dump to show received lines")

            stream = b"".join(line + b"\r\n" for line in RECEIVED)
            for i in range(0, len(stream), 7):  # in pieces, as a serial line delivers
                os.write(peer, stream[i:i + 7])
                time.sleep(0.002)
            app.wait_for_text("$GPVTG,130.7")
            # The key is polled after each record: one more line lets it act.
            app.send_keys("Space")
            time.sleep(0.1)
            os.write(peer, LAST + b"\r\n")
            app.wait_for_text("5-EXIT ORVEK")
        finally:
            os.close(peer)

        with open(os.path.join(s.dir, "LIVE.CAP"), "rb") as f:
            capture = f.read()
        # Wake-up records first (the first may be a sentence's tail), then
        # exactly the received bytes in the capture form.
        tail = captured_form(stream + LAST + b"\r")
        check(capture.endswith(tail), "capture does not end with the received lines: %r"
              % capture[-400:])
        head = capture[:len(capture) - len(tail)]
        wake = re.escape(WAKE.rstrip(b"\r\n"))
        check(re.fullmatch(b"\n?[^\r\n]*\r\n(\n" + wake + b"\r\n)*\n", head) is not None,
              "unexpected records before the received lines: %r" % head)

        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


if __name__ == "__main__":
    run_test(main)
