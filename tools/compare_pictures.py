#!/usr/bin/env python3
"""Compares two folders of pictures (as `dockrun --gallery DIR` writes them) pixel by pixel.

    tools/compare_pictures.py BEFORE AFTER [--tolerance N] [--share S]

For every PNG in both folders it prints the largest difference of one channel of one pixel (0..255)
and the share of pixels where some channel differs by more than the tolerance (default 8: blending
rounded another way, a texel filtered from a neighbouring place). It ends with the largest
difference over all pictures, and exits 1 when a picture is missing from AFTER, has another size,
or has more than the share S (default 0.001) of its pixels past the tolerance.
"""
import argparse
import os
import struct
import sys
import zlib


def read_png(path):
    """(width, height, channels, pixel bytes) of an 8-bit, non-interlaced grey, RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    at, idat, width = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            channels = {0: 1, 2: 3, 4: 2, 6: 4}.get(colour)
            if depth != 8 or channels is None or interlace:
                raise ValueError(f"{path}: only 8-bit, non-interlaced grey, RGB and RGBA pictures are read")
        elif kind == b"IDAT":
            idat.append(body)
        elif kind == b"IEND":
            break
    if width is None:
        raise ValueError(f"{path}: no header")
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    out = bytearray(stride * height)
    prior = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind = raw[start]
        row = bytearray(raw[start + 1 : start + 1 + stride])
        if kind == 1:
            for i in range(channels, stride):
                row[i] = (row[i] + row[i - channels]) & 255
        elif kind == 2:
            row = bytearray((a + b) & 255 for a, b in zip(row, prior))
        elif kind == 3:
            for i in range(stride):
                left = row[i - channels] if i >= channels else 0
                row[i] = (row[i] + ((left + prior[i]) >> 1)) & 255
        elif kind == 4:
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = prior[i]
                c = prior[i - channels] if i >= channels else 0
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError(f"{path}: unknown row filter {kind}")
        out[y * stride : (y + 1) * stride] = row
        prior = row
    return width, height, channels, bytes(out)


def compare(before, after, tolerance):
    """(largest channel difference, pixels past the tolerance, pixels) of two decoded pictures."""
    w, h, n, a = before
    _, _, _, b = after
    largest, past = 0, 0
    for p in range(0, w * h * n, n):
        d = max(abs(a[p + k] - b[p + k]) for k in range(n))
        if d > largest:
            largest = d
        if d > tolerance:
            past += 1
    return largest, past, w * h


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before")
    parser.add_argument("after")
    parser.add_argument("--tolerance", type=int, default=8)
    parser.add_argument("--share", type=float, default=0.001)
    args = parser.parse_args()
    names = sorted(n for n in os.listdir(args.before) if n.endswith(".png") and n != "contact_sheet.png")
    if not names:
        sys.exit(f"no pictures in {args.before}")
    failed, overall = False, 0
    for name in names:
        other = os.path.join(args.after, name)
        if not os.path.exists(other):
            print(f"{name}: missing from {args.after}")
            failed = True
            continue
        a, b = read_png(os.path.join(args.before, name)), read_png(other)
        if a[:3] != b[:3]:
            print(f"{name}: {a[0]}x{a[1]} against {b[0]}x{b[1]}")
            failed = True
            continue
        largest, past, pixels = compare(a, b, args.tolerance)
        overall = max(overall, largest)
        share = past / pixels
        bad = share > args.share
        failed |= bad
        print(f"{name}: largest difference {largest}, {past} pixels ({share:.4%}) past {args.tolerance}"
              + ("  <- too many" if bad else ""))
    print(f"largest difference over {len(names)} pictures: {overall}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
