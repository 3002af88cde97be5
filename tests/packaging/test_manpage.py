"""The manual page renders with groff's warnings all on and none given,
man shows it, it has the usual sections, and it names every option that
--help names."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packaging import check, render_man_page, run, run_ok, run_test  # noqa: E402

SECTIONS = ["NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT",
            "EXIT STATUS", "EXAMPLES", "BUGS"]


def main(source_dir, binary, version):
    page = os.path.join(source_dir, "doc", "orvek.1")
    r = run(["groff", "-man", "-Tutf8", "-ww", "-z", page])
    check(r.returncode == 0 and r.stderr == "", "groff -ww: %s" % r.stderr)

    text = render_man_page(page)
    headings = [line for line in text.splitlines() if re.fullmatch(r"[A-Z][A-Z ]+", line)]
    check([h for h in headings if h in SECTIONS] == SECTIONS,
          "sections %r, wanted %r in this order" % (headings, SECTIONS))
    check(("orvek %s" % version) in text.splitlines()[-1],
          "the page's footer does not name orvek %s: %r" % (version, text.splitlines()[-1]))
    for word in ["ORVEK.CFG", "WAYPOINT.CFG", "ORVEK.LOG", "ORVEK.CAP", "ORVEK_COM1",
                 "ORVEK_COM2", "ORVEK_SOUND", "TERM", "LANG", "/dev/ttyUSB0", "dialout",
                 "socat", "80 × 25", "USBAUTO"]:
        check(word in text, "the page does not mention %s" % word)

    # Status 2 covers the usage errors of the environment as well.
    usage = text.split("\nEXIT STATUS\n")[1].split("\nEXAMPLES\n")[0].split("\n       2 ")[1]
    usage = " ".join(usage.split())
    for word in ["unknown option", "value", "ORVEK_RECEIVER", "ORVEK_COM1", "port speed"]:
        check(word in usage, "EXIT STATUS 2 does not mention %s: %r" % (word, usage))

    # Every option of --help is on the page, and no other.
    help_text = run_ok([binary, "--help"]).stdout
    options = set(re.findall(r"--[a-z][a-z0-9-]*", help_text.split("Options:")[1].split("\n\n")[0]))
    section = text.split("\nOPTIONS\n")[1].split("\nKEYS\n")[0]
    documented = set(re.findall(r"^       (--[a-z][a-z0-9-]*|-[a-zA-Z], (--[a-z][a-z0-9-]*))",
                                section, re.M))
    documented = {b or a for a, b in documented}
    check(options == documented, "--help names %s, the page %s" % (sorted(options),
                                                                    sorted(documented)))


if __name__ == "__main__":
    run_test(main)
