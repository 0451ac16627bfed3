"""Works the Linux window on a real X display under limits of its address
space (ulimit -v), as a person would: the window's start, a search (Enter),
«Сохранить» with a file name, and Esc. At every limit the window either does
all of it and ends with status 0, or ends with status 1 once its memory is
exhausted, the fatal line on standard error ("Fatal error: Out of memory",
after which its box is closed with Enter when it shows one), never by a
signal, and never waits more than a few seconds at any step. Below the
address space that the system's loader needs to map the toolkit's libraries
the program never runs: the loader itself ends it with status 127 and its
own line, which is checked as such. The limits are worked a few at a time,
each batch on one of the X displays given, in a copy of the directory of its
own (the window holds its table alone). Started by scripts/test-memory.sh
inside its own X servers:
    memory-check.py ZORGUL DATA_DIR DISPLAY,DISPLAY,... LIMIT...
Prints one line per limit; exits 1 when a limit failed."""

import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

zorgul, data, displays = sys.argv[1], sys.argv[2], sys.argv[3].split(",")
limits = [int(limit) for limit in sys.argv[4:]]
STEP_SECONDS = 8
FATAL_LINE = "Fatal error: Out of memory"
LOADER_LINE = "error while loading shared libraries"


def xdotool(display, *args):
    result = subprocess.run(["xdotool", *args], capture_output=True, text=True,
                            env=dict(os.environ, DISPLAY=display))
    return result.stdout.strip()


def shown(display, title):
    """The id of a shown window whose whole title is one of the titles, or None."""
    found = xdotool(display, "search", "--onlyvisible", "--name", "^(%s)$" % title).split()
    return found[0] if found else None


def until(condition, seconds=STEP_SECONDS):
    end = time.time() + seconds
    while time.time() < end:
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def work(limit, display, data, folder):
    """Runs the window under the limit; what happened, and a failure or None."""
    saved = os.path.join(folder, "list-%d.txt" % limit)
    errors = tempfile.TemporaryFile(mode="w+")
    program = subprocess.Popen(
        ["/bin/sh", "-c", 'ulimit -v %d && exec "$0"' % limit, zorgul], cwd=data,
        stdout=subprocess.DEVNULL, stderr=errors,
        env=dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8"))
    steps = []

    def ended():
        return program.poll() is not None

    def box():
        return shown(display, "Fatal error|Фатальная ошибка")

    def step(name, reached):
        """Waits until the step is reached, the program ends or its fatal box
        shows; False when the program stopped short of the step."""
        got = until(lambda: ended() or box() or reached())
        if got is None:
            steps.append(name + " never came")
            return False
        if ended() or box():
            return False
        steps.append(name)
        return True

    def stopped():
        """Whether the program ended or shows its fatal box after a key:
        no further key goes to it then, which would close the box."""
        time.sleep(0.5)
        return ended() or box() is not None

    if step("window", lambda: shown(display, "Зоргуль")):
        window = shown(display, "Зоргуль")
        geometry = dict(line.split("=") for line in xdotool(display, "getwindowgeometry", "--shell",
                                                              window).split())
        # The focus through a click on the title bar, into the phone input.
        xdotool(display, "mousemove", str(int(geometry["X"]) + int(geometry["WIDTH"]) // 2),
                str(int(geometry["Y"]) + 8), "click", "1")
        time.sleep(0.3)
        xdotool(display, "key", "Return")
        # From the phone input to «Сохранить»: name, street, house, flat, the
        # list, «Поиск», «Сохранить».
        if not stopped():
            steps.append("search")
            xdotool(display, "key", *(["Tab"] * 7), "space")
            if step("save dialog", lambda: shown(display, "Сохранить как|Save As")) and not stopped():
                xdotool(display, "type", "--delay", "20", saved)
                if not stopped():
                    xdotool(display, "key", "Return")
                    if step("saved", lambda: os.path.exists(saved)) and not stopped():
                        xdotool(display, "key", "Escape")
    until(lambda: ended() or box(), 2 if steps and "never" in steps[-1] else STEP_SECONDS)
    if not ended() and box():
        steps.append("fatal box")
        xdotool(display, "key", "--window", box(), "Return")
    if until(ended) is None:
        program.kill()
        program.wait()
        steps.append("killed")
    errors.seek(0)
    err = errors.read()
    status = program.returncode
    failure = None
    if any("never came" in s or s == "killed" for s in steps):
        failure = "waited without an end"
    elif status < 0:
        failure = "ended by signal %d" % -status
    elif status == 0:
        if steps[-1:] != ["saved"]:
            failure = "status 0 before its work was done"
    elif status == 1:
        if FATAL_LINE not in err:
            failure = "status 1 without the line %r" % FATAL_LINE
    elif status == 127 and LOADER_LINE in err and not steps:
        steps.append("the system's loader could not map the libraries")
    else:
        failure = "status %d" % status
    last = [line for line in err.splitlines() if line.strip()][-1:] or [""]
    return "%d KiB: status %d (%s) %s" % (limit, status, ", ".join(steps) or "no window", last[0][:120]), failure


results = {}


def worker(display, mine, folder):
    copy = os.path.join(folder, "directory-" + display.lstrip(":"))
    os.mkdir(copy)
    for name in ("phone.dbf", "streets.bin"):
        shutil.copyfile(os.path.join(data, name), os.path.join(copy, name))
    for limit in mine:
        results[limit] = work(limit, display, copy, folder)


folder = tempfile.mkdtemp()
threads = [threading.Thread(target=worker, args=(d, limits[i::len(displays)], folder))
           for i, d in enumerate(displays)]
for thread in threads:
    thread.start()
for thread in threads:
    thread.join()
failed = 0
for limit in limits:
    line, failure = results[limit]
    print("memory-check: " + line + ("" if failure is None else "  FAILED: " + failure))
    failed += failure is not None
shutil.rmtree(folder, ignore_errors=True)
sys.exit(1 if failed else 0)
