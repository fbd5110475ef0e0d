#!/usr/bin/env python3
"""Draws the program's bitmaps and its icon into res/ (run once; the output is committed).

Status marks: a filled disc with a darker rim, one colour per status, on white (the image list
treats white as transparent) or on light grey for the About box legend.
Toolbar buttons (Open, Save, Print, About), 16 x 15 each on the 3-D face grey that the toolbar and the
menus map to the button face, with a colour table so that the mapping can happen.
Rebar background: a soft light gradient with a faint coaster track, 16 colours.
"""
import math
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


# Larger sets of the status marks for screens at 150 % and 200 %: the same disc, its centre and
# radii scaled with the image, so that it is drawn anew at each size rather than stretched.
SCALED_MARK_SIZES = (24, 32)


def scaled_mark_pixels(status, background, size):
    """size x size rows of the mark drawn at that size; size 16 gives mark_pixels exactly."""
    k = size / 16
    centre = (size - 1) / 2
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            d2 = (x - centre) ** 2 + (y - centre) ** 2
            if status is None or d2 > (6.5 * k) ** 2:
                row.append(background)
            elif d2 > (5.0 * k) ** 2:
                row.append(MARKS[status][1])
            else:
                row.append(MARKS[status][0])
        rows.append(row)
    return rows


def write_scaled_marks(out):
    """status_<size>.bmp and legend_<status>_<size>.bmp for every larger size."""
    for size in SCALED_MARK_SIZES:
        strip = [[] for _ in range(size)]
        for status in (None, "ok", "missing", "duplicate", "invalid"):
            for y, row in enumerate(scaled_mark_pixels(status, WHITE, size)):
                strip[y] += row
        write_bmp(out / f"status_{size}.bmp", strip)
        for status in ("ok", "missing", "duplicate", "invalid"):
            write_bmp(out / f"legend_{status}_{size}.bmp", scaled_mark_pixels(status, GREY, size))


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


# The icon's sizes: 32 pixels, and 48 and 64 for screens at 150 % and 200 %.
ICON_SIZES = (32, 48, 64)


def icon_rows(size):
    """A blue tile with a yellow index grid; border, lines and their thickness in proportion to
    the 32-pixel drawing. Each pixel is (colour, transparent); the border lines run on under the
    transparent margin, where the mask hides them."""
    k = size / 32
    lo, hi = round(2 * k), size - 1 - round(2 * k)
    t = max(1, round(k))
    lines_y = [round(v * k) for v in (9, 16, 23)]
    line_x = round(10 * k)
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            inside = lo <= x <= hi and lo <= y <= hi
            edge = lo <= x < lo + t or hi - t < x <= hi or lo <= y < lo + t or hi - t < y <= hi
            line = inside and (any(v <= y < v + t for v in lines_y) or line_x <= x < line_x + t)
            if edge or line:
                colour = (252, 252, 84)
            elif inside:
                colour = (0, 0, 168)
            else:
                colour = (0, 0, 0)
            row.append((colour, not inside))
        rows.append(row)
    return rows


def write_icon(path):
    """The icon at every size of ICON_SIZES, 24-bit with a mask."""
    images = []
    for size in ICON_SIZES:
        rows = icon_rows(size)
        xor = bytearray()
        for row in reversed(rows):
            for (r, g, b), _ in row:
                xor += bytes((b, g, r))
        mask = bytearray()
        mask_stride = ((size + 31) // 32) * 4
        for row in reversed(rows):
            bits = 0
            for _, transparent in row:
                bits = (bits << 1) | (1 if transparent else 0)
            bits <<= mask_stride * 8 - size
            mask += bits.to_bytes(mask_stride, "big")
        info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append((size, info + xor + mask))
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory = bytearray()
    for size, image in images:
        directory += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    Path(path).write_bytes(header + directory + b"".join(image for _, image in images))


def write_indexed_bmp(path, rows, palette, bits):
    """Bottom-up BMP with a colour table; rows hold palette indices."""
    height, width = len(rows), len(rows[0])
    stride = ((width * bits + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray()
        if bits == 8:
            line += bytes(row)
        else:
            for x in range(0, width, 2):
                hi = row[x]
                lo = row[x + 1] if x + 1 < width else 0
                line.append((hi << 4) | lo)
        line += bytes(stride - len(line))
        pixels += line
    colours = 1 << bits
    table = bytearray()
    for i in range(colours):
        r, g, b = palette[i] if i < len(palette) else (0, 0, 0)
        table += bytes((b, g, r, 0))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835, colours, 0)
    Path(path).write_bytes(header + info + table + pixels)


# Toolbar palette: the first four are the 3-D colours the loaders map to the system's.
TB_PALETTE = [
    (0, 0, 0),  # 0 outline (button text)
    (128, 128, 128),  # 1 shadow
    (192, 192, 192),  # 2 face: transparent
    (255, 255, 255),  # 3 highlight
    (255, 212, 70),  # 4 folder
    (190, 140, 20),  # 5 folder edge
    (255, 238, 160),  # 6 folder light
    (44, 86, 176),  # 7 disk
    (22, 44, 110),  # 8 disk edge
    (232, 236, 240),  # 9 label
    (150, 162, 178),  # 10 shutter
    (36, 120, 220),  # 11 info disc
    (12, 64, 150),  # 12 info edge
    (60, 160, 60),  # 13 arrow
    (214, 214, 206),  # 14 printer body
    (96, 96, 90),  # 15 printer edge
]


def button_open():
    g = [[2] * 16 for _ in range(15)]
    # back of the folder with its tab
    for x in range(1, 6):
        g[2][x] = 5
    for y in range(3, 13):
        g[y][0] = 5
    for x in range(0, 13):
        g[3][x] = 5 if x in (0, 12) or x >= 6 else 4
    for y in range(4, 13):
        for x in range(1, 12):
            g[y][x] = 4
        g[y][12] = 5
    for x in range(1, 6):
        g[3][x] = 6 if x < 5 else 5
    # the open front flap, slanted
    for i, y in enumerate(range(7, 14)):
        left = 3 - i // 3 if i < 6 else 0
        for x in range(left + 2 - (i // 2), 15 - (i // 2)):
            if 0 <= x < 16:
                g[y][x] = 6 if y == 7 else 4
        a, b = max(0, left + 2 - (i // 2)), 14 - (i // 2)
        g[y][a] = 5
        g[y][b] = 5
    for x in range(0, 12):
        g[13][x] = 5
    # a small green arrow coming out of the folder
    for (x, y) in [(12, 1), (13, 1), (14, 1), (14, 2), (14, 3), (13, 2), (12, 3), (11, 4)]:
        g[y][x] = 13
    return g


def button_save():
    g = [[2] * 16 for _ in range(15)]
    for y in range(1, 15):
        for x in range(1, 15):
            g[y][x] = 7
    for x in range(1, 15):
        g[1][x] = 8
        g[14][x] = 8
    for y in range(1, 15):
        g[y][1] = 8
        g[y][14] = 8
    # the label
    for y in range(2, 8):
        for x in range(4, 12):
            g[y][x] = 9
    for x in range(5, 11):
        g[4][x] = 10
        g[6][x] = 10
    # the metal shutter
    for y in range(10, 14):
        for x in range(5, 12):
            g[y][x] = 10
    for y in range(11, 13):
        g[y][9] = 8
    g[14][14] = 2
    return g


def button_about():
    g = [[2] * 16 for _ in range(15)]
    cx, cy = 7.5, 7.0
    for y in range(15):
        for x in range(16):
            d2 = (x - cx) ** 2 + (y - cy) ** 2
            if d2 <= 6.6 ** 2:
                g[y][x] = 12 if d2 > 5.6 ** 2 else 11
    # the "i": a dot and a stem in white
    for x in (7, 8):
        g[3][x] = 3
        for y in range(6, 12):
            g[y][x] = 3
    g[6][6] = 3
    for x in range(6, 10):
        g[11][x] = 3
    return g


def button_print():
    g = [[2] * 16 for _ in range(15)]
    # the sheet standing out of the top, with printed lines
    for y in range(1, 7):
        for x in range(4, 12):
            g[y][x] = 3
        g[y][4] = 0
        g[y][11] = 0
    for x in range(4, 12):
        g[1][x] = 0
    for y in (3, 5):
        for x in range(6, 10):
            g[y][x] = 1
    # the body
    for y in range(6, 12):
        for x in range(1, 15):
            g[y][x] = 14
    for x in range(1, 15):
        g[6][x] = 15
        g[11][x] = 15
    for y in range(6, 12):
        g[y][1] = 15
        g[y][14] = 15
    g[8][12] = 13  # the power light
    # the sheet coming out at the front
    for y in range(11, 14):
        for x in range(3, 13):
            g[y][x] = 3
        g[y][3] = 0
        g[y][12] = 0
    for x in range(3, 13):
        g[13][x] = 0
    return g


def toolbar_strip():
    images = [button_open(), button_save(), button_print(), button_about()]
    return [sum((img[y] for img in images), []) for y in range(15)]


def coolbar_background(width=640, height=125):
    """Sixteen colours: a gradient of 14 steps, the track's colour, and one entry for the corner
    pixel (the loader makes that entry's colour the window colour)."""
    left, right = (214, 227, 243), (243, 240, 230)
    steps = 14
    palette = []
    for i in range(steps):
        t = i / (steps - 1)
        palette.append(tuple(round(a + (b - a) * t) for a, b in zip(left, right)))
    palette.append((188, 204, 226))  # 14 track
    palette.append((250, 250, 252))  # 15 corner
    bayer = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = (x / (width - 1)) * 0.85 + (y / (height - 1)) * 0.15
            level = t * (steps - 1)
            base = int(level)
            frac = level - base
            step = base + (1 if frac > (bayer[y % 4][x % 4] + 0.5) / 16 and base < steps - 1 else 0)
            row.append(step)
        rows.append(row)

    def track(x):
        return 34 + 9 * math.sin(x / 70.0) + 5 * math.sin(x / 23.0 + 1.3)

    for x in range(width):
        y0 = track(x)
        for dy in (0, 5):
            y = int(round(y0 + dy))
            if 0 <= y < height:
                rows[y][x] = 14
        if x % 9 == 0:  # cross ties between the rails
            for y in range(int(round(y0)), int(round(y0 + 5)) + 1):
                if 0 <= y < height:
                    rows[y][x] = 14
    rows[0][0] = 15
    return rows, palette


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
    write_scaled_marks(out)
    write_icon(out / "tolva.ico")
    write_indexed_bmp(out / "toolbar.bmp", toolbar_strip(), TB_PALETTE, 8)
    rows, palette = coolbar_background()
    write_indexed_bmp(out / "coolbar.bmp", rows, palette, 4)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "res")
