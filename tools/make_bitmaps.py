#!/usr/bin/env python3
"""Draws the program's small bitmaps and its icon into res/ (run once; the output is committed).

Status marks: a filled disc with a darker rim, one colour per status, on white (the image list
treats white as transparent) or on light grey for the About box legend.
"""
import struct
import sys
from pathlib import Path

MARKS = {  # status: (fill, rim) as (r, g, b)
    "ok": ((0, 200, 0), (0, 110, 0)),
    "missing": ((230, 0, 0), (130, 0, 0)),
    "duplicate": ((255, 230, 0), (150, 120, 0)),
    "invalid": ((230, 0, 230), (120, 0, 120)),
}
WHITE = (255, 255, 255)
GREY = (192, 192, 192)


def mark_pixels(status, background):
    """16 x 16 rows, top first; None draws a blank image."""
    rows = []
    for y in range(16):
        row = []
        for x in range(16):
            d2 = (x - 7.5) ** 2 + (y - 7.5) ** 2
            if status is None or d2 > 6.5 ** 2:
                row.append(background)
            elif d2 > 5.0 ** 2:
                row.append(MARKS[status][1])
            else:
                row.append(MARKS[status][0])
        rows.append(row)
    return rows


def write_bmp(path, rows):
    """24-bit bottom-up BMP."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += bytes(stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    Path(path).write_bytes(header + info + pixels)


def write_icon(path):
    """A 32 x 32 icon: a blue tile with a yellow index grid, 24-bit with an opaque mask."""
    size = 32
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            edge = x in (2, 29) or y in (2, 29)
            inside = 2 <= x <= 29 and 2 <= y <= 29
            line = inside and (y in (9, 16, 23) or x == 10)
            if edge or line:
                row.append((252, 252, 84))
            elif inside:
                row.append((0, 0, 168))
            else:
                row.append((0, 0, 0))
        rows.append(row)
    xor = bytearray()
    for row in reversed(rows):
        for r, g, b in row:
            xor += bytes((b, g, r))
    mask = bytearray()
    for y in reversed(range(size)):
        bits = 0
        for x in range(size):
            transparent = not (2 <= x <= 29 and 2 <= y <= 29)
            bits = (bits << 1) | (1 if transparent else 0)
        mask += bits.to_bytes(4, "big")
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + xor + mask
    header = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 22)
    Path(path).write_bytes(header + image)


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    strip = [[] for _ in range(16)]
    for status in (None, "ok", "missing", "duplicate", "invalid"):
        for y, row in enumerate(mark_pixels(status, WHITE)):
            strip[y] += row
    write_bmp(out / "status.bmp", strip)
    for status in ("ok", "missing", "duplicate", "invalid"):
        write_bmp(out / f"legend_{status}.bmp", mark_pixels(status, GREY))
    write_icon(out / "tolva.ico")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "res")
