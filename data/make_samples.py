#!/usr/bin/env python3
"""Makes the sample voyages that ship with ORVEK.

A boat motors along a route of four waypoints off Annapolis. Its receiver
reports a fix every 45 seconds; the script writes what a GPS receiver and a
LORAN-C receiver would have sent, in the capture form of the dump (the first
record S1 CR LF, every later one LF S CR LF), a waypoint file for the route,
and a navigation log of the GPS passage in the log file's own layout. The
demo's waypoint file is the route's as the logged passage left it, with the
waypoint missing from the route file added by NAV mode.

    python3 data/make_samples.py           # writes data/ and demo/

Everything is computed from fixed numbers, so the files come out the same
on every run.
"""

import math
import os
import random
import shutil

HERE = os.path.dirname(os.path.abspath(__file__))
DEMO = os.path.join(os.path.dirname(HERE), "demo")

CRLF = "\r\n"
FIX_SECONDS = 45
START_SECONDS = 14 * 3600  # 14:00:00
SPEED_KNOTS = 6.5
VARIATION = 11.0  # degrees west: magnetic = true + 11
ARRIVAL_RADIUS = 0.15  # NM: arrival circle entered
SWITCH_RADIUS = 0.08  # NM: the receiver goes on to the next waypoint
DIRECT_RADIUS = 0.8  # NM: inside it the autopilot steers for the waypoint
XTE_GAIN = 4.0  # degrees of correction per NM off the leg
TIDE_KNOTS = 1.4
TIDE_TURNS = 80  # the fix at which the flood (set 100) turns to the ebb (set 280)
VESSEL = "SEA WITCH"

# (identifier, latitude, longitude, description or None when the waypoint
# is missing from the waypoint file)
ROUTE = [
    ("AN01", 38.9700, -76.4650, "ANNAPOLIS HARBOUR ENTRANCE, GREEN 1"),
    ("TP02", 38.9000, -76.4200, "THOMAS POINT SHOAL LIGHT, 0.3 NM EAST"),
    ("BB03", 38.8400, -76.3900, "BLOODY POINT BAR, RED 86"),
    ("HP04", 38.7800, -76.4100, None),
]
START = (38.9850, -76.4850)

# Fixes during which the receiver loses its solution (status V).
LOST_FIXES = range(52, 57)
# The fix at which the GPS receiver once sends a GLL with time and status.
ODD_GLL_FIX = 90
# Operator's message in the log (entered with F5), commas included.
F5_FIX = 75
F5_MESSAGE = "PASSED GREEN CAN 3, WIND SW 12 KTS, SEAS 1 FT"


def checksum(body):
    c = 0
    for ch in body:
        c ^= ord(ch)
    return "%02X" % c


def sentence(talker, kind, *fields):
    body = talker + kind + "," + ",".join(fields)
    return "$" + body + "*" + checksum(body)


def nm_between(a, b):
    """Flat-earth distance in NM and true bearing from a to b."""
    dlat = (b[0] - a[0]) * 60
    dlon = (b[1] - a[1]) * 60 * math.cos(math.radians((a[0] + b[0]) / 2))
    dist = math.hypot(dlat, dlon)
    brg = math.degrees(math.atan2(dlon, dlat)) % 360
    return dist, brg


def cross_track(origin, dest, pos):
    """Signed distance (NM) of pos from the leg, positive right of track."""
    d, brg_leg = nm_between(origin, dest)
    dp, brg_pos = nm_between(origin, pos)
    return dp * math.sin(math.radians(brg_pos - brg_leg))


def lat_text(lat):
    a = abs(lat)
    deg = int(a)
    return "%02d%05.2f" % (deg, (a - deg) * 60), "N" if lat >= 0 else "S"


def lon_text(lon):
    a = abs(lon)
    deg = int(a)
    return "%03d%05.2f" % (deg, (a - deg) * 60), "E" if lon >= 0 else "W"


def hhmmss(seconds):
    s = int(seconds) % 86400
    return "%02d%02d%02d" % (s // 3600, s % 3600 // 60, s % 60)


def clock_text(seconds):
    t = hhmmss(seconds)
    return t[0:2] + ":" + t[2:4] + ":" + t[4:6]


def passage():
    """The fixes of the passage: one dict per fix."""
    rnd = random.Random(1982)
    pos = START
    leg = 0
    origin = START
    fixes = []
    n = 0
    while leg < len(ROUTE):
        wp = ROUTE[leg]
        dest = (wp[1], wp[2])
        dist, brg = nm_between(pos, dest)
        if n > 2000:
            raise RuntimeError("the boat never reaches " + wp[0])
        if dist < SWITCH_RADIUS:
            origin = dest
            leg += 1
            continue
        # The autopilot holds the leg and corrects for the cross-track error;
        # near the waypoint it steers straight for it. The tide sets the boat
        # off the leg, so the cross-track error comes and goes.
        xte = cross_track(origin, dest, pos)
        _, leg_brg = nm_between(origin, dest)
        if dist < DIRECT_RADIUS:
            heading = brg
        else:
            heading = leg_brg - max(-35.0, min(35.0, XTE_GAIN * xte))
        heading = (heading + rnd.uniform(-4, 4)) % 360
        speed = SPEED_KNOTS + rnd.uniform(-0.4, 0.4)
        tide_set = 100.0 if n < TIDE_TURNS else 280.0
        north = speed * math.cos(math.radians(heading)) + TIDE_KNOTS * math.cos(
            math.radians(tide_set))
        east = speed * math.sin(math.radians(heading)) + TIDE_KNOTS * math.sin(
            math.radians(tide_set))
        sog = math.hypot(north, east)
        cog = math.degrees(math.atan2(east, north)) % 360
        vmg = sog * math.cos(math.radians(cog - brg))
        fixes.append(dict(
            n=n, t=START_SECONDS + n * FIX_SECONDS, pos=pos, wp=wp, dest=dest,
            dist=dist, brg=brg, course=cog, speed=sog, xte=xte, vmg=vmg,
            valid=n not in LOST_FIXES, arrived=dist < ARRIVAL_RADIUS))
        hours = FIX_SECONDS / 3600
        dlat = north * hours / 60
        dlon = east * hours / 60 / math.cos(math.radians(pos[0]))
        pos = (pos[0] + dlat, pos[1] + dlon)
        n += 1
    return fixes


def deg3(x):
    return "%05.1f" % (x % 360)


def common_fields(f):
    lat, ns = lat_text(f["pos"][0])
    lon, ew = lon_text(f["pos"][1])
    wlat, wns = lat_text(f["dest"][0])
    wlon, wew = lon_text(f["dest"][1])
    side = "L" if f["xte"] > 0 else "R"
    return dict(
        time=hhmmss(f["t"]), lat=lat, ns=ns, lon=lon, ew=ew, wlat=wlat, wns=wns,
        wlon=wlon, wew=wew, id=f["wp"][0], status="A" if f["valid"] else "V",
        arrival="A" if f["arrived"] else "V", xte="%.2f" % abs(f["xte"]), side=side,
        brgT=deg3(f["brg"]), brgM=deg3(f["brg"] + VARIATION), dist="%05.2f" % f["dist"],
        crsT=deg3(f["course"]), crsM=deg3(f["course"] + VARIATION),
        spd="%05.1f" % f["speed"], kmh="%05.1f" % (f["speed"] * 1.852),
        vmg="%05.1f" % max(f["vmg"], 0.0))


def gps_lines(f):
    c = common_fields(f)
    s = c["status"]
    # The cycle opens with RMC and RMB, so that the first lines of a replay
    # already show validity, position and the waypoint.
    out = [
        sentence("GP", "RMC", c["time"], s, c["lat"], c["ns"], c["lon"], c["ew"],
                 c["spd"], c["crsT"], "150626", "011.0", "W"),
        sentence("GP", "RMB", s, c["xte"], c["side"], "", c["id"], c["wlat"], c["wns"],
                 c["wlon"], c["wew"], c["dist"], c["brgT"], c["vmg"], c["arrival"]),
        sentence("GP", "GGA", c["time"], c["lat"], c["ns"], c["lon"], c["ew"],
                 "1" if f["valid"] else "0", "07", "1.1", "3.2", "M", "-34.0", "M", "", ""),
    ]
    if f["n"] == ODD_GLL_FIX:
        out.append(sentence("GP", "GLL", c["lat"], c["ns"], c["lon"], c["ew"], c["time"], s))
    else:
        out.append(sentence("GP", "GLL", c["lat"], c["ns"], c["lon"], c["ew"]))
    out += [
        sentence("GP", "VTG", c["crsT"], "T", c["crsM"], "M", c["spd"], "N", c["kmh"], "K"),
        sentence("GP", "BWC", c["time"], c["wlat"], c["wns"], c["wlon"], c["wew"], c["brgT"],
                 "T", c["brgM"], "M", c["dist"], "N", c["id"]),
        sentence("GP", "APB", s, s, c["xte"], c["side"], "N", c["arrival"], "V", c["brgM"],
                 "M", c["id"], c["brgM"], "M", c["brgM"], "M"),
        sentence("GP", "XTE", s, s, c["xte"], c["side"], "N"),
    ]
    return out


def loran_tds(pos):
    """Time differences of a 9960 chain as smooth functions of position."""
    lat, lon = pos
    base = [27000.0, 42000.0, 61000.0, 14500.0, 33800.0]
    k = [(310.0, -95.0), (-120.0, 240.0), (85.0, 160.0), (-260.0, -70.0), (140.0, -210.0)]
    dlat, dlon = lat - 38.9, lon + 76.4
    return [b + a * dlat * 10 + o * dlon * 10 for b, (a, o) in zip(base, k)]


def loran_lines(f):
    c = common_fields(f)
    s = c["status"]
    # The receiver reports its time differences in one sentence and one
    # format: GLC, to a hundredth of a microsecond, with their status
    # letters. (A receiver that sent GTD as well would put seven-character
    # values over eight-character ones on the display.) The cycle opens with
    # what the receiver knows best, so that the first lines of a replay
    # already show validity, waypoint, position and the time differences.
    tdstat = "A" if f["valid"] else "B"
    glc = ["9960"]
    for td in loran_tds(f["pos"]):
        glc += ["%08.2f" % td, tdstat]
    snr = [35, 28, 21, 15, 12] if f["valid"] else [8, 3, 2, 1, 0]
    lcd = ["9960"]
    for v in snr:
        lcd += ["%03d" % (v + f["n"] % 3), "000"]
    out = [
        sentence("LC", "RMB", s, c["xte"], c["side"], "", c["id"], c["wlat"], c["wns"],
                 c["wlon"], c["wew"], c["dist"], c["brgT"], c["vmg"], c["arrival"]),
        sentence("LC", "GLL", c["lat"], c["ns"], c["lon"], c["ew"]),
        sentence("LC", "GLC", *glc),
        sentence("LC", "LCD", *lcd),
    ]
    if f["n"] % 4 == 0:
        out.append(sentence("LC", "SGR", "9960"))
    out += [
        sentence("LC", "VTG", c["crsT"], "T", c["crsM"], "M", c["spd"], "N", c["kmh"], "K"),
        sentence("LC", "BWC", c["time"], c["wlat"], c["wns"], c["wlon"], c["wew"], c["brgT"],
                 "T", c["brgM"], "M", c["dist"], "N", c["id"]),
        sentence("LC", "APA", s, s, c["xte"], c["side"], "N", c["arrival"], "V", c["brgM"],
                 "M", c["id"]),
        sentence("LC", "XTE", s, s, c["xte"], c["side"], "N"),
    ]
    return out


def gnss_lines(f):
    """What a multi-system receiver of today sends for the same passage (with
    a plotter's route sentences): the GN talker, four decimals of minutes,
    three of speed and distance, and the fields of NMEA 0183 2.3 and 4.x
    (the mode, the navigational status, the GLL's time and status)."""

    def minutes(value, degree_digits):
        a = abs(value)
        total = int(round(a * 60 * 10000))
        return "%0*d%02d.%04d" % (degree_digits, total // 600000, total // 10000 % 60,
                                  total % 10000)

    def bearing(x):
        return "%06.2f" % (round(x % 360, 2) % 360)

    lat, lon = minutes(f["pos"][0], 2), minutes(f["pos"][1], 3)
    ns, ew = ("N" if f["pos"][0] >= 0 else "S"), ("E" if f["pos"][1] >= 0 else "W")
    wlat, wlon = minutes(f["dest"][0], 2), minutes(f["dest"][1], 3)
    wns, wew = ("N" if f["dest"][0] >= 0 else "S"), ("E" if f["dest"][1] >= 0 else "W")
    time = hhmmss(f["t"]) + ".00"
    s = "A" if f["valid"] else "V"
    mode = "A" if f["valid"] else "N"
    wp = f["wp"][0]
    side = "L" if f["xte"] > 0 else "R"
    xte = "%.3f" % abs(f["xte"])
    dist = "%.3f" % f["dist"]
    sog = "%.3f" % f["speed"]
    kmh = "%.3f" % (f["speed"] * 1.852)
    cogT, cogM = bearing(f["course"]), bearing(f["course"] + VARIATION)
    brgT, brgM = bearing(f["brg"]), bearing(f["brg"] + VARIATION)
    sats = ["%02d" % p for p in (2, 5, 12, 15, 18, 25, 29)]
    return [
        sentence("GN", "RMC", time, s, lat, ns, lon, ew, sog, cogT, "150626", "11.0", "W",
                 mode, "V" if f["valid"] else "N"),
        sentence("GN", "GGA", time, lat, ns, lon, ew, "1" if f["valid"] else "0", "12", "0.8",
                 "3.2", "M", "-34.0", "M", "", ""),
        sentence("GN", "GSA", "A", "3", *sats, "", "", "", "", "", "1.5", "0.8", "1.2", "1"),
        sentence("GP", "GSV", "2", "1", "07", "02", "41", "050", "46", "05", "60", "317", "49",
                 "12", "34", "315", "45", "15", "35", "148", "45", "1"),
        sentence("GL", "GSV", "1", "1", "03", "68", "52", "273", "40", "69", "18", "211", "33",
                 "78", "12", "032", "29", "1"),
        sentence("GN", "GLL", lat, ns, lon, ew, time, s, mode),
        sentence("GN", "VTG", cogT, "T", cogM, "M", sog, "N", kmh, "K", mode),
        sentence("GN", "RMB", s, xte, side, "", wp, wlat, wns, wlon, wew, dist, brgT,
                 "%.3f" % f["vmg"], "A" if f["arrived"] else "V", mode),
        sentence("GN", "BWC", time, wlat, wns, wlon, wew, brgT, "T", brgM, "M", dist, "N", wp,
                 mode),
        sentence("GN", "XTE", s, s, xte, side, "N", mode),
        sentence("GN", "APB", s, s, xte, side, "N", "A" if f["arrived"] else "V", "V", brgM,
                 "M", wp, brgM, "M", brgM, "M", mode),
    ]


def capture_bytes(lines):
    """The dump's capture form: S1 CR LF, then LF S CR LF for every later one."""
    return CRLF.join(lines[:1] + ["\n" + s for s in lines[1:]]) + CRLF


def waypoint_file():
    return "".join("%s %s%s" % (w[0], w[3], CRLF) for w in ROUTE if w[3] is not None)


def waypoint_file_after(fixes):
    """The waypoint file as the logged passage left it: NAV mode added each
    waypoint it did not find, with the date, time and position of the pass
    where it became the destination (the log says "WAYPOINT NOT FOUND, ADDED")."""
    text = waypoint_file()
    known = {w[0] for w in ROUTE if w[3] is not None}
    for f in fixes:
        wp = f["wp"][0]
        if wp in known:
            continue
        known.add(wp)
        c = common_fields(f)
        text += "%s06-15-2026 %s LAT=%s%s LON=%s%s%s" % (
            wp.ljust(8), clock_text(f["t"] + 1), c["lat"], c["ns"], c["lon"], c["ew"], CRLF)
    return text


class LogWriter:
    """A navigation log as NAV mode writes it: column-placed keyed lines."""

    def __init__(self):
        self.text = "Log For Vessel: " + VESSEL + CRLF + CRLF

    @staticmethod
    def line(items):
        out = ""
        for column, item in items:
            if len(out) > column - 1:
                raise ValueError("a log item does not fit: " + item)
            out = out.ljust(column - 1) + item
        return out + CRLF

    def record(self, f, clock, waypoint_text, comment):
        c = common_fields(f)
        valid = "VALID    " if f["valid"] else "NOT VALID"
        side = "LEFT" if c["side"] == "L" else "RIGHT"
        lines = [
            [(1, "DATE=06-15-2026,"), (25, "TIME=" + clock_text(clock) + ","),
             (45, "NAV STATUS=" + valid + ",")],
            [(1, "CURRENT POSITION:,"), (25, "LAT=" + c["lat"] + "," + c["ns"] + ","),
             (45, "LON=" + c["lon"] + "," + c["ew"] + ",")],
            [(1, "MAG CRS=" + c["crsM"] + ","), (25, "TRUE CRS=" + c["crsT"] + ","),
             (45, "SPEED=" + c["spd"] + " KTS,"), (65, "VMG=" + c["vmg"].ljust(6) + ",")],
            [(1, "WP#=" + c["id"] + ","), (25, "BRG=" + c["brgM"] + ","),
             (45, "DIST=" + c["dist"] + ","),
             (65, "DIST OFF=" + c["xte"].ljust(5) + ", NM, " + side + ",")],
            [(1, "WP LOCATION:,"), (25, "LAT=" + c["wlat"] + "," + c["wns"] + ","),
             (45, "LON=" + c["wlon"] + "," + c["wew"] + ",")],
            [(1, waypoint_text + ",")],
        ]
        self.text += "".join(self.line(items) for items in lines)
        if comment is not None:
            self.text += "COMMENT: " + comment + CRLF
        self.text += CRLF


def gps_log(fixes):
    """The log of the GPS passage with a 10-minute interval."""
    log = LogWriter()
    descriptions = {w[0]: w[3] for w in ROUTE}
    waypoint_text = ""
    valid = None
    wp = None
    next_periodic = fixes[0]["t"] + 600
    for f in fixes:
        clock = f["t"] + 1
        while clock >= next_periodic:
            log.record(f, next_periodic, waypoint_text, None)
            next_periodic += 600
        if f["n"] == F5_FIX:
            log.record(f, clock, waypoint_text, F5_MESSAGE)
        if f["valid"] != valid:
            valid = f["valid"]
            log.record(f, clock, waypoint_text, " STATUS CHANGE ")
        if f["wp"][0] != wp:
            wp = f["wp"][0]
            d = descriptions[wp]
            waypoint_text = d if d is not None else "WAYPOINT NOT FOUND, ADDED"
            log.record(f, clock, waypoint_text, " WAYPOINT CHANGE ")
    return log.text


def write(path, text):
    with open(path, "w", newline="") as out:
        out.write(text)


def main():
    fixes = passage()
    gps = [line for f in fixes for line in gps_lines(f)]
    loran = [line for f in fixes for line in loran_lines(f)]
    files = {
        "gps-passage.cap": capture_bytes(gps),
        "gnss-passage.cap": capture_bytes([line for f in fixes for line in gnss_lines(f)]),
        "loran-passage.cap": capture_bytes(loran),
        "gps-passage.log": gps_log(fixes),
        "WAYPOINT.CFG": waypoint_file(),
    }
    for name, text in files.items():
        write(os.path.join(HERE, name), text)
    # The demo runs in its own directory with copies of the samples.
    os.makedirs(DEMO, exist_ok=True)
    for src, dst in [("gps-passage.cap", "ORVEK.CAP"), ("loran-passage.cap", "LORAN.CAP"),
                     ("gnss-passage.cap", "GNSS.CAP"),
                     ("gps-passage.log", "PASSAGE.LOG")]:
        shutil.copyfile(os.path.join(HERE, src), os.path.join(DEMO, dst))
    write(os.path.join(DEMO, "WAYPOINT.CFG"), waypoint_file_after(fixes))
    print("%d fixes, %d GPS lines, %d LORAN-C lines" % (len(fixes), len(gps), len(loran)))


if __name__ == "__main__":
    main()
