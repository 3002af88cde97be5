"""`cmake --install` into a fresh prefix: the program, its manual page, its
documents and the demo land where a Linux user looks for them, and the
installed program and page work from there. The installed README speaks of
the installed program; the demo, copied into a scratch directory as its
README says, replays its passage; copying what lies in share/orvek itself
brings no replaying ORVEK.CFG along."""

import os
import shutil
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

from packaging import check, render_man_page, run_ok, run_test  # noqa: E402
import orvek_e2e as e2e  # noqa: E402

EXPECTED = {
    "bin/orvek",
    "share/man/man1/orvek.1.gz",
    "share/doc/orvek/README.md",
    "share/doc/orvek/FORMATS.md",
    "share/doc/orvek/copyright",
    "share/doc/orvek/changelog.gz",
    "share/orvek/demo/README.md",
    "share/orvek/demo/ORVEK.CFG",
    "share/orvek/demo/WAYPOINT.CFG",
    "share/orvek/demo/ORVEK.CAP",
    "share/orvek/demo/LORAN.CAP",
    "share/orvek/demo/GNSS.CAP",
    "share/orvek/demo/PASSAGE.LOG",
}

# Words of the source tree that mean nothing to someone who installed ORVEK.
SOURCE_TREE = ["run-demo.sh", "./build", "build-demo", "cmake", "run-tests.sh",
               "install-packages.sh", "make_samples.py", "data/", "src/"]


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def check_installed_text(name, text):
    for word in SOURCE_TREE:
        check(word not in text, "the installed %s speaks of the source tree: %r" % (name, word))
    check("/usr/share/orvek/demo" in text, "the installed %s does not name the demo" % name)


def demo_replays(prefix):
    """The demo copied as its README says, in a scratch directory: the NAV
    display replays the GPS passage."""
    with e2e.Session() as s:
        scratch = os.path.join(s.dir, "orvek-demo")
        os.mkdir(scratch)
        demo = os.path.join(prefix, "share", "orvek", "demo")
        for name in os.listdir(demo):
            shutil.copy(os.path.join(demo, name), scratch)
        app = s.start_orvek(os.path.join(prefix, "bin", "orvek"), cwd=scratch,
                            env={"ORVEK_SOUND": "off",
                                 "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
                                 "ORVEK_COM2": os.path.join(s.dir, "no-com2")})
        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("ENTER REPLAY FILE TYPE")
        app.send_keys("Enter")
        app.wait_for_text("ENTER INPUT FILE NAME")
        app.send_keys("Enter")
        app.wait_for_text("3859.10")  # the passage's first position
        app.send_keys("F10")
        check(app.wait_exit() == 0, "the demo: exit status")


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

        readme = read(os.path.join(prefix, "share", "doc", "orvek", "README.md"))
        check_installed_text("README.md", readme)
        check("ORVEK.CFG" in readme and "dialout" in readme and "--com1" in readme,
              "the installed README tells nothing of the first use with a receiver")
        check_installed_text("demo README.md",
                             read(os.path.join(prefix, "share", "orvek", "demo", "README.md")))
        # cp /usr/share/orvek/* . takes files only: none of them is settings.
        top = os.path.join(prefix, "share", "orvek")
        check([f for f in os.listdir(top) if os.path.isfile(os.path.join(top, f))] == [],
              "files beside the demo in share/orvek: %r" % os.listdir(top))
        demo_replays(prefix)
    finally:
        shutil.rmtree(prefix, ignore_errors=True)


if __name__ == "__main__":
    run_test(main)
