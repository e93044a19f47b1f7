#!/usr/bin/env python3
"""Draws lumo's application icon: a padlock holding three coloured threads
together on a dark tile. One list of shapes is written both as a scalable SVG
and, anti-aliased, as PNGs of every size the desktop asks for.

    make_app_icon.py DIR          writes DIR/lumo.svg and DIR/lumo-<size>.png
    make_app_icon.py --check DIR  exits 1 unless DIR holds what it would write
"""
import math
import struct
import sys
import zlib
from pathlib import Path

CANVAS = 256  # the SVG's own units; every shape below is measured in them
SIZES = (16, 32, 48, 64, 128, 256)

TILE = "#263248"
THREAD_COLOURS = ("#e5533d", "#43b05c", "#5aa9e6")
SHACKLE = "#c8ced8"
BODY_EDGE = "#b8862b"
BODY = "#f4c24f"


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - ax - t * dx, py - ay - t * dy)


class RoundedRect:
    def __init__(self, x, y, width, height, radius, colour):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.radius, self.colour = radius, colour

    def box(self):
        return self.x, self.y, self.x + self.width, self.y + self.height

    def distance(self, px, py):
        hx, hy = self.width / 2, self.height / 2
        qx = abs(px - self.x - hx) - hx + self.radius
        qy = abs(py - self.y - hy) - hy + self.radius
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0) - self.radius

    def svg(self):
        return (f'<rect x="{self.x}" y="{self.y}" width="{self.width}" height="{self.height}" '
                f'rx="{self.radius}" fill="{self.colour}"/>')


class Stroke:
    """A line of the given width with round ends."""

    def __init__(self, ax, ay, bx, by, width, colour):
        self.a, self.b, self.width, self.colour = (ax, ay), (bx, by), width, colour

    def box(self):
        half = self.width / 2
        return (min(self.a[0], self.b[0]) - half, min(self.a[1], self.b[1]) - half,
                max(self.a[0], self.b[0]) + half, max(self.a[1], self.b[1]) + half)

    def distance(self, px, py):
        return segment_distance(px, py, *self.a, *self.b) - self.width / 2

    def svg(self):
        return (f'<line x1="{self.a[0]}" y1="{self.a[1]}" x2="{self.b[0]}" y2="{self.b[1]}" '
                f'stroke="{self.colour}" stroke-width="{self.width}" stroke-linecap="round"/>')


class Shackle:
    """The padlock's hoop: a half ring over two straight legs."""

    def __init__(self, cx, cy, radius, bottom, width, colour):
        self.cx, self.cy, self.radius, self.bottom = cx, cy, radius, bottom
        self.width, self.colour = width, colour

    def box(self):
        reach = self.radius + self.width / 2
        return self.cx - reach, self.cy - reach, self.cx + reach, self.bottom + self.width / 2

    def distance(self, px, py):
        half = self.width / 2
        arc = abs(math.hypot(px - self.cx, py - self.cy) - self.radius) if py <= self.cy else math.inf
        legs = min(segment_distance(px, py, x, self.cy, x, self.bottom)
                   for x in (self.cx - self.radius, self.cx + self.radius))
        return min(arc, legs) - half

    def svg(self):
        left, right = self.cx - self.radius, self.cx + self.radius
        return (f'<path d="M {left} {self.bottom} V {self.cy} A {self.radius} {self.radius} 0 0 1 '
                f'{right} {self.cy} V {self.bottom}" fill="none" stroke="{self.colour}" '
                f'stroke-width="{self.width}"/>')


class Circle:
    def __init__(self, cx, cy, radius, colour):
        self.cx, self.cy, self.radius, self.colour = cx, cy, radius, colour

    def box(self):
        return (self.cx - self.radius, self.cy - self.radius,
                self.cx + self.radius, self.cy + self.radius)

    def distance(self, px, py):
        return math.hypot(px - self.cx, py - self.cy) - self.radius

    def svg(self):
        return f'<circle cx="{self.cx}" cy="{self.cy}" r="{self.radius}" fill="{self.colour}"/>'


# Back to front: the tile, three threads running across, the hoop, the lock's
# body over the threads (its edge, then its face), and the keyhole.
SHAPES = [
    RoundedRect(16, 16, 224, 224, 44, TILE),
    *[Stroke(40, y, 216, y, 16, colour) for y, colour in zip((142, 170, 198), THREAD_COLOURS)],
    Shackle(128, 108, 34, 136, 20, SHACKLE),
    RoundedRect(76, 120, 104, 96, 16, BODY_EDGE),
    RoundedRect(82, 126, 92, 84, 11, BODY),
    Circle(128, 158, 12, TILE),
    Stroke(128, 160, 128, 188, 10, TILE),
]


def svg_text():
    lines = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{CANVAS}" height="{CANVAS}" '
             f'viewBox="0 0 {CANVAS} {CANVAS}">', "  <title>lumo</title>"]
    lines += ["  " + shape.svg() for shape in SHAPES]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


def render(size):
    """RGBA rows, straight alpha: each shape covers a pixel by how far its
    centre lies inside the shape's edge, measured in pixels."""
    unit = CANVAS / size  # canvas units per pixel
    colour = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]  # premultiplied
    for shape in SHAPES:
        red, green, blue = (c / 255 for c in hex_colour(shape.colour))
        x0, y0, x1, y1 = shape.box()
        for py in range(max(0, int(y0 / unit) - 1), min(size, int(y1 / unit) + 2)):
            row = colour[py]
            for px in range(max(0, int(x0 / unit) - 1), min(size, int(x1 / unit) + 2)):
                d = shape.distance((px + 0.5) * unit, (py + 0.5) * unit) / unit
                cover = max(0.0, min(1.0, 0.5 - d))
                if cover > 0.0:
                    r, g, b, a = row[px]
                    keep = 1.0 - cover
                    row[px] = (red * cover + r * keep, green * cover + g * keep,
                               blue * cover + b * keep, cover + a * keep)
    rows = []
    for row in colour:
        out = bytearray()
        for r, g, b, a in row:
            straight = (0, 0, 0) if a == 0 else (r / a, g / a, b / a)
            out += bytes(round(c * 255) for c in (*straight, a))
        rows.append(bytes(out))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    data = zlib.compress(b"".join(b"\0" + row for row in rows), 9)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data)
            + chunk(b"IEND", b""))


def png_rows(data):
    """The RGBA rows of a PNG this script wrote (unfiltered rows only)."""
    width = struct.unpack(">I", data[16:20])[0]
    at, idat = 8, b""
    while at < len(data):
        length = struct.unpack(">I", data[at:at + 4])[0]
        if data[at + 4:at + 8] == b"IDAT":
            idat += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = 1 + 4 * width
    return [raw[i + 1:i + stride] for i in range(0, len(raw), stride)]


def files():
    yield "lumo.svg", svg_text().encode()
    for size in SIZES:
        yield f"lumo-{size}.png", png(size, render(size))


def check(directory):
    stale = []
    for name, data in files():
        path = directory / name
        if not path.exists():
            stale.append(name)
        elif name.endswith(".png"):
            if png_rows(path.read_bytes()) != png_rows(data):
                stale.append(name)
        elif path.read_bytes() != data:
            stale.append(name)
    for name in stale:
        print(f"{directory / name} differs from what make_app_icon.py draws", file=sys.stderr)
    return 1 if stale else 0


def main(argv):
    if len(argv) == 3 and argv[1] == "--check":
        return check(Path(argv[2]))
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    directory = Path(argv[1])
    directory.mkdir(parents=True, exist_ok=True)
    for name, data in files():
        (directory / name).write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
