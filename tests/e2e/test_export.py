"""Passage export end to end: the real binary turns the sample log and the
sample GPS and LORAN captures into GPX and CSV; two independent consumers
read the GPX back (gpxpy, and gpsbabel converting it to its own CSV), and
xmllint checks that it is well-formed. Every expectation is computed here
from the input file itself."""

import csv
import datetime
import io
import os
import re
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, run_test  # noqa: E402

try:
    import gpxpy
except ImportError:  # a Python of its own, beside the system's packages
    sys.path.append("/usr/lib/python3/dist-packages")
    import gpxpy

SAMPLES = os.environ.get("ORVEK_SAMPLE_DATA",
                         os.path.join(os.path.dirname(__file__), "..", "..", "data"))
UTC = datetime.timezone.utc
TOLERANCE = 2e-6  # six decimals written


def check(condition, message):
    if not condition:
        raise E2EError(message)


def text_lines(data):
    return re.split(r"\r\n|\n|\r", data.decode("latin-1"))


def degrees(value, hemisphere, axis_limit):
    value, hemisphere = value.strip(), hemisphere.strip()
    m = re.fullmatch(r"(\d{1,3})(\d\d(?:\.\d+)?)", value)
    if not m or hemisphere not in ("N", "S", "E", "W", "+", "-"):
        return None
    d = int(m.group(1)) + float(m.group(2)) / 60
    if d > axis_limit:
        return None
    if axis_limit == 180 and d == 180:
        return -180.0
    return -d if hemisphere in ("S", "W", "-") else d


def log_records(path, offset_hours):
    """Each record of the log: its values as this test reads them."""
    with open(path, "rb") as f:
        lines = text_lines(f.read())
    records, vessels = [], []
    rec = None
    for i, line in enumerate(lines):
        if line.startswith("Log For Vessel: "):
            vessels.append(line[16:].strip())
        elif line.startswith("DATE="):
            m = re.match(r"DATE=(\d\d)-(\d\d)-(\d{4}),\s*TIME=(\d\d):(\d\d):(\d\d),"
                         r"\s*NAV STATUS=([^,]*),", line)
            local = datetime.datetime(int(m[3]), int(m[1]), int(m[2]), int(m[4]), int(m[5]),
                                      int(m[6]), tzinfo=UTC)
            rec = {"time": local - datetime.timedelta(hours=offset_hours),
                   "valid": m[7].strip() == "VALID", "comment": "", "vessel": vessels[-1]}
            records.append(rec)
        elif line.startswith("CURRENT POSITION:"):
            m = re.search(r"LAT=([^,]*),(.?),\s*LON=([^,]*),(.?),", line)
            rec["lat"] = degrees(m[1], m[2], 90)
            rec["lon"] = degrees(m[3], m[4], 180)
        elif line.startswith("WP#="):
            rec["wp"] = line[4:line.index(",")].strip()
        elif line.startswith("WP LOCATION:"):
            m = re.search(r"LAT=([^,]*),(.?),\s*LON=([^,]*),(.?),", line)
            rec["wp_lat"] = degrees(m[1], m[2], 90)
            rec["wp_lon"] = degrees(m[3], m[4], 180)
            rec["wp_text"] = lines[i + 1][:-1].strip()
        elif line.startswith("COMMENT:"):
            rec["comment"] = line[8:].strip()
    return records, vessels


def log_expectation(records):
    track = [(r["lat"], r["lon"], r["time"]) for r in records
             if r["valid"] and r["lat"] is not None and r["lon"] is not None]
    comments = [(r["lat"], r["lon"], r["time"], r["comment"]) for r in records
                if r["comment"] and r["lat"] is not None and r["lon"] is not None]
    waypoints, route, last = {}, [], None
    for r in records:
        if not r["wp"] or r["wp_lat"] is None or r["wp_lon"] is None:
            continue
        w = waypoints.setdefault(r["wp"], [r["wp_lat"], r["wp_lon"], r["wp_text"]])
        if not w[2]:
            w[2] = r["wp_text"]
        if r["wp"] != last:
            route.append(r["wp"])
        last = r["wp"]
    return track, comments, waypoints, route


class FixModel:
    """One fix per time of day of RMC and GLL sentences, as a receiver means
    them; RMA and the GLL without a time are fixes of their own."""

    def __init__(self):
        self.fixes, self.not_valid, self.without_time = [], 0, 0
        self.pending, self.last_rmc_valid, self.last_time, self.last = None, True, None, None

    def sentence(self, f):
        kind = f[0][2:]
        if kind not in ("RMC", "GLL", "RMA"):
            return
        f = f + [""] * 16
        stamp = {"RMC": f[1], "GLL": f[5], "RMA": ""}[kind]
        tod = None
        if stamp and re.fullmatch(r"\d{6}(\.\d+)?", stamp):
            h, m, sec = int(stamp[:2]), int(stamp[2:4]), int(stamp[4:6])
            if h < 24 and m < 60 and sec < 60:
                tod = datetime.timedelta(hours=h, minutes=m, seconds=sec,
                                         milliseconds=int((stamp[7:] + "000")[:3] or 0))
        lat_at = {"RMC": 3, "GLL": 1, "RMA": 2}[kind]
        pos = f[lat_at:lat_at + 4]
        pos = (degrees(pos[0], pos[1], 90), degrees(pos[2], pos[3], 180))
        if None in pos:
            pos = None
        status = {"RMC": f[2], "GLL": f[6], "RMA": f[1]}[kind]
        if tod is None:
            self.flush()
            valid = status == "A" or (kind == "GLL" and status == "" and self.last_rmc_valid)
            if kind == "RMC":
                self.last_rmc_valid = valid
            self.hand(pos, None, valid, False)
            return
        if self.pending is None or self.pending["tod"] != tod:
            self.flush()
            self.pending = {"tod": tod, "rmc": None, "gll": None, "pos": None, "v": False,
                            "day": None}
        p = self.pending
        if kind == "RMC":
            if p["rmc"] is not None:
                return
            p["rmc"] = status == "A"
            self.last_rmc_valid = p["rmc"]
            if re.fullmatch(r"\d{6}", f[9]):
                p["day"] = datetime.datetime.strptime(f[9], "%d%m%y").replace(tzinfo=UTC)
            if pos:
                p["pos"] = pos
        else:
            if p["gll"] is None:
                p["gll"] = status == "A" or (status == "" and self.last_rmc_valid)
            if pos and not p["pos"]:
                p["pos"] = pos
        p["v"] = p["v"] or status == "V"

    def flush(self):
        p, self.pending = self.pending, None
        if p is None:
            return
        valid = (p["rmc"] if p["rmc"] is not None else p["gll"]) and not p["v"]
        when = None
        if p["day"]:
            when = p["day"] + p["tod"]
        elif self.last_time:
            midnight = datetime.datetime.combine(self.last_time.date(), datetime.time(),
                                                 tzinfo=UTC)
            when = midnight + p["tod"]
            if when < self.last_time - datetime.timedelta(hours=12):
                when += datetime.timedelta(days=1)
        self.hand(p["pos"], when, valid, True)

    def hand(self, pos, when, valid, timed):
        if pos is None:
            self.not_valid += timed and not valid
            return
        if not timed and self.last == (pos, valid):
            return
        if when and self.last_time and when == self.last_time:
            return
        if not valid:
            self.not_valid += 1
        elif timed and when is None:
            self.without_time += 1
        if when:
            self.last_time = when
        self.last = (pos, valid)
        self.fixes.append((pos[0], pos[1], when, valid and (when is not None or not timed)))


def nmea_fixes(path):
    """Fixes of RMC, GLL and RMA sentences with a right or no checksum."""
    with open(path, "rb") as f:
        lines = text_lines(f.read())
    model, bad = FixModel(), 0
    for line in lines:
        s = line.strip(" \t\n")
        if not re.match(r"\$[A-Z0-9]{5},", s):
            continue
        if "*" in s:
            body, _, sum_text = s[1:].partition("*")
            total = 0
            for ch in body:
                total ^= ord(ch)
            if not re.fullmatch(r"[0-9A-Fa-f]{2}", sum_text) or int(sum_text, 16) != total:
                bad += 1
                continue
            s = "$" + body
        if s[1] != "P":
            model.sentence(s[1:].split(","))
    model.flush()
    return model, bad


def summary(path, model, bad, fmt="gpx"):
    """The line on standard error that counts what was left out."""
    parts = []
    for n, one, many, track_only in ((model.not_valid, "fix not valid", "fixes not valid", True),
                                     (bad, "line with a wrong checksum",
                                      "lines with a wrong checksum", False),
                                     (model.without_time, "fix without a time",
                                      "fixes without a time", True)):
        if n and (fmt == "gpx" or not track_only):
            parts.append("%d %s" % (n, one if n == 1 else many))
    return "orvek: %s: %s left out\n" % (path, ", ".join(parts)) if parts else ""


def export(binary, fmt, path, *options, env=None):
    run = subprocess.run([binary, "--export", fmt, *options, path], capture_output=True,
                         timeout=60, env=env)
    return run.returncode, run.stdout, run.stderr.decode()


def same_position(a, b):
    return abs(a[0] - b[0]) <= TOLERANCE and abs(a[1] - b[1]) <= TOLERANCE


def check_points(got, expected, what):
    check(len(got) == len(expected), "%s: %d points, expected %d" % (what, len(got), len(expected)))
    for i, (g, e) in enumerate(zip(got, expected)):
        check(same_position(g, e), "%s point %d at %s, expected %s" % (what, i, g, e))
        if len(e) > 2:
            check(g[2] == e[2], "%s point %d at time %s, expected %s" % (what, i, g[2], e[2]))


def check_consumers(gpx_bytes, track, work, name):
    gpx_path = os.path.join(work, name + ".gpx")
    with open(gpx_path, "wb") as f:
        f.write(gpx_bytes)
    lint = subprocess.run(["xmllint", "--noout", gpx_path], capture_output=True, timeout=60)
    check(lint.returncode == 0, "xmllint: %s" % lint.stderr.decode())

    gpx = gpxpy.parse(gpx_bytes.decode("utf-8"))
    points = [(p.latitude, p.longitude, p.time) for t in gpx.tracks for s in t.segments
              for p in s.points]
    check_points(points, track, name + " gpxpy track")

    csv_path = os.path.join(work, name + ".csv")
    babel = subprocess.run(["gpsbabel", "-t", "-i", "gpx", "-f", gpx_path, "-o", "unicsv",
                            "-F", csv_path], capture_output=True, timeout=60)
    check(babel.returncode == 0, "gpsbabel: %s" % babel.stderr.decode())
    with open(csv_path, newline="") as f:
        rows = list(csv.DictReader(f))
    check_points([(float(r["Latitude"]), float(r["Longitude"])) for r in rows],
                 [t[:2] for t in track], name + " gpsbabel track")
    return gpx


def test_log(binary, work):
    log = os.path.join(SAMPLES, "gps-passage.log")
    records, vessels = log_records(log, 2)
    track, comments, waypoints, route = log_expectation(records)
    check(track and comments and route, "the sample log has no track, comments or route")

    status, out, err = export(binary, "gpx", log, "--utc-offset", "+02:00")
    check(status == 0 and err == "", "gpx export: status %d, %s" % (status, err))
    gpx = check_consumers(out, track, work, "log")
    check(gpx.name == vessels[0], "metadata name %r" % gpx.name)
    check(gpx.time == records[0]["time"], "metadata time %s" % gpx.time)
    check("+02:00" in (gpx.description or ""), "metadata desc %r" % gpx.description)
    check([t.name for t in gpx.tracks] == list(dict.fromkeys(vessels)), "track names")

    want = [(c[0], c[1], c[2], c[3]) for c in comments] + \
           [(w[0], w[1], None, w[2]) for w in waypoints.values()]
    got = [(p.latitude, p.longitude, p.time, p.description or "") for p in gpx.waypoints]
    check_points(got, [w[:3] for w in want], "waypoints")
    check([g[3] for g in got] == [w[3] for w in want], "waypoint descriptions %r" % got)
    check([p.name for p in gpx.waypoints][len(comments):] == list(waypoints), "waypoint names")
    check(len(gpx.routes) == 1 and [p.name for p in gpx.routes[0].points] == route,
          "route %r, expected %r" % ([p.name for p in gpx.routes[0].points], route))

    # The machine's zone gives the same times in summer in Berlin.
    env = dict(os.environ, TZ="Europe/Berlin")
    status, berlin, err = export(binary, "gpx", log, env=env)
    check(status == 0, "TZ export failed: %s" % err)
    times = [p.time for t in gpxpy.parse(berlin.decode()).tracks for s in t.segments
             for p in s.points]
    check(times == [t[2] for t in track], "TZ=Europe/Berlin times differ")

    # A waypoint file's description wins.
    wp_file = os.path.join(work, "WAYPOINT.CFG")
    first = route[0]
    with open(wp_file, "wb") as f:
        f.write(("%-4s FROM THE FILE & <MORE>\r\n" % first).encode())
    status, out, err = export(binary, "gpx", log, "--waypoints", wp_file)
    check(status == 0, "waypoints export failed: %s" % err)
    named = [p for p in gpxpy.parse(out.decode()).waypoints if p.name == first]
    check([p.description for p in named] == ["FROM THE FILE & <MORE>"], "waypoint file text")

    status, out, err = export(binary, "csv", log, "--utc-offset", "+02:00")
    check(status == 0, "csv export failed: %s" % err)
    check(out.count(b"\r\n") == len(records) + 1 and out.count(b"\n") == out.count(b"\r\n"),
          "csv rows are not one per record with CR LF")
    rows = list(csv.DictReader(io.StringIO(out.decode(), newline="")))
    check([r["comment"] for r in rows] == [r["comment"] for r in records], "csv comments")
    check([r["utc_time"] for r in rows] ==
          [r["time"].strftime("%Y-%m-%dT%H:%M:%SZ") for r in records], "csv times")

    # A power cut in the last record: the others are exported, the cut line named.
    with open(log, "rb") as f:
        data = f.read()
    cut_at = data.rindex(b"MAG CRS=") + 10
    cut = os.path.join(work, "CUT.LOG")
    with open(cut, "wb") as f:
        f.write(data[:cut_at])
    status, out, err = export(binary, "gpx", cut, "--utc-offset", "+02:00")
    line = data[:cut_at].count(b"\n") + 1
    check(status == 0, "cut log: status %d" % status)
    check(err == "orvek: %s:%d: log record cut off here; the records before it are exported\n"
          % (cut, line), "cut log message %r" % err)
    cut_track, _, _, _ = log_expectation(records[:-1])
    check_consumers(out, cut_track, work, "cut")


def test_capture(binary, work, name):
    path = os.path.join(SAMPLES, name)
    model, bad = nmea_fixes(path)
    fixes = model.fixes
    track = [(f[0], f[1], f[2]) for f in fixes if f[3]]
    check(track, "%s has no fixes" % name)
    status, out, err = export(binary, "gpx", path, "--utc-offset", "+05:00")
    check(status == 0, "%s: status %d %s" % (name, status, err))
    check(err == summary(path, model, bad), "%s: summary %r" % (name, err))
    gpx = check_consumers(out, track, work, name)
    check(len(gpx.tracks) == 1 and len(gpx.tracks[0].segments) == 1, "one track, one segment")
    check(gpx.time == next((t[2] for t in track if t[2]), None), "metadata time, UTC as sent")
    status, out, err = export(binary, "csv", path)
    check(status == 0 and out.count(b"\r\n") == len(fixes) + 1, "%s: csv rows" % name)


def test_bad_input(binary, work):
    cases = {"EMPTY.LOG": b"", "BINARY.BIN": bytes(range(256)) * 64}
    for name, data in cases.items():
        path = os.path.join(work, name)
        with open(path, "wb") as f:
            f.write(data)
        status, out, err = export(binary, "gpx", path)
        check(status == 1 and out == b"", "%s: status %d" % (name, status))
        check(re.fullmatch(re.escape("orvek: " + path) + r":\d+: [^\n]+\n", err), "%s: %r" % (name, err))
    missing = os.path.join(work, "MISSING.LOG")
    status, out, err = export(binary, "csv", missing)
    check(status == 1 and err.startswith("orvek: %s:1: cannot open" % missing), repr(err))


def test_line_ends_and_output(binary, work):
    """LF-only copies export as the CR LF originals do; a full disk fails."""
    lf_dir = os.path.join(work, "lf")
    os.makedirs(lf_dir, exist_ok=True)
    for name in ("gps-passage.log", "gps-passage.cap", "loran-passage.cap"):
        original = os.path.join(SAMPLES, name)
        copy = os.path.join(lf_dir, name)
        with open(original, "rb") as f, open(copy, "wb") as g:
            g.write(f.read().replace(b"\r\n", b"\n"))
        for fmt in ("gpx", "csv"):
            want = export(binary, fmt, original, "--utc-offset", "+01:00")
            got = export(binary, fmt, copy, "--utc-offset", "+01:00")
            # The summary on standard error names the file.
            check(got[:2] == want[:2] and got[2].replace(copy, original) == want[2],
                  "%s with LF line ends exports differently as %s" % (name, fmt))
    if os.path.exists("/dev/full"):
        with open("/dev/full", "wb") as full:
            run = subprocess.run([binary, "--export", "gpx", os.path.join(SAMPLES, "gps-passage.log")],
                                 stdout=full, stderr=subprocess.PIPE, timeout=60)
        check(run.returncode == 1 and run.stderr.decode().count("\n") == 1,
              "writing to a full disk: status %d, %r" % (run.returncode, run.stderr))


CAPTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "nmea",
                        "captures")


def retitled(gpx_bytes, name):
    """The GPX with the metadata name (the file's name when no vessel is
    named) set to name."""
    return re.sub(rb"(<metadata>\n    <name>)[^<]*(</name>)", rb"\g<1>" + name.encode() + rb"\g<2>",
                  gpx_bytes, count=1)


def test_streams(binary, work):
    """A pipe, a FIFO and a process substitution give what the regular file gives."""
    fifo_dir = os.path.join(work, "fifo")
    os.makedirs(fifo_dir, exist_ok=True)
    for path in (os.path.join(SAMPLES, "gps-passage.log"), os.path.join(SAMPLES, "gps-passage.cap"),
                 os.path.join(CAPTURES, "gofree-merrimac.log")):
        name = os.path.basename(path)
        with open(path, "rb") as f:
            data = f.read()
        for fmt in ("gpx", "csv"):
            want = export(binary, fmt, path, "--utc-offset", "+02:00")
            check(want[0] == 0 and want[1], "%s as %s: status %d" % (name, fmt, want[0]))

            def same(got, what, shown_name, title=None):
                status, out, err = got
                # Only where the file's name is written may the outputs differ:
                # the metadata name of a capture and the summary.
                named_by_file = fmt == "gpx" and retitled(want[1], name) == want[1]
                if title is not None and named_by_file:
                    out = retitled(out, name)
                check(status == 0 and out == want[1], "%s as %s through %s differs" %
                      (name, fmt, what))
                check(err.replace(shown_name, path) == want[2],
                      "%s as %s through %s: %r" % (name, fmt, what, err))

            # A FIFO of the same name: byte for byte the same, title too.
            fifo = os.path.join(fifo_dir, name)
            if not os.path.exists(fifo):
                os.mkfifo(fifo)

            def feed():
                with open(fifo, "wb") as w:
                    w.write(data)
            writer = threading.Thread(target=feed, daemon=True)
            writer.start()
            same(export(binary, fmt, fifo, "--utc-offset", "+02:00"), "a FIFO", fifo)
            writer.join(timeout=60)
            check(not writer.is_alive(), "the FIFO was not read to its end")

            for tmpdir in (os.environ.get("TMPDIR", "/tmp"), os.path.join(work, "missing")):
                env = dict(os.environ, TMPDIR=tmpdir)
                for operand in ("-", "/dev/stdin"):
                    run = subprocess.run([binary, "--export", fmt, "--utc-offset", "+02:00",
                                          operand], input=data, capture_output=True, timeout=60,
                                         env=env)
                    same((run.returncode, run.stdout, run.stderr.decode()),
                         "a pipe to %s (TMPDIR=%s)" % (operand, tmpdir), operand, title=True)
            run = subprocess.run(["bash", "-c", 'exec "$0" --export "$1" --utc-offset +02:00 '
                                  '<(cat "$2")', binary, fmt, path], capture_output=True,
                                 timeout=60)
            err = run.stderr.decode()
            shown = re.match(r"orvek: (/dev/fd/\d+|/proc/self/fd/\d+):", err)
            same((run.returncode, run.stdout, err), "a process substitution",
                 shown.group(1) if shown else "\0", title=True)


def test_merrimac_against_gpsbabel(binary, work):
    """One point per second with a time on each, as gpsbabel reads the capture."""
    path = os.path.join(CAPTURES, "gofree-merrimac.log")
    status, out, err = export(binary, "gpx", path)
    check(status == 0 and err == "", "merrimac: status %d, %r" % (status, err))
    points = [p for t in gpxpy.parse(out.decode()).tracks for s in t.segments for p in s.points]
    with open(path, "rb") as f:
        seconds = {line.split(",")[1 if line.startswith("$GPRMC") else 5][:6]
                   for line in text_lines(f.read()) if re.match(r"\$GP(RMC|GLL),", line)}
    check(all(p.time for p in points), "merrimac: a point without a time")
    check(len(points) == len(seconds) == len({p.time for p in points}),
          "merrimac: %d points for %d seconds" % (len(points), len(seconds)))

    babel_path = os.path.join(work, "merrimac-gpsbabel.gpx")
    babel = subprocess.run(["gpsbabel", "-i", "nmea", "-f", path, "-o", "gpx", "-F", babel_path],
                           capture_output=True, timeout=60)
    check(babel.returncode == 0, "gpsbabel: %s" % babel.stderr.decode())
    with open(babel_path) as f:
        theirs = [p for t in gpxpy.parse(f.read()).tracks for s in t.segments for p in s.points]
    check(len(points) == len(theirs), "merrimac: %d points, gpsbabel %d" %
          (len(points), len(theirs)))
    check([p.time for p in points] == [p.time for p in theirs], "merrimac: times differ")
    # gpsbabel takes the position of GGA, ORVEK that of RMC: in this capture
    # the two differ by 0.0002 minutes of arc (0.4 m) at most.
    for ours, other in zip(points, theirs):
        check(abs(ours.latitude - other.latitude) < 5e-6 and
              abs(ours.longitude - other.longitude) < 5e-6,
              "merrimac at %s: %s,%s against gpsbabel's %s,%s" %
              (ours.time, ours.latitude, ours.longitude, other.latitude, other.longitude))


def test_garmin_not_valid(binary, work):
    """A receiver that flags every fix: no track, and standard error says why."""
    path = os.path.join(CAPTURES, "garmin-gpsmap-76s.log")
    model, bad = nmea_fixes(path)
    with open(path, "rb") as f:
        rmc = [line for line in text_lines(f.read()) if line.startswith("$GPRMC,")]
    check(model.not_valid == len(rmc) and all(line.split(",")[2] == "V" for line in rmc),
          "garmin: the model counts %d fixes not valid of %d" % (model.not_valid, len(rmc)))
    status, out, err = export(binary, "gpx", path)
    check(status == 0, "garmin: status %d" % status)
    check(err == "orvek: %s: %d fixes not valid left out\n" % (path, len(rmc)), repr(err))
    check(b"<trkpt" not in out, "garmin: a track point from a fix not valid")
    status, out, err = export(binary, "csv", path)
    rows = list(csv.DictReader(io.StringIO(out.decode(), newline="")))
    check(status == 0 and err == "" and len(rows) == len(rmc) and
          all(r["status"] == "V" for r in rows), "garmin csv: %d rows, %r" % (len(rows), err))


def test_unknown_zone(binary, work):
    log = os.path.join(SAMPLES, "gps-passage.log")
    status, out, err = export(binary, "gpx", log, env=dict(os.environ, TZ="Europe/Berln"))
    check(status == 0 and err.count("\n") == 1 and "TZ=Europe/Berln" in err and "UTC" in err,
          "a misspelt zone: %r" % err)
    gpx = gpxpy.parse(out.decode())
    check("Europe/Berln" in gpx.description and "UTC" in gpx.description,
          "metadata desc %r" % gpx.description)
    _, utc, _ = export(binary, "gpx", log, "--utc-offset", "+00:00")
    times = [p.time for t in gpx.tracks for s in t.segments for p in s.points]
    check(times == [p.time for t in gpxpy.parse(utc.decode()).tracks for s in t.segments
                    for p in s.points], "a misspelt zone: times are not UTC")


def main(binary):
    with tempfile.TemporaryDirectory(prefix="orvek-export-") as work:
        test_log(binary, work)
        test_capture(binary, work, "gps-passage.cap")
        test_capture(binary, work, "loran-passage.cap")
        test_bad_input(binary, work)
        test_line_ends_and_output(binary, work)
        test_streams(binary, work)
        test_merrimac_against_gpsbabel(binary, work)
        test_garmin_not_valid(binary, work)
        test_unknown_zone(binary, work)


if __name__ == "__main__":
    run_test(main)
