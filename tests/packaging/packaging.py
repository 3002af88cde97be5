"""Helpers of the packaging tests: running tools with a bounded time."""

import subprocess
import sys
import traceback


class PackagingError(AssertionError):
    pass


def check(condition, message):
    if not condition:
        raise PackagingError(message)


def run(argv, timeout=120, **kwargs):
    """Runs a command; its result, output as text."""
    kwargs.setdefault("stdin", subprocess.DEVNULL)
    return subprocess.run(argv, capture_output=True, text=True, timeout=timeout, **kwargs)


def run_ok(argv, timeout=120, **kwargs):
    r = run(argv, timeout, **kwargs)
    check(r.returncode == 0, "%s: status %d\n%s%s" % (" ".join(argv), r.returncode,
                                                     r.stdout[-3000:], r.stderr[-3000:]))
    return r


def render_man_page(path):
    """The page as man shows it, 80 columns, without a pager; checks it renders."""
    env = {"MANWIDTH": "80", "MAN_KEEP_FORMATTING": "", "LANG": "C.UTF-8", "PATH": "/usr/bin:/bin"}
    r = run_ok(["man", "-l", path], env=env)
    check(r.stderr == "", "man -l %s: %s" % (path, r.stderr))
    return r.stdout


def run_test(main):
    """Runs main(*argv[1:]); prints a closing line; exit status 1 on failure."""
    try:
        main(*sys.argv[1:])
    except Exception:
        traceback.print_exc()
        print("0 passed, 1 failed")
        sys.exit(1)
    print("1 passed, 0 failed")
