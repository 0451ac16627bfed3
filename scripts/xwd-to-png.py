#!/usr/bin/env python3
"""Cuts a rectangle out of an X screen that Xvfb keeps as an XWD file (its
-fbdir, Xvfb_screen0) and writes it as a PNG, with nothing but Python's own
modules, for scripts/screenshot.sh:

  xwd-to-png.py SCREEN X Y WIDTH HEIGHT OUT.png
  xwd-to-png.py --digest SCREEN X Y WIDTH HEIGHT

--digest prints a digest of the rectangle's pixels instead, so that a script
can tell when the picture has stopped changing. Reads the true-colour screens
of 24 or 32 bits a pixel that Xvfb makes; anything else is refused with a
message. The same pixels give the same PNG bytes, and the PNG replaces an
old one only once it is whole on the disk.
"""
import hashlib
import os
import struct
import sys
import zlib

HEADER = struct.Struct(">25I")


def fail(message):
    sys.stderr.write("xwd-to-png: %s\n" % message)
    sys.exit(2)


def shift_of(mask):
    shift = 0
    while mask and not mask & 1:
        mask >>= 1
        shift += 1
    return shift


def read_screen(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < HEADER.size:
        fail("%s: too short for an XWD header" % path)
    (header_size, version, _format, depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, visual_class, red_mask, green_mask, blue_mask, _bits_per_rgb,
     _colormap_entries, ncolors, _window_width, _window_height, _window_x, _window_y,
     _border) = HEADER.unpack_from(data)
    if version != 7:
        fail("%s: XWD version %d, not 7" % (path, version))
    if visual_class not in (4, 5) or bits_per_pixel not in (24, 32) or depth not in (24, 32):
        fail("%s: not a true-colour screen of 24 or 32 bits a pixel" % path)
    start = header_size + ncolors * 12
    if start + bytes_per_line * height > len(data):
        fail("%s: holds fewer pixels than its header says" % path)
    return {
        "data": data, "start": start, "width": width, "height": height, "line": bytes_per_line,
        "bytes": bits_per_pixel // 8, "order": "little" if byte_order == 0 else "big",
        "masks": [(m, shift_of(m)) for m in (red_mask, green_mask, blue_mask)],
    }


def rows(screen, x, y, width, height):
    """The rectangle's rows as RGB bytes."""
    if x < 0 or y < 0 or width <= 0 or height <= 0 or x + width > screen["width"] or \
            y + height > screen["height"]:
        fail("the rectangle %dx%d+%d+%d lies outside the screen" % (width, height, x, y))
    data, size, order = screen["data"], screen["bytes"], screen["order"]
    for row in range(y, y + height):
        at = screen["start"] + row * screen["line"] + x * size
        out = bytearray()
        for column in range(width):
            pixel = int.from_bytes(data[at + column * size:at + (column + 1) * size], order)
            out.extend((pixel & mask) >> shift for mask, shift in screen["masks"])
        yield bytes(out)


def png(width, height, lines):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + line for line in lines)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(arguments):
    digest = arguments[:1] == ["--digest"]
    if digest:
        arguments = arguments[1:]
    if len(arguments) != (5 if digest else 6):
        fail("usage: xwd-to-png.py SCREEN X Y WIDTH HEIGHT OUT.png | --digest SCREEN X Y WIDTH HEIGHT")
    try:
        x, y, width, height = (int(a) for a in arguments[1:5])
    except ValueError:
        fail("X, Y, WIDTH and HEIGHT must be whole numbers")
    screen = read_screen(arguments[0])
    lines = rows(screen, x, y, width, height)
    if digest:
        print(hashlib.sha256(b"".join(lines)).hexdigest())
        return
    picture = png(width, height, lines)
    # The picture takes the old one's place only once it is whole on the disk.
    out = arguments[5]
    temporary = os.path.join(os.path.dirname(out) or ".", ".%s.%d" % (os.path.basename(out), os.getpid()))
    try:
        with open(temporary, "wb") as f:
            f.write(picture)
            f.flush()
            os.fsync(f.fileno())
        os.replace(temporary, out)
    except OSError as error:
        if os.path.exists(temporary):
            os.remove(temporary)
        fail("%s: cannot be written: %s" % (out, error.strerror))


if __name__ == "__main__":
    main(sys.argv[1:])
