"""The READMEs tell what the program does: the source README and the
installed one have the same table of the options screen, with a row for
each of its 15 options as the screen labels it, and the source README gives
the line that installs the package this build makes. The installed README
names every option of the command line, every function key, the device
speed suffixes and every file of the demo, as the source README does."""

import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from packaging import check, run_test  # noqa: E402


def read(*parts):
    with open(os.path.join(*parts), encoding="utf-8") as f:
        return f.read()


def options_table(text, name):
    """The rows of the table whose header is `| option | sets | shows or asks |`."""
    lines = text.splitlines()
    check("| option | sets | shows or asks |" in lines, "%s has no options table" % name)
    start = lines.index("| option | sets | shows or asks |") + 2
    rows = []
    for line in lines[start:]:
        if not line.startswith("|"):
            break
        rows.append(line)
    return rows


def screen_labels(source_dir):
    """The options screen's own labels: "1-SET NAVIGATION DATA SOURCE:" and so on."""
    menu = read(source_dir, "src", "options", "OptionsMenu.cpp")
    found = re.findall(r'\{(\d+),\s*\{"\s*\d+-([^"]*?)[\s:]*"', menu)
    return {int(n): label for n, label in found}


def section(text, title):
    """The lines of a README's section "## title", up to the next one."""
    lines = text.splitlines()
    check("## " + title in lines, "no section %r" % title)
    start = lines.index("## " + title) + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("## ")), len(lines))
    return "\n".join(lines[start:end])


def check_installed_names(source_dir, readme, installed):
    options = set(re.findall(r"`(--[a-z0-9-]+)", section(readme, "Command line")))
    check(len(options) >= 10, "options of README.md's command line: %r" % sorted(options))
    keys = set(re.findall(r"\bF\d+\b", section(readme, "Keys")))
    check({"F1", "F2", "F10"} <= keys, "keys of README.md: %r" % sorted(keys))
    demo = [n for n in os.listdir(os.path.join(source_dir, "demo")) if n != "README.md"]
    for word in sorted(options | keys) + ["@auto", "@38400"] + sorted(demo):
        # A speed suffix follows a device name; the others stand alone.
        before = "" if word.startswith("@") else r"(?<![\w-])"
        check(re.search(r"%s%s(?![\w-])" % (before, re.escape(word)), installed),
              "the installed README does not name %r" % word)


def main(source_dir, version):
    labels = screen_labels(source_dir)
    check(sorted(labels) == list(range(1, 16)), "options found in the menu: %r" % labels)
    readme = read(source_dir, "README.md")
    rows = options_table(readme, "README.md")
    check(len(rows) == 15, "README.md: %d option rows" % len(rows))
    for number, row in enumerate(rows, 1):
        cells = [c.strip() for c in row.strip("|").split("|")]
        check(len(cells) == 3 and all(cells), "README.md option row %d: %r" % (number, row))
        check(cells[0] == "%d %s" % (number, labels[number]),
              "README.md option row %d names %r, the screen %r" % (number, cells[0],
                                                                   labels[number]))
    installed = read(source_dir, "packaging", "README.md")
    check(options_table(installed, "packaging/README.md") == rows,
          "the installed README's options table differs from README.md's")
    check_installed_names(source_dir, readme, installed)

    line = "sudo apt install ./orvek_%s_amd64.deb" % version
    check(line in readme, "README.md lacks %r" % line)


if __name__ == "__main__":
    run_test(main)
