"""Works the Linux window on a real X display as a person and a screen reader
would, and checks what they get: the rows copied to the X clipboard with the
keyboard (Ctrl+C, Ctrl+Insert) and with the mouse (a right click on a row, then
«Копировать номер» in its menu), read back with xclip; and the accessibility
tree that the window gives over AT-SPI (pyatspi), where every input must bear
the text of its label; and that a second start in the window's folder brings
that window to the front, over the window of another folder, and ends.
Started by scripts/test-desktop.sh inside its own X server and D-Bus session:
    desktop-check.py ZORGUL ZORGUL_FIND DATA_DIR
Prints what it checked; exits 1 at the first difference."""

import os
import shutil
import subprocess
import sys
import time

import pyatspi

zorgul, zorgul_find, data = sys.argv[1:4]

LABELS = ["Телефон", "Фимилия И.О.", "Улица", "Дом", "Квартира"]
MENU = ["Копировать строку", "Копировать номер"]


def fail(message):
    print("desktop-check: " + message)
    sys.exit(1)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def key(*names):
    run("xdotool", "key", "--delay", "80", *names)
    time.sleep(0.4)


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else None


def clipboard_once(expected, seconds=5):
    """The clipboard's text once it is expected, or what it holds when the
    time is up: the window takes the clipboard when it has handled the key."""
    end = time.time() + seconds
    while True:
        got = clipboard()
        if got == expected or time.time() > end:
            return got
        time.sleep(0.1)


def set_clipboard(text):
    # xclip serves the text until another program takes the clipboard.
    subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text, text=True, check=True)
    time.sleep(0.3)


def find(root, predicate, depth=0):
    if root is None or depth > 30:
        return None
    try:
        if predicate(root):
            return root
        for child in root:
            found = find(child, predicate, depth + 1)
            if found is not None:
                return found
    except Exception:  # an object that went away while it was read
        return None
    return None


def find_all(root, predicate, found=None, depth=0):
    found = [] if found is None else found
    if root is None or depth > 30:
        return found
    try:
        if predicate(root):
            found.append(root)
        for child in root:
            find_all(child, predicate, found, depth + 1)
    except Exception:
        pass
    return found


def role(accessible):
    return accessible.getRole()


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def wait_for(what, get, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        value = get()
        if value:
            return value
        time.sleep(0.2)
    fail(what + " did not appear")


env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", LC_ALL="C.UTF-8")
# The rows as the lookup prints them, read before the window holds the table.
lookup = subprocess.run([zorgul_find, "-C", data, "--tsv"], capture_output=True, text=True, env=env)
if lookup.returncode != 0:
    fail("zorgul-find ended with %d: %s" % (lookup.returncode, lookup.stderr))
expected = lookup.stdout.split("\n")[1:]
program = subprocess.Popen([zorgul], cwd=data, env=env)
others = []


def focused():
    return run("xdotool", "getwindowfocus").strip()


try:
    desktop = pyatspi.Registry.getDesktop(0)
    app = wait_for("the window's accessible application", lambda: find(
        desktop, lambda a: role(a) == pyatspi.ROLE_APPLICATION and a.name == "zorgul" or
        (role(a) == pyatspi.ROLE_APPLICATION and find(a, lambda b: b.name == "Зоргуль") is not None)))
    window = wait_for("the main window", lambda: find(app, lambda a: a.name == "Зоргуль" and role(a) in (
        pyatspi.ROLE_DIALOG, pyatspi.ROLE_FRAME, pyatspi.ROLE_WINDOW)))

    # Every input is named by its label, and the label says what it labels.
    texts = find_all(window, lambda a: role(a) == pyatspi.ROLE_TEXT and a.parent is not None and
                     role(a.parent) != pyatspi.ROLE_COMBO_BOX)
    combos = find_all(window, lambda a: role(a) == pyatspi.ROLE_COMBO_BOX)
    named = sorted(a.name for a in texts + combos)
    if named != sorted(LABELS):
        fail("the inputs are named %r, not by their labels %r" % (named, LABELS))
    for label_text in LABELS:
        label = find(window, lambda a: role(a) == pyatspi.ROLE_LABEL and a.name == label_text)
        if label is None:
            fail("no label " + label_text)
        targets = [t for r in label.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABEL_FOR
                   for t in (r.getTarget(i) for i in range(r.getNTargets()))]
        if not any(t.name == label_text for t in targets):
            fail("the label %s labels nothing named so" % label_text)
    table = find(window, lambda a: role(a) in (pyatspi.ROLE_TABLE, pyatspi.ROLE_TREE_TABLE, pyatspi.ROLE_TREE))
    if table is None or table.name != "Результаты поиска":
        fail("the result list is named %r" % (table.name if table else None))
    bar = find(window, lambda a: role(a) == pyatspi.ROLE_PROGRESS_BAR)
    if bar is None or bar.name != "Ход поиска":
        fail("the progress bar is named %r" % (bar.name if bar else None))
    print("desktop-check: the five inputs bear their labels' names, each label labels its input; "
          "the list and the bar are named")

    # The keyboard: click the title bar for the focus, Enter searches the
    # empty query (every record up to the limit); Tab five times to the list,
    # Home (which selects the first row, current since the Tab), Ctrl+C; Down
    # twice to row 3, Ctrl+C.
    wid = wait_for("the window on the display",
                   lambda: run("xdotool", "search", "--onlyvisible", "--name", "Зоргуль").split())[0]
    geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", wid).split())
    run("xdotool", "mousemove", str(int(geometry["X"]) + int(geometry["WIDTH"]) // 2),
        str(int(geometry["Y"]) + 8), "click", "1")
    time.sleep(0.5)
    key("Return")
    time.sleep(1)
    set_clipboard("before")
    key("Tab", "Tab", "Tab", "Tab", "Tab", "Home")
    key("ctrl+c")
    got = clipboard_once(expected[0])
    if got != expected[0]:
        fail("Tab into the list, Home and Ctrl+C gave %r, not the first row %r" % (got, expected[0]))
    print("desktop-check: Tab into the list, Home and Ctrl+C put the first row %r on the X clipboard" % got)
    key("Down", "Down")
    key("ctrl+c")
    got = clipboard_once(expected[2])
    if got != expected[2]:
        fail("Ctrl+C on row 3 gave %r, not %r" % (got, expected[2]))
    print("desktop-check: Ctrl+C on row 3 put %r on the X clipboard, as zorgul-find --tsv prints it" % got)
    key("Up")
    key("ctrl+Insert")
    got = clipboard_once(expected[1])
    if got != expected[1] or not got.endswith("\t"):
        fail("Ctrl+Insert on row 2 gave %r, not %r" % (got, expected[1]))
    print("desktop-check: Ctrl+Insert on row 2 (no flat) gave %r, ending in a tab" % got)

    # The mouse: a right click on row 5 selects it and shows the menu; a
    # click on «Копировать номер» copies the phone alone.
    cells = find_all(table, lambda a: role(a) in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM) and
                     a.name == expected[4].split("\t")[1])
    if not cells:
        fail("no cell of row 5 in the accessibility tree")
    x, y = centre(cells[0])
    run("xdotool", "mousemove", str(x), str(y), "click", "3")
    time.sleep(1)
    shots = os.environ.get("ZORGUL_SCREEN_DIR")
    if shots:
        # The screen as a person sees it, with the menu open on row 5.
        subprocess.run(["cp", os.path.join(shots, "Xvfb_screen0"), os.path.join(shots, "menu.xwd")])
    # The toolkit keeps its popup menus out of the application's tree, so the
    # menu is worked with its keys: the second item, «Копировать номер».
    key("Down", "Down", "Return")
    got = clipboard_once(expected[4].split("\t")[0])
    if got != expected[4].split("\t")[0]:
        fail("«Копировать номер» on row 5 gave %r" % got)
    print("desktop-check: a right click on row 5 and «Копировать номер» in its menu gave %r" % got)
    # A double click on a row changes nothing.
    set_clipboard("before")
    run("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2", "--delay", "80", "1")
    time.sleep(0.5)
    if clipboard() != "before":
        fail("a double click on a row changed the clipboard")
    print("desktop-check: a double click on a row left the clipboard as it was")

    # One window per folder: the window of another folder opens beside this
    # one and takes the focus; a start in this window's folder then ends at
    # once with 0 and no box, and this window is in front again, with the
    # focus (xwininfo lists the root's children from the top down).
    other_folder = os.path.join(data, "other folder")
    os.makedirs(other_folder, exist_ok=True)
    for name in ("phone.dbf", "streets.bin"):
        shutil.copyfile(os.path.join(data, name), os.path.join(other_folder, name))
    others.append(subprocess.Popen([zorgul], cwd=other_folder, env=env, stderr=subprocess.DEVNULL))
    wid2 = wait_for("the other folder's window", lambda: [w for w in run(
        "xdotool", "search", "--onlyvisible", "--name", "^Зоргуль$").split() if w != wid])[0]
    geometry = dict(line.split("=") for line in run("xdotool", "getwindowgeometry", "--shell", wid2).split())

    def click_other_title():
        """Whether the other window has the focus, after a click on its title
        when it has not: a window still being mapped may miss the first."""
        if focused() == wid2:
            return True
        run("xdotool", "mousemove", str(int(geometry["X"]) + int(geometry["WIDTH"]) // 2),
            str(int(geometry["Y"]) + 8), "click", "1")
        return False

    wait_for("the focus in the other folder's window", click_other_title)
    second = subprocess.run([zorgul], cwd=data, env=env, capture_output=True, text=True, timeout=60)
    if second.returncode != 0 or "brought to the front" not in second.stderr or "Ошибка" in second.stderr:
        fail("a second start in the folder ended with %d: %r" % (second.returncode, second.stderr))
    wait_for("after a second start, the focus in the folder's window", lambda: focused() == wid)
    order = [w for w in (int(line.split()[0], 16) for line in run("xwininfo", "-root", "-children").splitlines()
                         if '"Зоргуль"' in line)]
    if order[:1] != [int(wid)]:
        fail("after a second start the window on top is %r, not the folder's window %s" % (order[:1], wid))
    print("desktop-check: a start in the folder of the open window ended with 0 and brought that window "
          "to the front, over the other folder's window")
finally:
    for started in others:
        started.terminate()
    program.terminate()
    try:
        program.wait(5)
    except subprocess.TimeoutExpired:
        program.kill()
