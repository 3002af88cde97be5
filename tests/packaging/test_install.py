"""`cmake --install` into a fresh prefix: the program, its manual page, its
documents and the sample passages land where a Linux user looks for them,
and the installed program and page work from there."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packaging import check, render_man_page, run_ok, run_test  # noqa: E402

EXPECTED = {
    "bin/orvek",
    "share/man/man1/orvek.1.gz",
    "share/doc/orvek/README.md",
    "share/doc/orvek/FORMATS.md",
    "share/doc/orvek/copyright",
    "share/doc/orvek/changelog.gz",
    "share/orvek/ORVEK.CFG",
    "share/orvek/WAYPOINT.CFG",
    "share/orvek/gps-passage.cap",
    "share/orvek/gps-passage.log",
    "share/orvek/loran-passage.cap",
}


def main(cmake, build_dir, version):
    prefix = tempfile.mkdtemp(prefix="orvek-install-")
    try:
        run_ok([cmake, "--install", build_dir, "--prefix", prefix])
        found = set()
        for top, _, files in os.walk(prefix):
            found |= {os.path.relpath(os.path.join(top, f), prefix) for f in files}
        check(found == EXPECTED, "installed %s; missing %s, unexpected %s" % (
            sorted(found), sorted(EXPECTED - found), sorted(found - EXPECTED)))

        out = run_ok([os.path.join(prefix, "bin", "orvek"), "--version"]).stdout
        check(out.splitlines()[0] == "orvek " + version, "installed --version: %r" % out)
        page = render_man_page(os.path.join(prefix, "share", "man", "man1", "orvek.1.gz"))
        check(page.startswith("ORVEK(1)") and "SYNOPSIS" in page, "installed page: %r" % page[:300])
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    run_test(main)
