"""The Debian package made by CPack: its control fields, its contents, the
program run from the unpacked package, and lintian without errors. The
package is only listed and unpacked, never installed."""

import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packaging import check, run, run_ok, run_test  # noqa: E402

CONTENTS = {
    "./usr/bin/orvek",
    "./usr/share/man/man1/orvek.1.gz",
    "./usr/share/doc/orvek/README.md",
    "./usr/share/doc/orvek/FORMATS.md",
    "./usr/share/doc/orvek/copyright",
    "./usr/share/doc/orvek/changelog.gz",
    "./usr/share/orvek/demo/README.md",
    "./usr/share/orvek/demo/ORVEK.CFG",
    "./usr/share/orvek/demo/WAYPOINT.CFG",
    "./usr/share/orvek/demo/ORVEK.CAP",
    "./usr/share/orvek/demo/LORAN.CAP",
    "./usr/share/orvek/demo/GNSS.CAP",
    "./usr/share/orvek/demo/PASSAGE.LOG",
}


def main(cpack, build_dir, version):
    out = tempfile.mkdtemp(prefix="orvek-deb-")
    try:
        run_ok([cpack, "-G", "DEB", "-B", out, "--config",
                os.path.join(build_dir, "CPackConfig.cmake")], timeout=300, cwd=build_dir)
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        check(len(debs) == 1, "cpack made %r" % debs)
        deb = os.path.join(out, debs[0])

        fields = {}
        for name in ["Package", "Version", "Maintainer", "Section", "Priority", "Depends",
                     "Description", "Installed-Size", "Architecture"]:
            fields[name] = run_ok(["dpkg-deb", "-f", deb, name]).stdout.strip()
        check(fields["Package"] == "orvek", "Package: %r" % fields["Package"])
        check(fields["Version"] == version, "Version: %r" % fields["Version"])
        check("<" in fields["Maintainer"] and ">" in fields["Maintainer"],
              "Maintainer: %r" % fields["Maintainer"])
        check(fields["Section"] in ("utils", "misc"), "Section: %r" % fields["Section"])
        for library in ["libc6", "libncursesw6", "libasound2", "libstdc++6"]:
            check(library in fields["Depends"], "Depends lacks %s: %r" % (library,
                                                                        fields["Depends"]))
        check(fields["Description"].startswith("full-screen NMEA 0183 navigation display")
              and len(fields["Description"].splitlines()) > 2,
              "Description: %r" % fields["Description"])

        listing = run_ok(["dpkg-deb", "-c", deb]).stdout
        print(listing)
        print("Installed-Size: %s KiB, package %d bytes" % (fields["Installed-Size"],
                                                           os.path.getsize(deb)))
        files = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
        check(files == CONTENTS, "package holds %s; missing %s, unexpected %s" % (
            sorted(files), sorted(CONTENTS - files), sorted(files - CONTENTS)))

        root = os.path.join(out, "root")
        run_ok(["dpkg-deb", "-x", deb, root])
        binary = os.path.join(root, "usr", "bin", "orvek")
        got = run_ok([binary, "--version"]).stdout
        check(got.splitlines()[0] == "orvek " + version, "unpacked --version: %r" % got)
        kind = run_ok(["file", "-b", binary]).stdout
        check(", stripped" in kind, "the binary is not stripped: %s" % kind)
        with open(os.path.join(root, "usr", "share", "doc", "orvek", "copyright")) as f:
            check(f.readline().strip() ==
                  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/",
                  "copyright is not in the machine-readable format")

        r = run(["lintian", "--fail-on", "error", "--no-tag-display-limit", deb], timeout=300)
        report = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
        print("lintian: %s" % ("\n".join(report) or "no errors, no warnings"))
        errors = [line for line in report if line.startswith("E:")]
        check(not errors and r.returncode == 0,
              "lintian (status %d):\n%s\n%s" % (r.returncode, "\n".join(errors), r.stderr))
    finally:
        shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    run_test(main)
