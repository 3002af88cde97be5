"""The real program under a locale whose numbers have a decimal comma: a
typed fraction is read and saved with a point, as in every other locale."""

import csv
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from orvek_e2e import E2EError, Session, run_test, wait_until  # noqa: E402


def check(condition, message):
    if not condition:
        raise E2EError(message)


def decimal_comma_locale(directory):
    """(LOCPATH or None, locale name) of a locale with a decimal comma, or None."""
    probe = "import locale; locale.setlocale(locale.LC_ALL, ''); print(locale.localeconv()['decimal_point'])"
    for locpath in (None, directory):
        if locpath:
            made = subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8",
                                   os.path.join(locpath, "de_DE.UTF-8")],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if made.returncode not in (0, 1):  # 1: made, with warnings
                return None
        env = dict(os.environ, LC_ALL="de_DE.UTF-8")
        if locpath:
            env["LOCPATH"] = locpath
        point = subprocess.run([sys.executable, "-c", probe], env=env, capture_output=True, text=True)
        if point.returncode == 0 and point.stdout.strip() == ",":
            return locpath, "de_DE.UTF-8"
    return None


def main(binary):
    with Session() as s:
        locales = os.path.join(s.dir, "locales")
        os.mkdir(locales)
        found = decimal_comma_locale(locales)
        if found is None:
            print("skipped: no locale with a decimal comma can be made here")
            return
        locpath, name = found
        env = {"ORVEK_SOUND": "off", "LC_ALL": name, "LANG": name,
               "ORVEK_COM1": os.path.join(s.dir, "no-com1"),
               "ORVEK_COM2": os.path.join(s.dir, "no-com2")}
        if locpath:
            env["LOCPATH"] = locpath
        cwd = os.path.join(s.dir, "run")
        os.mkdir(cwd)
        app = s.start_orvek(binary, cwd=cwd, env=env)

        app.wait_for_text(" PRESS ANY KEY TO START ")
        app.send_keys("Enter")
        app.wait_for_text("CONFIGURATION FILE NOT FOUND")
        app.send_keys("Enter")
        app.wait_for_text("5-EXIT ORVEK")
        app.send_keys("1")
        app.wait_for_text("SELECTION: ")
        app.type_text("4")
        app.send_keys("Enter")
        app.wait_for_text("ENTER REPLAY/SIMULATE SPEED")
        app.type_text(".25")
        app.send_keys("Enter")
        app.wait_for_text("SELECTION: ")
        app.type_text("13")
        app.send_keys("Enter")
        config = os.path.join(cwd, "ORVEK.CFG")
        wait_until(lambda: os.path.exists(config) and os.path.getsize(config) > 0, 10, "ORVEK.CFG saved")
        with open(config, newline="") as f:
            items = next(csv.reader(f))
        check(items[5] == ".25", "replay speed saved as %r" % items[5])

        app.wait_for_text("SELECTION: ")
        app.type_text("15")
        app.send_keys("Enter")
        screen = app.wait_for_text("SEC PER UPDATE")
        check(any(" .25 " in row and "SEC PER UPDATE" in row for row in screen),
              "settings screen: %r" % [row for row in screen if "SEC PER UPDATE" in row])
        app.send_keys("F10")
        app.wait_exit()


if __name__ == "__main__":
    run_test(main)
