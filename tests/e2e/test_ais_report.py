"""orvek --ais end to end: every target of the real capture as CSV, checked
against gpsdecode's reading of the same lines (the last report of each MMSI),
with last times taken here from the capture's RMC and ZDA sentences; made
lines with a tag block's time, a name with a comma and own ship's !AIVDO;
the capture piped in as "-"; and the error rules of --export."""

import csv
import datetime
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import ais_encode as enc  # noqa: E402
from orvek_e2e import E2EError, run_test  # noqa: E402

TEST_DATA = os.environ.get("ORVEK_TEST_DATA",
                           os.path.join(os.path.dirname(__file__), "..", "data"))
CAPTURE = os.path.join(TEST_DATA, "nmea", "captures", "gofree-merrimac.log")
HEADER = "mmsi,name,callsign,ship_type,class,last_time,latitude,longitude,cog,sog"
UTC = datetime.timezone.utc


def check(condition, message):
    if not condition:
        raise E2EError(message)


def ais(binary, *arguments):
    run = subprocess.run([binary, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=60)
    return run.returncode, run.stdout.decode("utf-8"), run.stderr.decode("utf-8")


def rows(out):
    check(out.startswith(HEADER + "\r\n"), "header: %r" % out[:100])
    return {int(r["mmsi"]): r for r in csv.DictReader(io.StringIO(out, newline=""))}


def first_payload_mmsi(payload):
    bits = ""
    for c in payload[:7]:
        v = ord(c) - 48
        if v > 40:
            v -= 8
        bits += format(v, "06b")
    return int(bits[8:38], 2)


def capture_times(lines):
    """The UTC of each line: the last RMC or ZDA before it (or the line itself)."""
    now, times = None, []
    for line in lines:
        f = line.split("*")[0].split(",")
        if line.startswith("$") and f[0][3:] == "RMC" and len(f) > 9 and len(f[1]) >= 6 and len(f[9]) == 6:
            d = f[9]
            now = datetime.datetime(2000 + int(d[4:6]), int(d[2:4]), int(d[0:2]), int(f[1][0:2]),
                                    int(f[1][2:4]), int(f[1][4:6]), tzinfo=UTC)
        elif line.startswith("$") and f[0][3:] == "ZDA" and len(f) > 4 and len(f[1]) >= 6:
            year = int(f[4]) + (2000 if len(f[4]) == 2 else 0)
            now = datetime.datetime(year, int(f[3]), int(f[2]), int(f[1][0:2]), int(f[1][2:4]),
                                    int(f[1][4:6]), tzinfo=UTC)
        times.append(now)
    return times


def test_real_capture(binary):
    status, out, err = ais(binary, "--ais", CAPTURE)
    check(status == 0 and err == "", "status %d, %r" % (status, err))
    got = rows(out)
    # Standard input as "-", read once, as --export reads it.
    with open(CAPTURE, "rb") as f:
        piped = subprocess.run([binary, "--ais", "-"], input=f.read(), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, timeout=60)
    check(piped.returncode == 0 and piped.stdout.decode("utf-8") == out and not piped.stderr,
          "--ais - from a pipe: status %d, %r" % (piped.returncode, piped.stderr))

    with open(CAPTURE, encoding="latin-1", newline="") as f:
        lines = [line.rstrip("\r\n") for line in f]
    times = capture_times(lines)
    last_heard = {}
    for line, t in zip(lines, times):
        if line.startswith("!AIVDM") and line.split(",")[2] == "1":
            # The message is heard with its last fragment, the same second here.
            last_heard[first_payload_mmsi(line.split(",")[5])] = t
    check(set(got) <= set(last_heard), "MMSIs not in the capture: %s" % (set(got) - set(last_heard)))

    if shutil.which("gpsdecode") is None:
        print("gpsdecode not installed: values not compared")
        return
    ais_lines = "".join(line + "\r\n" for line in lines if line.startswith("!AIVD"))
    run = subprocess.run(["gpsdecode"], input=ais_lines.encode(), stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, timeout=60)
    want = {}
    for text in run.stdout.decode().splitlines():
        r = json.loads(text)
        if r["type"] not in (1, 2, 3, 5, 18, 19, 24):
            continue
        w = want.setdefault(r["mmsi"], {})
        w["class"] = "A" if r["type"] in (1, 2, 3, 5) else "B"
        if "lat" in r:
            if r["lat"] != 91.0:
                w["latitude"], w["longitude"] = r["lat"], r["lon"]
            w["cog"] = None if r["course"] == 360.0 else r["course"]
            w["sog"] = None if r["speed"] in ("nan", 102.3) else r["speed"]
        for key in ("shipname", "callsign", "shiptype"):
            if key in r:
                w[key] = r[key]
    # Every target gpsdecode reports is listed, with its last values.
    check(set(want) <= set(got), "targets missing: %s" % (set(want) - set(got)))
    compared = 0
    for mmsi, w in want.items():
        g = got[mmsi]
        shown = "%d: %r against %r" % (mmsi, g, w)
        check(g["class"] == w["class"], shown)
        check(g["name"] == w.get("shipname", ""), shown)
        check(g["callsign"] == w.get("callsign", ""), shown)
        check(g["ship_type"] == (str(w["shiptype"]) if w.get("shiptype") else ""), shown)
        for key in ("latitude", "longitude"):
            if key in w:
                check(g[key] and abs(float(g[key]) - w[key]) <= 1e-6, shown)
            else:
                check(g[key] == "", shown)
        for key in ("cog", "sog"):
            if w.get(key) is None:
                check(g[key] == "", shown)
            else:
                check(g[key] == "%.1f" % w[key], shown)
        t = last_heard[mmsi]
        check(g["last_time"] == (t.strftime("%Y-%m-%dT%H:%M:%SZ") if t else ""), shown)
        compared += 1
    # Those only ORVEK lists were heard only through a type 24 part A.
    for mmsi in set(got) - set(want):
        check(got[mmsi]["class"] == "B" and got[mmsi]["latitude"] == "", "extra target %r" % got[mmsi])
    print("--ais: %d targets, %d compared with gpsdecode" % (len(got), compared))
    check(compared > 100, "only %d targets compared" % compared)


def test_made_lines(binary, work):
    path = os.path.join(work, "MADE.NMEA")
    lines = []
    # Before any time: heard, but no last time.
    lines += enc.sentences(enc.class_b_position(338000001, 41.5, -71.25, None, None), "B")
    stamped = enc.sentences(enc.class_a_position(244000001, -33.5, 151.25, 12.3, 4.5, 12), "A")[0]
    block = "s:station,c:1700000000"
    lines.append("\\%s*%s\\%s" % (block, enc.checksum(block), stamped))
    lines += ["$GPZDA,120000.50,02,01,2026,00,00*" + enc.checksum("GPZDA,120000.50,02,01,2026,00,00")]
    lines += enc.sentences(enc.static_voyage(244000002, "PD12", "SMIT, JAN", 0, (1, 2, 3, 4), "X"), "A")
    lines += enc.sentences(enc.class_a_position(244999999, 53.0, 5.0, 90.0, 6.0, 90), "A", own=True)
    lines += enc.sentences(enc.class_a_position(244999999, 53.0, 5.0, 90.0, 6.0, 90), "B")
    with open(path, "w", newline="") as f:
        f.write("".join(line + "\r\n" for line in lines))
    status, out, err = ais(binary, "--ais=" + path)
    check(status == 0 and err == "", "status %d, %r" % (status, err))
    check(out.splitlines() == [
        HEADER,
        "244000001,,,,A,2023-11-14T22:13:20Z,-33.500000,151.250000,12.3,4.5",
        '244000002,"SMIT, JAN",PD12,,A,2026-01-02T12:00:00.500Z,,,,',
        "338000001,,,,B,,41.500000,-71.250000,,",
    ], out)


def test_errors_and_empty(binary, work):
    none = os.path.join(work, "NOAIS.NMEA")
    with open(none, "wb") as f:
        f.write(b"$GPRMC,195719,A,5310.8115,N,00525.7025,E,0.0,0.0,160414,0.7,E,A*10\r\n")
    binary_file = os.path.join(work, "BINARY.BIN")
    with open(binary_file, "wb") as f:
        f.write(bytes(range(256)) * 64)
    for path in (none, binary_file, os.devnull):
        status, out, err = ais(binary, "--ais", path)
        check(status == 0 and out == HEADER + "\r\n" and err == "", "%s: %d %r %r" % (path, status, out, err))
    missing = os.path.join(work, "MISSING.NMEA")
    status, out, err = ais(binary, "--ais", missing)
    check(status == 1 and out == "" and re.fullmatch(
        re.escape("orvek: %s:1: cannot open: " % missing) + r"[^\n]+\n", err), repr(err))
    status, out, err = ais(binary, "--ais", work)
    check(status == 1 and out == "" and re.fullmatch(
        re.escape("orvek: %s:1: cannot read: " % work) + r"[^\n]+\n", err), repr(err))
    for arguments in (["--ais"], ["--ais", CAPTURE, "EXTRA"], ["--ais", CAPTURE, "--export=csv"],
                      ["--ais", CAPTURE, "--com1=/dev/null"]):
        status, out, err = ais(binary, *arguments)
        check(status == 2 and out == "" and err.startswith("orvek: "), "%r: %d %r" % (arguments, status, err))
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            run = subprocess.run([binary, "--ais", CAPTURE], stdout=full, stderr=subprocess.PIPE, timeout=60)
        check(run.returncode == 1 and run.stderr.decode().count("\n") == 1,
              "writing to a full disk: status %d, %r" % (run.returncode, run.stderr))


def main(binary):
    with tempfile.TemporaryDirectory(prefix="orvek-ais-") as work:
        test_real_capture(binary)
        test_made_lines(binary, work)
        test_errors_and_empty(binary, work)


if __name__ == "__main__":
    run_test(main)
