"""The sample passages that ship with ORVEK are a boat's passage: the log's
records, as the real binary exports them, follow each other in time, and
the distance between two of them is one a boat of 7 to 8 knots covers in
the time between them. The GPS capture's fixes keep that speed too, and the
demo's copies are the samples themselves."""

import csv
import io
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, run_test  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SAMPLES = os.environ.get("ORVEK_SAMPLE_DATA", os.path.join(HERE, "..", "..", "data"))
DEMO = os.path.join(SAMPLES, "..", "demo")
# Fastest over the ground: the boat's 6.9 kn with 1.4 kn of tide behind it.
MAX_KNOTS = 8.5
# A record's position is the fix read up to two seconds before its time, and
# is written to a hundredth of a minute: two of them may be that much apart.
LAG_SECONDS = 2
ROUNDING_NM = 0.0125


def check(condition, message):
    if not condition:
        raise E2EError(message)


def nm_between(a, b):
    dlat = (b[0] - a[0]) * 60
    dlon = (b[1] - a[1]) * 60 * math.cos(math.radians((a[0] + b[0]) / 2))
    return math.hypot(dlat, dlon)


def seconds_of(hhmmss):
    h, m, s = (int(x) for x in hhmmss.split(":"))
    return h * 3600 + m * 60 + s


def points(binary, name):
    """(seconds, (lat, lon), label) of every exported row of the file."""
    out = subprocess.run([binary, "--export", "csv", os.path.join(SAMPLES, name)],
                         capture_output=True, timeout=30, check=True).stdout.decode()
    rows = list(csv.DictReader(io.StringIO(out)))
    check(len(rows) > 10, "%s: %d rows exported" % (name, len(rows)))
    found = []
    for row in rows:
        stamp = row["time"] if "time" in row else row["utc_time"][11:19]
        if not stamp:
            continue  # a fix without a time (a GLL while the receiver has none)
        t = seconds_of(stamp)
        found.append((t, (float(row["latitude"]), float(row["longitude"])),
                      "%s %s" % (row.get("time") or row.get("utc_time"),
                                 row.get("comment", ""))))
    return found


def check_speeds(name, found):
    for (t0, p0, what0), (t1, p1, what1) in zip(found, found[1:]):
        check(t1 > t0, "%s: %s and then %s: no time between them" % (name, what0, what1))
        nm = nm_between(p0, p1)
        check(nm <= MAX_KNOTS * (t1 - t0 + LAG_SECONDS) / 3600 + ROUNDING_NM,
              "%s: %s -> %s: %.3f NM in %d s (%.1f kn)"
              % (name, what0, what1, nm, t1 - t0, nm / ((t1 - t0) / 3600)))


def main(binary):
    check_speeds("gps-passage.log", points(binary, "gps-passage.log"))
    check_speeds("gps-passage.cap", points(binary, "gps-passage.cap"))
    for sample, copy in [("gps-passage.cap", "ORVEK.CAP"), ("loran-passage.cap", "LORAN.CAP"),
                         ("gps-passage.log", "PASSAGE.LOG")]:
        with open(os.path.join(SAMPLES, sample), "rb") as a, \
                open(os.path.join(DEMO, copy), "rb") as b:
            check(a.read() == b.read(), "demo/%s is not data/%s" % (copy, sample))


if __name__ == "__main__":
    run_test(main)
