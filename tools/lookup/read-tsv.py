#!/usr/bin/env python3
"""Reads the lookup's tab-separated output back as a script would, with
Python's csv module, for the lookup's tests.

Usage: read-tsv.py FILE COLUMN...

FILE is read as UTF-8 with csv.reader (a tab between fields, no quoting).
The first row must be the column names given; every row must have as many
fields. Each field is unescaped by the lookup's rule (\\t, \\n, \\r and \\\\
stand for a tab, LF, CR and a backslash; no other backslash pair exists) and
written to standard output as UTF-8 followed by a NUL, each row followed by
one more NUL. Anything else is reported on standard error, with exit status 1.
"""
import csv
import sys

ESCAPES = {"t": "\t", "n": "\n", "r": "\r", "\\": "\\"}


def unescaped(field, where):
    out = []
    pairs = iter(field)
    for c in pairs:
        if c != "\\":
            out.append(c)
            continue
        following = next(pairs, "")
        if following not in ESCAPES:
            sys.exit(f"{where}: a backslash before {following!r} in {field!r}")
        out.append(ESCAPES[following])
    return "".join(out)


def main():
    path, columns = sys.argv[1], sys.argv[2:]
    with open(path, encoding="utf-8", newline="") as tsv:
        rows = list(csv.reader(tsv, delimiter="\t", quoting=csv.QUOTE_NONE, strict=True))
    if not rows or rows[0] != columns:
        sys.exit(f"the header is {rows[0] if rows else None!r}, not {columns!r}")
    out = sys.stdout.buffer
    for number, row in enumerate(rows[1:], start=2):
        if len(row) != len(columns):
            sys.exit(f"line {number}: {len(row)} fields, not {len(columns)}: {row!r}")
        for field in row:
            out.write(unescaped(field, f"line {number}").encode("utf-8") + b"\0")
        out.write(b"\0")


main()
