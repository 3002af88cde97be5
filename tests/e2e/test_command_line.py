"""The command line of the real binary: --help and --version answer on
standard output without touching the terminal, a wrong command line is
told on standard error with status 2, and --com1 wins over ORVEK_COM1."""

import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import DUMP_CONFIG, E2EError, Session, run_test, wait_until  # noqa: E402

WAKE = b"$GPGGA,WAKE,UP*00\r\n"


def check(condition, message):
    if not condition:
        raise E2EError(message)


def run(binary, *args, stdout=subprocess.PIPE):
    # No terminal at all: no TERM, standard input not a terminal.
    env = {k: v for k, v in os.environ.items() if k != "TERM"}
    return subprocess.run([binary, *args], stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.PIPE, env=env, timeout=10)


def answers_without_terminal(binary):
    for args, begins in [(["--help"], b"Usage: orvek [OPTION]...\n"),
                         (["-h"], b"Usage: orvek [OPTION]...\n"),
                         (["--version"], b"orvek "),
                         (["-V"], b"orvek "),
                         (["--com1=/dev/null", "--version"], b"orvek ")]:
        r = run(binary, *args)
        check(r.returncode == 0, "%s: status %d, %r" % (args, r.returncode, r.stderr))
        check(r.stdout.startswith(begins), "%s: %r" % (args, r.stdout[:200]))
        check(b"\x1b" not in r.stdout, "%s wrote terminal control sequences" % args)
        check(r.stderr == b"", "%s: %r on standard error" % (args, r.stderr))
    version = run(binary, "--version").stdout.decode().splitlines()
    check(len(version) == 3 and version[1] == "Copyright (c) 2026 The ORVEK developers"
          and "MIT" in version[2], "version text %r" % version)

    for args, message in [(["--bogus"], "orvek: unrecognized option '--bogus'"),
                          (["-x"], "orvek: invalid option -- 'x'"),
                          (["stray"], "orvek: unexpected argument 'stray'"),
                          (["--com1"], "orvek: option '--com1' requires an argument"),
                          (["--export", "kml"], "orvek: invalid export format 'kml' (gpx or csv)"),
                          (["--utc-offset", "4"],
                           "orvek: option '--utc-offset' needs '--export'")]:
        r = run(binary, *args)
        check(r.returncode == 2, "%s: status %d" % (args, r.returncode))
        check(r.stdout == b"", "%s: %r on standard output" % (args, r.stdout))
        err = r.stderr.decode()
        # The error and a pointer to --help, not the whole usage.
        check(err == message + "\nTry 'orvek --help' for more information.\n",
              "%s: %r" % (args, err))

    # A help that cannot be written is a failure, not a success.
    with open("/dev/full", "wb") as full:
        r = run(binary, "--help", stdout=full)
    check(r.returncode == 1 and b"write error" in r.stderr,
          "help into a full disk: status %d, %r" % (r.returncode, r.stderr))


def com1_option_wins(binary):
    with Session() as s:
        com1 = s.socat_pair("com1")
        with open(os.path.join(s.dir, "ORVEK.CFG"), "wb") as f:
            f.write(DUMP_CONFIG)
        app = s.start_orvek(binary, cwd=s.dir, args=["--com1", com1.path], env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": os.path.join(s.dir, "not-this-one"),
            "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        peer = os.open(com1.peer, os.O_RDWR | os.O_NOCTTY)
        try:
            app.wait_for_text(" PRESS ANY KEY TO START ")
            app.send_keys("Enter")
            app.wait_for_text("DO YOU WISH TO CAPTURE DATA TO FILE FOR REPLAY? Y/N")
            app.send_keys("n")
            app.wait_for_text("WAITING FOR DATA ON COM PORT,  SPACE BAR TO END")

            def woken():
                os.write(peer, WAKE)
                return "$GPGGA,WAKE" in app.text()
            wait_until(woken, 10, "the dump to show lines received on --com1's device")
            app.send_keys("Space")
            os.write(peer, WAKE)
            app.wait_for_text("5-EXIT ORVEK")
        finally:
            os.close(peer)
        app.send_keys("5")
        check(app.wait_exit() == 0, "exit status not 0")


def main(binary):
    answers_without_terminal(binary)
    com1_option_wins(binary)


if __name__ == "__main__":
    run_test(main)
