"""The general error screen closes every file before it shows its lines: with
a colour beyond 16 bits in ORVEK.CFG, the real program waits at "UNKNOWN
ERROR  PRESS ENTER TO RESTART" with no descriptor open on ORVEK.CFG, on the
start-up load and again on the load after the restart."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, run_test  # noqa: E402

BAD_CONFIG = ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",30,0,0,"OFF",0,"WAYPOINT.CFG",1,0,1,'
              '"",40000,3,7\r\n')


def check(condition, message):
    if not condition:
        raise E2EError(message)


def open_on(pid, path):
    """The descriptors of the process open on the file."""
    wanted = os.path.realpath(path)
    found = []
    fd_dir = "/proc/%d/fd" % pid
    for fd in os.listdir(fd_dir):
        try:
            if os.readlink(os.path.join(fd_dir, fd)) == wanted:
                found.append(int(fd))
        except OSError:
            pass  # closed meanwhile
    return found


def main(binary):
    with Session() as s:
        cwd = os.path.join(s.dir, "cfg")
        os.mkdir(cwd)
        config = os.path.join(cwd, "ORVEK.CFG")
        with open(config, "w", newline="") as f:
            f.write(BAD_CONFIG)
        app = s.start_orvek(binary, cwd=cwd, env={
            "ORVEK_SOUND": "off", "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
            "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        for screen in (1, 2):
            app.wait_for_text(" PRESS ANY KEY TO START ")
            app.send_keys("Enter")
            rows = app.wait_for_text("UNKNOWN ERROR  PRESS ENTER TO RESTART")
            check(any("ERROR MODULE #=  755" in r for r in rows),
                  "screen %d: not the load's block:\n%s" % (screen, "\n".join(rows)))
            held = open_on(app.pid, config)
            check(held == [], "screen %d waits with ORVEK.CFG open on %r" % (screen, held))
            app.send_keys("Enter")
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("F10")
        check(app.wait_exit() == 0, "exit status")


if __name__ == "__main__":
    run_test(main)
