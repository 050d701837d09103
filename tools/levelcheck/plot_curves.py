#!/usr/bin/env python3
"""Draws the mission's two curves from a levelcheck report into a PNG, with no library
beyond Python's own: the full bot's slowest winning pace per level, and the newcomer's win
rate per level, one line per variant.

    build/levelcheck assets/xdesc/mission1.zcd > report.txt
    tools/levelcheck/plot_curves.py report.txt docs/levels-curves.png
"""

import re
import struct
import sys
import zlib

WIDTH, HEIGHT = 900, 560
COLOURS = {"a": (46, 160, 67), "b": (31, 111, 235), "c": (215, 58, 73)}
GRID, AXIS, INK = (225, 225, 225), (90, 90, 90), (40, 40, 40)

# A 3 x 5 font for the few characters the labels need.
FONT = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111",
    "3": "111001111001111", "4": "101101111001001", "5": "111100111001111",
    "6": "111100111101111", "7": "111001001001001", "8": "111101111101111",
    "9": "111101111001111", ".": "000000000000010", "%": "101001010100101",
    "/": "001001010100100", "a": "010101111101101", "b": "110101110101110",
    "c": "011100100100011", "s": "011100010001110", " ": "000000000000000",
    "l": "100100100100111", "e": "111100110100111", "v": "101101101101010",
    "p": "110101110100100", "n": "000110101101101", "w": "101101101111101",
    "r": "000110101100100", "i": "010000010010010", "t": "010111010010011",
    "o": "000010101101010", "m": "000111111101101", "u": "000101101101111",
    "d": "001001011101011", "h": "100100110101101", "g": "011101011001110",
    "k": "100101110101101", "f": "011100110100100", "y": "101101011001110",
    "-": "000000111000000", ":": "000010000010000", ",": "000000000010100",
}


class Canvas:
    def __init__(self):
        self.pixels = bytearray([255] * (WIDTH * HEIGHT * 3))

    def dot(self, x, y, colour, size=1):
        for dy in range(-(size // 2), size - size // 2):
            for dx in range(-(size // 2), size - size // 2):
                px, py = int(x) + dx, int(y) + dy
                if 0 <= px < WIDTH and 0 <= py < HEIGHT:
                    i = (py * WIDTH + px) * 3
                    self.pixels[i:i + 3] = bytes(colour)

    def line(self, x0, y0, x1, y1, colour, size=1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for k in range(steps + 1):
            t = k / steps
            self.dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, colour, size)

    def text(self, x, y, words, colour=INK, scale=2):
        for ch in words.lower():
            glyph = FONT.get(ch, FONT[" "])
            for row in range(5):
                for col in range(3):
                    if glyph[row * 3 + col] == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                self.dot(x + col * scale + sx, y + row * scale + sy, colour)
            x += 4 * scale

    def png(self, path):
        raw = b"".join(b"\0" + bytes(self.pixels[r * WIDTH * 3:(r + 1) * WIDTH * 3])
                       for r in range(HEIGHT))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", WIDTH, HEIGHT, 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 9)))
            out.write(chunk(b"IEND", b""))


def panel(canvas, top, height, title, series, y_max, y_step, y_label):
    left, right = 70, WIDTH - 20
    bottom = top + height
    levels = max((n for points in series.values() for n, _ in points), default=45)
    x_of = lambda n: left + (n - 1) * (right - left) / max(1, levels - 1)
    y_of = lambda v: bottom - v * height / y_max
    canvas.text(left, top - 22, title)
    value = 0.0
    while value <= y_max + 1e-9:
        y = y_of(value)
        canvas.line(left, y, right, y, GRID)
        canvas.text(8, y - 5, y_label(value))
        value += y_step
    for n in range(1, levels + 1):
        if n % 5 == 0 or n == 1:
            canvas.line(x_of(n), top, x_of(n), bottom, GRID)
            canvas.text(x_of(n) - 6, bottom + 6, str(n))
    canvas.line(left, bottom, right, bottom, AXIS)
    canvas.line(left, top, left, bottom, AXIS)
    for variant, points in sorted(series.items()):
        colour = COLOURS[variant]
        for (n0, v0), (n1, v1) in zip(points, points[1:]):
            canvas.line(x_of(n0), y_of(v0), x_of(n1), y_of(v1), colour, 2)
        for n, v in points:
            canvas.dot(x_of(n), y_of(v), colour, 5)


ROW = re.compile(r"^\s*(\d+)([abc])\s+\d+\s+(\d+)\s.*?\s(\S+)/s\s+\S+\s+(\d+)%\s+(\d+)%\s+(\d+)%")


def main():
    report, out = sys.argv[1], sys.argv[2]
    pace, newcomer = {}, {}
    for line in open(report, encoding="utf-8"):
        m = ROW.match(line)
        if not m:
            continue
        n, variant = int(m.group(1)), m.group(2)
        pace.setdefault(variant, []).append((n, float(m.group(4))))
        newcomer.setdefault(variant, []).append((n, float(m.group(6))))
    canvas = Canvas()
    panel(canvas, 40, 200, "slowest winning pace of the full bot, actions/s, per level",
          pace, 2.0, 0.5, lambda v: "%.1f" % v)
    panel(canvas, 320, 200, "newcomer win %, per level", newcomer, 100, 25,
          lambda v: "%d%%" % v)
    for i, variant in enumerate("abc"):
        x = WIDTH - 200 + i * 60
        canvas.line(x, 16, x + 20, 16, COLOURS[variant], 3)
        canvas.text(x + 26, 11, variant)
    canvas.png(out)


if __name__ == "__main__":
    main()
