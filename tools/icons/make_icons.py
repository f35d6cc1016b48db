#!/usr/bin/env python3
"""Draws the program's icons from simple shapes and writes them as .ico files
(16x16 and 32x32, 32-bit colour with alpha and a mask) into resources/.

    python3 tools/icons/make_icons.py [output folder]

Each icon is described once, in a 32-unit square, and rendered at both sizes
with 4x4 supersampling, so the small image is drawn, not shrunk from the large.
Only the standard library is used.
"""
import math
import os
import struct
import sys

SS = 4  # supersampling factor per axis


class Canvas:
    """An RGBA canvas addressed in a 32-unit design square."""

    def __init__(self, size):
        self.size = size
        self.n = size * SS
        self.scale = self.n / 32.0
        self.px = [[(0, 0, 0, 0)] * self.n for _ in range(self.n)]

    def _plot(self, x, y, color):
        if 0 <= x < self.n and 0 <= y < self.n:
            r, g, b, a = color
            if a >= 255:
                self.px[y][x] = color
            else:
                br, bg, bb, ba = self.px[y][x]
                fa = a / 255.0
                oa = fa + ba / 255.0 * (1 - fa)
                if oa <= 0:
                    return
                mix = lambda c, bc: int((c * fa + bc * ba / 255.0 * (1 - fa)) / oa)
                self.px[y][x] = (mix(r, br), mix(g, bg), mix(b, bb), int(oa * 255))

    def fill(self, inside, color, box=None):
        """Fills every sample whose centre (in design units) satisfies inside(x, y)."""
        x0, y0, x1, y1 = box if box else (0, 0, 32, 32)
        s = self.scale
        for py in range(max(0, int(y0 * s) - 1), min(self.n, int(y1 * s) + 2)):
            for px in range(max(0, int(x0 * s) - 1), min(self.n, int(x1 * s) + 2)):
                x, y = (px + 0.5) / s, (py + 0.5) / s
                if inside(x, y):
                    self._plot(px, py, color)

    def rect(self, x0, y0, x1, y1, color):
        self.fill(lambda x, y: x0 <= x < x1 and y0 <= y < y1, color, (x0, y0, x1, y1))

    def frame(self, x0, y0, x1, y1, w, fill, edge):
        self.rect(x0, y0, x1, y1, edge)
        self.rect(x0 + w, y0 + w, x1 - w, y1 - w, fill)

    def circle(self, cx, cy, r, color):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, color, (cx - r, cy - r, cx + r, cy + r))

    def ring(self, cx, cy, r, w, color, a0=0.0, a1=360.0):
        """A ring segment between the angles a0..a1 (degrees, counter-clockwise from +x, y up)."""
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            if not (r - w / 2 <= d <= r + w / 2):
                return False
            if a1 - a0 >= 360:
                return True
            ang = math.degrees(math.atan2(cy - y, x - cx)) % 360
            lo, hi = a0 % 360, a1 % 360
            return lo <= ang <= hi if lo <= hi else (ang >= lo or ang <= hi)
        self.fill(inside, color, (cx - r - w, cy - r - w, cx + r + w, cy + r + w))

    def line(self, xa, ya, xb, yb, w, color):
        dx, dy = xb - xa, yb - ya
        ll = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - xa) * dx + (y - ya) * dy) / ll))
            return math.hypot(x - (xa + t * dx), y - (ya + t * dy)) <= w / 2
        self.fill(inside, color, (min(xa, xb) - w, min(ya, yb) - w, max(xa, xb) + w, max(ya, yb) + w))

    def polygon(self, pts, color):
        def inside(x, y):
            c = False
            j = len(pts) - 1
            for i in range(len(pts)):
                xi, yi = pts[i]
                xj, yj = pts[j]
                if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                    c = not c
                j = i
            return c
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]
        self.fill(inside, color, (min(xs), min(ys), max(xs), max(ys)))

    def pixels(self):
        """The canvas reduced to its real size: rows of (r, g, b, a), top first."""
        out = []
        for y in range(self.size):
            row = []
            for x in range(self.size):
                acc = [0, 0, 0, 0]
                for sy in range(SS):
                    for sx in range(SS):
                        r, g, b, a = self.px[y * SS + sy][x * SS + sx]
                        acc[0] += r * a
                        acc[1] += g * a
                        acc[2] += b * a
                        acc[3] += a
                if acc[3] == 0:
                    row.append((0, 0, 0, 0))
                else:
                    row.append((acc[0] // acc[3], acc[1] // acc[3], acc[2] // acc[3], acc[3] // (SS * SS)))
            out.append(row)
        return out


# Colours
INK = (40, 48, 64, 255)
PAPER = (250, 250, 246, 255)
BLUE = (38, 110, 200, 255)
DARKBLUE = (20, 60, 130, 255)
GREEN = (40, 150, 70, 255)
ORANGE = (230, 140, 30, 255)
RED = (205, 40, 40, 255)
BROWN = (150, 100, 50, 255)
GREY = (150, 155, 165, 255)
STEEL = (110, 120, 135, 255)


def sheet(c, x0, y0, x1, y1, lines=True):
    c.frame(x0, y0, x1, y1, 1.5, PAPER, INK)
    if lines:
        y = y0 + 5
        while y < y1 - 3:
            c.rect(x0 + 4, y, x1 - 4, y + 1.5, GREY)
            y += 4


def program(c):
    # a page of source lines beside a tally of bars: a line counter
    sheet(c, 3, 2, 21, 28, lines=False)
    for i, w in enumerate([12, 8, 10, 6, 11]):
        c.rect(6, 6 + i * 4, 6 + w, 7.8 + i * 4, BLUE if i % 2 == 0 else GREEN)
    for i, h in enumerate([10, 16, 22]):
        c.rect(19 + i * 4, 30 - h, 22 + i * 4, 30, ORANGE)
    c.rect(17, 29, 31, 31, INK)


def exit_icon(c):
    # a door frame with an arrow leaving it
    c.frame(4, 3, 18, 29, 2, (225, 210, 180, 255), BROWN)
    c.circle(14, 16, 1.3, INK)
    c.line(13, 16, 27, 16, 3.2, RED)
    c.polygon([(30, 16), (23, 9.5), (23, 22.5)], RED)


def copy_icon(c):
    sheet(c, 3, 3, 19, 23)
    sheet(c, 12, 9, 29, 30)


def cut_icon(c):
    # scissors: two crossed blades over two rings
    c.line(11, 3, 19, 21, 3, STEEL)
    c.line(21, 3, 13, 21, 3, STEEL)
    c.circle(16, 12, 1.2, INK)
    c.ring(10, 25, 4.2, 2.4, RED)
    c.ring(22, 25, 4.2, 2.4, RED)


def paste_icon(c):
    # a clipboard with a sheet on it
    c.frame(4, 5, 24, 30, 2, (200, 150, 90, 255), BROWN)
    c.rect(9, 2, 19, 8, STEEL)
    c.rect(11, 3.5, 17, 6, INK)
    sheet(c, 14, 12, 29, 30)


def delete_icon(c):
    c.line(7, 7, 25, 25, 5.5, RED)
    c.line(25, 7, 7, 25, 5.5, RED)


def arrow(c, mirrored):
    # a curved arrow: an arc over the top ending in a head pointing down
    def fx(x):
        return 32 - x if mirrored else x
    cx, cy, r = 16, 18, 9
    c.ring(cx, cy, r, 4, BLUE, 0, 180)
    head = [(fx(25 - 6), 18), (fx(25 + 6), 18), (fx(25), 26)]
    c.polygon(head, BLUE)
    c.rect(4, 28, 28, 29.5, GREY)


def redo_icon(c):
    arrow(c, False)


def undo_icon(c):
    arrow(c, True)


ICONS = [
    (101, "program", program),
    (102, "exit", exit_icon),
    (103, "copy", copy_icon),
    (104, "cut", cut_icon),
    (105, "paste", paste_icon),
    (110, "delete", delete_icon),
    (121, "redo", redo_icon),
    (122, "undo", undo_icon),
]


def dib(rows):
    """One icon image: BITMAPINFOHEADER, BGRA rows bottom-up, then the AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    for row in reversed(rows):
        for r, g, b, a in row:
            colour += bytes((b, g, r, a))
    mask = bytearray()
    stride = ((size + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, (_, _, _, a) in enumerate(row):
            if a < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(colour) + bytes(mask)


def write_ico(path, images):
    count = len(images)
    out = bytearray(struct.pack("<HHH", 0, 1, count))
    offset = 6 + 16 * count
    blobs = []
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
        blobs.append(data)
    for b in blobs:
        out += b
    with open(path, "wb") as f:
        f.write(out)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources")
    for number, name, draw in ICONS:
        images = []
        for size in (16, 32):
            c = Canvas(size)
            draw(c)
            images.append((size, dib(c.pixels())))
        path = os.path.join(folder, "icon%d_%s.ico" % (number, name))
        write_ico(path, images)
        print(path)


if __name__ == "__main__":
    main()
