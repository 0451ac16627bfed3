#!/usr/bin/env python3
"""Checks the includes of the tree, as `make lint` runs it:

  scripts/include-order.py

Every quoted include names its file from the root of the tree (or a header
that CMake makes from FILE.in into the build tree's mirror), and reaches only
into its own folder or the folders before it in the order of the layers:
core, stream, directory, win, app, tools, then testing, fuzz, bench and dist,
which stand on everything. Within the window layer the shared files reach a
toolkit only through win/Toolkit.h, and no toolkit folder includes the
other's files. What only tests use (testing/, and a layer's own testing/
folder) is included only by tests and by other test support. Prints each
include that breaks a rule and fails when there is one.
"""
import os
import re
import subprocess
import sys

ORDER = ["core", "stream", "directory", "win", "app", "tools", "testing", "fuzz", "bench", "dist"]
TOOLKITS = ["win/qt/", "win/win32/"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def is_test_support(path):
    return path.startswith("testing/") or "/testing/" in path


def is_test(path):
    name = os.path.basename(path)
    return re.search(r"_test\.(cpp|h)$", name) is not None or is_test_support(path)


def faults(path, text, files):
    top = path.split("/")[0]
    for included in INCLUDE.findall(text):
        where = "%s includes %s" % (path, included)
        if included not in files and included + ".in" not in files:
            yield where + ": no such file from the root of the tree"
            continue
        target_top = included.split("/")[0]
        if target_top in ORDER and top in ORDER and ORDER.index(target_top) > ORDER.index(top):
            if not (target_top == "testing" and is_test(path)):
                yield where + ": %s/ comes after %s/" % (target_top, top)
        if is_test_support(included) and not is_test(path):
            yield where + ": test support in code that is not a test"
        for toolkit in TOOLKITS:
            if included.startswith(toolkit):
                inside = path.startswith(toolkit) or path.startswith(toolkit.replace("win/", "win/testing/"))
                if not inside and path != "win/Toolkit.h" and not is_test(path):
                    yield where + ": a toolkit's header outside its folder (win/Toolkit.h names it)"
                others = [t for t in TOOLKITS if t != toolkit]
                if any(path.startswith(o) or path.startswith(o.replace("win/", "win/testing/")) for o in others):
                    yield where + ": one toolkit's folder includes the other's"


def main():
    root = subprocess.run(["git", "rev-parse", "--show-toplevel"], capture_output=True, text=True,
                          check=True).stdout.strip()
    os.chdir(root)
    listed = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"],
                            capture_output=True, text=True, check=True).stdout.split("\n")
    files = {f for f in listed if f and os.path.exists(f)}
    found = []
    for path in sorted(files):
        if not path.endswith((".h", ".cpp", ".c")) or path.split("/")[0] not in ORDER:
            continue
        with open(path, encoding="utf-8", errors="replace") as source:
            found.extend(faults(path, source.read(), files))
    for fault in found:
        print(fault)
    checked = len([f for f in files if f.endswith((".h", ".cpp", ".c"))])
    if found:
        print("include-order: %d includes break the order of the layers" % len(found))
        return 1
    print("include-order: every include of %d files names its path and keeps the layers' order" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
