#!/usr/bin/env python3
"""Draws the game's small flat icons (coin, star, durability, clock) as PNG files.

Run from the repository root: tools/make_icons.py  (writes data/sprites/icons/*.png).
Plain Python: shapes are filled by testing each pixel's centre, with 4x4 supersampling for edges.
"""
import math
import os
import struct
import zlib

SIZE = 128
OUT = os.path.join("data", "sprites", "icons")


def png(path, pixels):
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def draw(layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b)) painted in order, in unit coordinates (0..1, y down)."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(4):
                for sx in range(4):
                    x = (px + (sx + 0.5) / 4) / SIZE
                    y = (py + (sy + 0.5) / 4) / SIZE
                    colour = None
                    for inside, c in layers:
                        if inside(x, y):
                            colour = c
                    if colour:
                        acc[0] += colour[0]
                        acc[1] += colour[1]
                        acc[2] += colour[2]
                        acc[3] += 255
            covered = acc[3] / 255  # samples inside some shape
            if covered == 0:
                row += [0, 0, 0, 0]
            else:
                row += [round(acc[0] / covered), round(acc[1] / covered), round(acc[2] / covered), round(acc[3] / 16)]
        rows.append(row)
    return rows


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r_in, r_out):
    return lambda x, y: r_in * r_in <= (x - cx) ** 2 + (y - cy) ** 2 <= r_out * r_out


def polygon(points):
    def inside(x, y):
        hit = False
        j = len(points) - 1
        for i in range(len(points)):
            xi, yi = points[i]
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                hit = not hit
            j = i
        return hit
    return inside


def star_points(cx, cy, r_out, r_in):
    pts = []
    for i in range(10):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


OUTLINE = (40, 30, 20)
ICONS = {
    "coin": [(circle(0.5, 0.5, 0.46), OUTLINE), (circle(0.5, 0.5, 0.41), (245, 180, 30)),
             (ring(0.5, 0.5, 0.28, 0.32), (255, 215, 90)), (rect(0.45, 0.3, 0.55, 0.7), (255, 225, 110))],
    "star": [(polygon(star_points(0.5, 0.53, 0.48, 0.22)), OUTLINE),
             (polygon(star_points(0.5, 0.53, 0.41, 0.18)), (255, 205, 40))],
    "durability": [(polygon([(0.5, 0.06), (0.9, 0.2), (0.84, 0.62), (0.5, 0.94), (0.16, 0.62), (0.1, 0.2)]), OUTLINE),
                   (polygon([(0.5, 0.13), (0.83, 0.25), (0.78, 0.6), (0.5, 0.87), (0.22, 0.6), (0.17, 0.25)]), (60, 170, 240)),
                   (rect(0.44, 0.3, 0.56, 0.7), (235, 245, 255)), (rect(0.3, 0.44, 0.7, 0.56), (235, 245, 255))],
    "clock": [(circle(0.5, 0.5, 0.46), OUTLINE), (circle(0.5, 0.5, 0.4), (245, 245, 240)),
              (rect(0.46, 0.2, 0.54, 0.54), OUTLINE), (rect(0.46, 0.46, 0.76, 0.54), OUTLINE)],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, layers in ICONS.items():
        png(os.path.join(OUT, name + ".png"), draw(layers))


if __name__ == "__main__":
    main()
