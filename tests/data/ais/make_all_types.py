"""Writes all-types.nmea: lines copied from captures/gofree-merrimac.log, then
made lines for what that capture lacks (types 2 and 19, !AIVDO, both
hemispheres' signs, values not available, channels A and B, three fragments,
two messages interleaved on one channel)."""
import os
import sys

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "..", "e2e"))
import ais_encode as e  # noqa: E402

capture = os.path.join(here, "..", "nmea", "captures", "gofree-merrimac.log")
wanted = {1: 6, 3: 6, 18: 4, 24: 6}
copied = []
with open(capture) as f:
    lines = [line.rstrip("\r\n") for line in f]
for i, line in enumerate(lines):
    if not line.startswith("!AIVDM,1,1"):
        continue
    first = line.split(",")[5][:1]
    kind = {"1": 1, "3": 3, "B": 18, "H": 24}.get(first)
    if kind and wanted[kind] > 0:
        wanted[kind] -= 1
        copied.append(line)
fives = [i for i, line in enumerate(lines) if line.startswith("!AIVDM,2,1")][:4]
for i in fives:
    copied += [lines[i], lines[i + 1]]

made = []
made += e.sentences(e.class_a_position(503123456, -33.861234, -70.512345, 123.4, 14.2, 121, msg_type=2), "A")
made += e.sentences(e.class_a_position(366000001, 47.6, -122.34, 271.5, 0.1, 270, msg_type=3), "B")
made += e.sentences(e.class_a_position(211000002, None, None, None, None, None), "A")
made += e.sentences(e.class_a_position(412000003, -89.999999, 179.999999, 359.9, 102.2, 359), "B")
made += e.sentences(e.class_a_position(636000004, 0.000002, -0.000002, 0.0, 0.0, 0), "A")
made += e.sentences(e.class_b_position(338000005, 41.123456, -71.654321, 45.0, 6.3, 44), "B")
made += e.sentences(e.class_b_position(338000006, 10.5, 20.25, None, None), "A")
made += e.sentences(e.extended_class_b(367000007, 37.8, -122.45, 180.0, 5.5, 181, "SEA BREEZE", 37,
                                       (10, 4, 2, 2)), "B", sequence=2)
made += e.sentences(e.static_part_a(367000008, "LITTLE WING"), "A")
made += e.sentences(e.static_part_b(367000008, 36, "WDB1234", (8, 3, 2, 1)), "A")
made += e.sentences(e.static_part_b(981234567, 52, "AUX", (0, 0, 0, 0)), "B")
made += e.sentences(e.static_voyage(244000009, "PD1234", "MARIA ELISABETH", 70, (90, 20, 6, 6), "DELFZIJL"),
                    "B", sequence=5)
made += e.sentences(e.static_voyage(244000010, "PA7X", "TRES HOMBRES", 36, (30, 2, 4, 3), "DEN HELDER"),
                    "A", sequence=6, chars_per_fragment=30)
made += e.sentences(e.class_a_position(244000011, 53.2, 5.4, 90.0, 7.5, 90), "A", own=True)
first = e.sentences(e.static_voyage(244000012, "PB12", "NOORDERLICHT", 60, (40, 6, 4, 4), "HARLINGEN"),
                    "A", sequence=3)
second = e.sentences(e.static_voyage(244000013, "PC34", "OOSTERSCHELDE", 60, (45, 5, 4, 4), "TERSCHELLING"),
                     "A", sequence=4)
interleaved = [first[0], second[0], first[1], second[1]]

with open(os.path.join(here, "all-types.nmea"), "w") as out:
    for line in copied + made + interleaved:
        out.write(line + "\r\n")
