"""AIS sentences made from field values: the six-bit armouring in reverse.

For fixtures and end-to-end runs that need targets of their own.
"""


def _bits(value, width):
    if value < 0:
        value += 1 << width
    return format(value, "0%db" % width)


def _text(text, chars):
    out = ""
    for c in text.upper().ljust(chars, "@")[:chars]:
        code = ord(c)
        out += _bits(code - 64 if code >= 64 else code, 6)
    return out


def _armour(bits):
    fill = (-len(bits)) % 6
    bits += "0" * fill
    chars = ""
    for i in range(0, len(bits), 6):
        value = int(bits[i:i + 6], 2)
        chars += chr(value + 48 if value < 40 else value + 56)
    return chars, fill


def checksum(body):
    total = 0
    for c in body:
        total ^= ord(c)
    return "%02X" % total


def sentences(bits, channel="A", sequence=1, own=False, chars_per_fragment=60):
    """The sentences of one message, split into fragments where it is long."""
    payload, fill = _armour(bits)
    parts = [payload[i:i + chars_per_fragment] for i in range(0, len(payload), chars_per_fragment)] or [""]
    kind = "AIVDO" if own else "AIVDM"
    lines = []
    for number, part in enumerate(parts, 1):
        seq = "" if len(parts) == 1 else str(sequence)
        last_fill = fill if number == len(parts) else 0
        body = "%s,%d,%d,%s,%s,%s,%d" % (kind, len(parts), number, seq, channel, part, last_fill)
        lines.append("!%s*%s" % (body, checksum(body)))
    return lines


def _position(lat, lon):
    lon_raw = 181 * 600000 if lon is None else round(lon * 600000)
    lat_raw = 91 * 600000 if lat is None else round(lat * 600000)
    return _bits(lon_raw, 28) + _bits(lat_raw, 27)


def _course(cog):
    return _bits(3600 if cog is None else round(cog * 10), 12)


def _speed(sog):
    return _bits(1023 if sog is None else round(sog * 10), 10)


def _heading(heading):
    return _bits(511 if heading is None else heading, 9)


def class_a_position(mmsi, lat, lon, cog, sog, heading=None, msg_type=1):
    bits = _bits(msg_type, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(0, 4) + _bits(-128, 8)
    bits += _speed(sog) + "0" + _position(lat, lon) + _course(cog) + _heading(heading)
    bits += _bits(60, 6) + _bits(0, 2) + _bits(0, 3) + "0" + _bits(0, 19)
    assert len(bits) == 168
    return bits


def class_b_position(mmsi, lat, lon, cog, sog, heading=None):
    bits = _bits(18, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(0, 8)
    bits += _speed(sog) + "0" + _position(lat, lon) + _course(cog) + _heading(heading)
    bits += _bits(60, 6) + _bits(0, 2) + "1" + "0" * 4 + "0" + "1" + _bits(0, 20)
    assert len(bits) == 168
    return bits


def _dimensions(bow, stern, port, starboard):
    return _bits(bow, 9) + _bits(stern, 9) + _bits(port, 6) + _bits(starboard, 6)


def extended_class_b(mmsi, lat, lon, cog, sog, heading, name, ship_type, dims):
    bits = _bits(19, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(0, 8)
    bits += _speed(sog) + "0" + _position(lat, lon) + _course(cog) + _heading(heading)
    bits += _bits(60, 6) + _bits(0, 4) + _text(name, 20) + _bits(ship_type, 8) + _dimensions(*dims)
    bits += _bits(1, 4) + "0" + "1" + "0" + _bits(0, 4)
    assert len(bits) == 312
    return bits


def static_voyage(mmsi, callsign, name, ship_type, dims, destination, imo=0):
    bits = _bits(5, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(0, 2) + _bits(imo, 30)
    bits += _text(callsign, 7) + _text(name, 20) + _bits(ship_type, 8) + _dimensions(*dims)
    bits += _bits(1, 4) + _bits(0, 4) + _bits(0, 5) + _bits(24, 5) + _bits(60, 6) + _bits(0, 8)
    bits += _text(destination, 20) + "1" + "0"
    assert len(bits) == 424
    return bits


def static_part_a(mmsi, name):
    bits = _bits(24, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(0, 2) + _text(name, 20)
    assert len(bits) == 160
    return bits


def static_part_b(mmsi, ship_type, callsign, dims):
    bits = _bits(24, 6) + _bits(0, 2) + _bits(mmsi, 30) + _bits(1, 2) + _bits(ship_type, 8)
    bits += _text("ORV", 3) + _bits(1, 4) + _bits(12345, 20) + _text(callsign, 7) + _dimensions(*dims)
    bits += _bits(0, 4) + _bits(0, 2)
    assert len(bits) == 168
    return bits
