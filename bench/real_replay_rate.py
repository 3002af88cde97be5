"""NAV replay of a long capture by the real program in an 80 x 25 tmux
terminal, as fast as it goes (replay speed -1): the sample GPS passage
repeated to a million lines and more. Measured from the Enter on the file
name to "REPLAY ENDED" on the screen, with the CPU time and the read calls
(/proc/PID/io syscr) the program made over the replay. Goal: 1,000,000
lines/s or more.

Then the key latency during such a replay: the space bar is sent a quarter
of a second into it, and the time until "REPLAY ENDED" shows is taken
(tmux's capture polled without pause; the figure includes tmux's own
delays, so it compares binaries rather than measuring the program alone).

    python3 bench/real_replay_rate.py build/orvek [LINES] [RUNS] [KEY TRIALS]
"""

import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
import orvek_e2e as e2e  # noqa: E402

SAMPLES = os.path.join(HERE, "..", "data")

# GPS, replay on at speed -1, start-up function 2 (NAV), no colour changes.
CONFIG = ('0,1,1,"COM1:4800,n,8,1,cs,ds,,cd,rs,RB9600",0,-1,1,"ON",0,"WAYPOINT.CFG",'
          '2,1,1,"SEA WITCH",2,3,7\r\n')


def read_sample(name):
    with open(os.path.join(SAMPLES, name), "rb") as f:
        return f.read()


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)


def proc_values(pid):
    """(CPU seconds, read calls) of the process so far."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    cpu = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    reads = 0
    with open("/proc/%d/io" % pid) as f:
        for line in f:
            if line.startswith("syscr:"):
                reads = int(line.split()[1])
    return cpu, reads


def start(s, binary, capture):
    cwd = os.path.join(s.dir, "run")
    os.mkdir(cwd)
    write(os.path.join(cwd, "ORVEK.CFG"), CONFIG.encode())
    write(os.path.join(cwd, "WAYPOINT.CFG"), read_sample("WAYPOINT.CFG"))
    write(os.path.join(cwd, "LONG.CAP"), capture)
    return s.start_orvek(binary, cwd=cwd, env={
        "ORVEK_SOUND": "off", "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
        "ORVEK_COM2": os.path.join(s.dir, "no-com2")})


def replay_ended(app):
    return any("REPLAY ENDED" in row for row in app.screen())


def key_latencies(binary, capture, trials):
    """Seconds from the space bar to the replay-ended message, per trial."""
    found = []
    with e2e.Session() as s:
        app = start(s, binary, capture)
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        for _ in range(trials):
            app.wait_for_text("ENTER REPLAY FILE TYPE")
            app.type_text("1")
            app.send_keys("Enter")
            app.wait_for_text("ENTER INPUT FILE NAME")
            app.type_text("LONG.CAP")
            app.send_keys("Enter")
            time.sleep(0.25)
            if replay_ended(app):
                raise e2e.E2EError("the replay ended before the space bar: use more lines")
            began = time.monotonic()
            app.send_keys("Space")
            while not replay_ended(app):
                if time.monotonic() - began > 10:
                    raise e2e.E2EError("the space bar did not end the replay")
            found.append(time.monotonic() - began)
            app.send_keys("Enter")
            app.wait_for_text("5-EXIT ORVEK")
            app.send_keys("2")
        app.send_keys("F10")
    return found


def one_run(binary, capture, lines):
    with e2e.Session() as s:
        app = start(s, binary, capture)
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("ENTER REPLAY FILE TYPE")
        app.type_text("1")
        app.send_keys("Enter")
        app.wait_for_text("ENTER INPUT FILE NAME")
        app.type_text("LONG.CAP")
        time.sleep(0.3)
        cpu_before, reads_before = proc_values(app.pid)
        began = time.monotonic()
        app.send_keys("Enter")
        e2e.wait_until(lambda: replay_ended(app), 600, "the end of the replay")
        seconds = time.monotonic() - began
        cpu_after, reads_after = proc_values(app.pid)
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        app.send_keys("F10")
        app.wait_exit()
        return seconds, cpu_after - cpu_before, reads_after - reads_before


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        sys.exit(2)
    binary = os.path.abspath(sys.argv[1])
    wanted = int(sys.argv[2]) if len(sys.argv) > 2 else 1_000_000
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    trials = int(sys.argv[4]) if len(sys.argv) > 4 else 10
    sample = read_sample("gps-passage.cap")
    per_sample = sample.count(b"\r\n")
    copies = -(-wanted // per_sample)
    capture = sample * copies
    lines = per_sample * copies

    results = [one_run(binary, capture, lines) for _ in range(runs)]
    print("lines replayed      %d (%d runs)" % (lines, runs))
    for seconds, cpu, reads in results:
        print("run                 %.3f s  %9.0f lines/s  CPU %.2f s  read calls/line %.3f"
              % (seconds, lines / seconds, cpu, reads / lines))
    best = min(r[0] for r in results)
    print("best                %.0f lines/s" % (lines / best))
    if trials > 0:
        waits = sorted(key_latencies(binary, capture, trials))
        print("space bar to REPLAY ENDED  median %.1f ms  min %.1f ms  max %.1f ms (%d trials)"
              % (1000 * waits[len(waits) // 2], 1000 * waits[0], 1000 * waits[-1], len(waits)))


if __name__ == "__main__":
    main()
