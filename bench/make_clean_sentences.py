#!/usr/bin/env python3
"""Writes GPS sentences that the decoder reads completely: every field is
present and of a width that stores without a fault. The yardstick for the
decoder's cost per fully decoded sentence (bench_decode_plain against
bench_xor_plain).

usage: make_clean_sentences.py OUT [PER_TYPE]
"""
import random
import sys


def digits(rng, whole, frac):
    text = "".join(rng.choice("0123456789") for _ in range(whole))
    if frac:
        text += "." + "".join(rng.choice("0123456789") for _ in range(frac))
    return text


def sentence(body):
    check = 0
    for ch in body:
        check ^= ord(ch)
    return "$%s*%02X" % (body, check)


def lines(rng):
    d = lambda whole, frac=0: digits(rng, whole, frac)
    ns = lambda: rng.choice("NS")
    ew = lambda: rng.choice("EW")
    av = lambda: rng.choice("AV")
    ident = lambda: "".join(rng.choice("ABCDEFGHJKLMNPRSTUVWXYZ0123456789") for _ in range(4))
    yield "GPRMC,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s" % (
        d(6), av(), d(4, 2), ns(), d(5, 2), ew(), d(3, 1), d(3, 1), d(6), d(3, 1), ew())
    yield "GPGLL,%s,%s,%s,%s" % (d(4, 2), ns(), d(5, 2), ew())
    yield "GPVTG,%s,T,%s,M,%s,N,%s,K" % (d(3, 1), d(3, 1), d(3, 1), d(3, 1))
    yield "GPBWC,%s,%s,%s,%s,%s,%s,T,%s,M,%s,N,%s" % (
        d(6), d(4, 2), ns(), d(5, 2), ew(), d(3, 1), d(3, 1), d(3, 1), ident())
    yield "GPRMB,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s" % (
        av(), d(1, 2), rng.choice("LR"), ident(), ident(), d(4, 2), ns(), d(5, 2), ew(),
        d(3, 1), d(3, 1), d(4, 1), av())
    yield "GPAPB,%s,%s,%s,%s,N,%s,%s,%s,M,%s,%s,M,%s,M" % (
        av(), av(), d(1, 2), rng.choice("LR"), av(), av(), d(3), ident(), d(3), d(3))
    yield "GPXTE,%s,%s,%s,%s,N" % (av(), av(), d(1, 2), rng.choice("LR"))


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    per_type = int(sys.argv[2]) if len(sys.argv) == 3 else 100
    rng = random.Random(7)
    with open(sys.argv[1], "w", newline="") as out:
        for _ in range(per_type):
            for body in lines(rng):
                out.write(sentence(body) + "\r\n")


if __name__ == "__main__":
    main()
