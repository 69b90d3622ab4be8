#!/usr/bin/env python3
"""Writes the game's low-poly models as glTF 2.0 binaries (data/models/*.glb) from a few shape
builders and the sizes the truck and level data give each part.

The files follow the engine's model rules (docs/rendering.md): metres, +X right, +Y up, +Z forward,
front faces wound so that (b - a) x (c - a) points out of the face. Every face has its own vertices
and normal (flat shading), colours ride on the vertices (COLOR_0, normalised bytes, linear as glTF
has them; the palette below is written in display colours and converted) over a white material,
and the parts are sorted into few materials:
  skin   recoloured by the renderer's own material (truck bodies, containers, parked cars)
  paint  vertex colours only
  lamp   vertex colours, drawn unlit (lights, glows)
  decal  vertex colours with alpha, unlit and blended (the finish area)
Large edges are chamfered; the bevel is a share of the piece's size so small parts stay plain.

Every model stands on y = 0 (its collider's base) unless it is a piece the data places by its
centre (truck cabs, boxes, wheels), whose origin is that centre.

Usage: tools/make_models.py [data folder]
"""
import json
import math
import struct
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import make_trucks  # noqa: E402 (the trucks' sizes and the names their templates give the models)

data = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data")

# ---------------------------------------------------------------------------------------------
# Geometry: a face is (points, colour), points a convex polygon wound outwards.


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def normal_of(points):
    """Newell's normal: robust for any planar polygon, zero for a degenerate one."""
    n = [0.0, 0.0, 0.0]
    for i, p in enumerate(points):
        q = points[(i + 1) % len(points)]
        n[0] += (p[1] - q[1]) * (p[2] + q[2])
        n[1] += (p[2] - q[2]) * (p[0] + q[0])
        n[2] += (p[0] - q[0]) * (p[1] + q[1])
    length = math.sqrt(dot(n, n))
    return None if length < 1e-9 else (n[0] / length, n[1] / length, n[2] / length)


def outward(points, inside):
    """The polygon wound so its normal points away from a point inside the (convex) solid."""
    n = normal_of(points)
    if n is None:
        return None
    c = [sum(p[i] for p in points) / len(points) for i in range(3)]
    return points if dot(n, sub(c, inside)) >= 0 else points[::-1]


def solid(polys, colour, inside):
    faces = []
    for p in polys:
        p = outward(p, inside)
        if p is not None:
            faces.append((p, colour))
    return faces


def box(lo, hi, colour, bevel=0.0, bottom=True, skip=""):
    """An axis-aligned box from corner lo to corner hi, its edges chamfered by bevel metres. Faces
    that lie against something are left out: bottom=False drops -Y, skip names more ("+x-z")."""
    c = tuple((lo[i] + hi[i]) / 2 for i in range(3))
    h = tuple((hi[i] - lo[i]) / 2 for i in range(3))
    b = min(bevel, 0.45 * min(h))
    polys = []
    signs = [(sx, sy, sz) for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]

    def at(s, pull):  # a corner's point pulled in by b along the axes in pull
        if not bottom and s[1] < 0:
            pull = tuple(i for i in pull if i != 1)  # an open base: the sides reach down square
        return tuple(c[i] + s[i] * (h[i] - (b if i in pull else 0)) for i in range(3))

    for axis in range(3):
        o1, o2 = [i for i in range(3) if i != axis]
        for s in (-1, 1):
            if (axis == 1 and s == -1 and not bottom) or ("+" if s > 0 else "-") + "xyz"[axis] in skip:
                continue
            corners = []
            for u, v in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
                sv = [0, 0, 0]
                sv[axis], sv[o1], sv[o2] = s, u, v
                corners.append(at(sv, (o1, o2)))
            polys.append(corners)
    if b > 0:
        for axis in range(3):  # edges along axis: between the faces of the other two axes
            o1, o2 = [i for i in range(3) if i != axis]
            for s1 in (-1, 1):
                for s2 in (-1, 1):
                    if not bottom and ((o1 == 1 and s1 == -1) or (o2 == 1 and s2 == -1)):
                        continue
                    quad = []
                    for along, pull in ((-1, (axis, o2)), (1, (axis, o2)), (1, (axis, o1)), (-1, (axis, o1))):
                        sv = [0, 0, 0]
                        sv[axis], sv[o1], sv[o2] = along, s1, s2
                        quad.append(at(sv, pull))
                    polys.append(quad)
        for s in signs:
            if not bottom and s[1] == -1:
                continue
            polys.append([at(s, (1, 2)), at(s, (0, 2)), at(s, (0, 1))])
    return solid(polys, colour, c)


def ring(centre, axis, radius, sides, phase):
    """Points round a circle square to axis (0 x, 1 y, 2 z), counted from phase (radians)."""
    o1, o2 = [i for i in range(3) if i != axis]
    pts = []
    for k in range(sides):
        a = phase + 2 * math.pi * k / sides
        p = list(centre)
        p[o1] += radius * math.cos(a)
        p[o2] += radius * math.sin(a)
        pts.append(tuple(p))
    return pts


def frustum(centre, axis, r0, r1, length, colour, sides=8, bevel=0.0, caps=(True, True), phase=None):
    """A prism (r0 == r1) or a cut cone along axis, centred on centre, r0 at the low end. A bevel
    chamfers both rims."""
    phase = math.pi / sides if phase is None else phase
    lo, hi = list(centre), list(centre)
    lo[axis] -= length / 2
    hi[axis] += length / 2
    b = min(bevel, 0.3 * min(r0, r1, length)) if min(r0, r1) > 0 else 0
    levels = []  # (centre, radius) from the low end up
    if b > 0:
        l_in, h_in = list(lo), list(hi)
        l_in[axis] += b
        h_in[axis] -= b
        levels = [(lo, r0 - b), (l_in, r0), (h_in, r1), (hi, r1 - b)]
    else:
        levels = [(lo, r0), (hi, r1)]
    rings = [ring(c, axis, r, sides, phase) if r > 1e-6 else [tuple(c)] for c, r in levels]
    polys = []
    for a, b_ in zip(rings, rings[1:]):
        for k in range(sides):
            k2 = (k + 1) % sides
            quad = [a[k % len(a)], a[k2 % len(a)], b_[k2 % len(b_)], b_[k % len(b_)]]
            dedup = [p for i, p in enumerate(quad) if p != quad[i - 1]]
            polys.append(dedup)
    if caps[0] and len(rings[0]) > 1:
        polys.append(rings[0])
    if caps[1] and len(rings[-1]) > 1:
        polys.append(rings[-1])
    return solid(polys, colour, tuple(centre))


def prism_xy(profile, z0, z1, colour, caps=True):
    """A prism along Z whose cross-section is the convex profile [(x, y), ...]."""
    polys = []
    n = len(profile)
    for k in range(n):
        (x0, y0), (x1, y1) = profile[k], profile[(k + 1) % n]
        polys.append([(x0, y0, z0), (x1, y1, z0), (x1, y1, z1), (x0, y0, z1)])
    if caps:
        polys.append([(x, y, z0) for x, y in profile])
        polys.append([(x, y, z1) for x, y in profile])
    cx = sum(p[0] for p in profile) / n
    cy = sum(p[1] for p in profile) / n
    return solid(polys, colour, (cx, cy, (z0 + z1) / 2))


def prism_x(profile_zy, x0, x1, colour, caps=True):
    """A prism along X whose cross-section is the convex profile [(z, y), ...]."""
    polys = []
    n = len(profile_zy)
    for k in range(n):
        (z0, y0), (z1, y1) = profile_zy[k], profile_zy[(k + 1) % n]
        polys.append([(x0, y0, z0), (x0, y1, z1), (x1, y1, z1), (x1, y0, z0)])
    if caps is True or caps is False:
        caps = (caps, caps)
    if caps[0]:
        polys.append([(x0, y, z) for z, y in profile_zy])
    if caps[1]:
        polys.append([(x1, y, z) for z, y in profile_zy])
    cz = sum(p[0] for p in profile_zy) / n
    cy = sum(p[1] for p in profile_zy) / n
    return solid(polys, colour, ((x0 + x1) / 2, cy, cz))


def blob(centre, size, colours, seed, jitter=0.18, flat_bottom=True, splits=2):
    """A faceted lump (rock, snow bank): an octahedron split once, its corners pushed in and out by
    a fixed pseudo-random amount, shaded per face from the colours by height."""
    verts = [(1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)]
    tris = [(0, 2, 4), (4, 2, 1), (1, 2, 5), (5, 2, 0), (4, 3, 0), (1, 3, 4), (5, 3, 1), (0, 3, 5)]
    mids = {}

    def mid(a, b):
        key = (min(a, b), max(a, b))
        if key not in mids:
            p = [(verts[a][i] + verts[b][i]) / 2 for i in range(3)]
            length = math.sqrt(dot(p, p))
            verts.append(tuple(x / length for x in p))
            mids[key] = len(verts) - 1
        return mids[key]

    split = tris
    for _ in range(splits):
        finer = []
        for a, b, c in split:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            finer += [(a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca)]
        split = finer
    state = seed * 2654435761 % 4294967296

    def rand():
        nonlocal state
        state = (state * 1103515245 + 12345) % 2147483648
        return state / 2147483648

    placed = []
    for v in verts:
        k = 1 + jitter * (2 * rand() - 1)
        y = v[1] * k
        if flat_bottom:
            y = max(y, 0.0)  # the lower half is flattened onto the ground
        placed.append((centre[0] + v[0] * k * size[0] / 2, centre[1] + y * size[1], centre[2] + v[2] * k * size[2] / 2))
    faces = []
    for a, b, c in split:
        pts = [placed[a], placed[b], placed[c]]
        n = normal_of(pts)
        if n is None:
            continue
        mid_y = sum(p[1] for p in pts) / 3
        colour = colours[min(len(colours) - 1, int(len(colours) * (mid_y - centre[1]) / max(size[1], 1e-6)))]
        if flat_bottom and all(abs(p[1] - centre[1]) < 1e-9 for p in pts):
            continue  # the flattened underside is never seen
        faces += solid([pts], colour, (centre[0], centre[1] + (0.3 * size[1] if flat_bottom else 0), centre[2]))
    return faces


def moved(faces, offset):
    return [([(p[0] + offset[0], p[1] + offset[1], p[2] + offset[2]) for p in pts], c) for pts, c in faces]


def turned_y(faces, degrees, about=(0, 0, 0)):
    """Faces turned about the vertical through about, +degrees turning +Z towards +X."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def t(p):
        x, z = p[0] - about[0], p[2] - about[2]
        return (about[0] + x * ca + z * sa, p[1], about[2] - x * sa + z * ca)

    return [([t(p) for p in pts], c) for pts, c in faces]


def turned_x(faces, degrees, about=(0, 0, 0)):
    """Faces turned about the X axis through about, +degrees tipping +Z down towards -Y."""
    a = math.radians(degrees)
    ca, sa = math.cos(a), math.sin(a)

    def t(p):
        y, z = p[1] - about[1], p[2] - about[2]
        return (p[0], about[1] + y * ca - z * sa, about[2] + y * sa + z * ca)

    return [([t(p) for p in pts], c) for pts, c in faces]


def quad_up(x0, z0, x1, z1, y, colour):
    """A flat rectangle facing +Y."""
    return [([(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)], colour)]


# ---------------------------------------------------------------------------------------------
# The glTF binary writer.

MATERIALS = {
    "skin": {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 0.8}},
    "paint": {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 0.9}},
    "lamp": {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "metallicFactor": 0, "roughnessFactor": 1},
             "extensions": {"KHR_materials_unlit": {}}},
    # Alpha below one marks the part blended; the vertex alphas shape the glow.
    "decal": {"pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.99], "metallicFactor": 0, "roughnessFactor": 1},
              "alphaMode": "BLEND", "doubleSided": False, "extensions": {"KHR_materials_unlit": {}}},
}
MAX_BYTES = 64 * 1024


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def byte(c):
    return max(0, min(255, int(round(c * 255))))


def linear(c):
    """A display (sRGB) colour channel as glTF's linear value, which vertex colours hold."""
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def glb(name, parts):
    """The .glb bytes of a model: parts maps a material name to its faces."""
    bin_chunk = bytearray()
    views, accessors, primitives, materials = [], [], [], []
    for material in ("skin", "paint", "lamp", "decal"):
        faces = parts.get(material)
        if not faces:
            continue
        pos, nor, col = bytearray(), bytearray(), bytearray()
        lo, hi = [math.inf] * 3, [-math.inf] * 3
        count = 0
        for pts, colour in faces:
            n = normal_of(pts)
            if n is None:
                continue
            # One colour for the face, or a list of one per corner.
            corners = colour if isinstance(colour, list) else [colour] * len(pts)
            rgba = [[linear(v) for v in c[:3]] + list(c[3:]) + [1.0] * (4 - len(c)) for c in corners]
            for k in range(1, len(pts) - 1):  # a fan over the convex polygon
                for i in (0, k, k + 1):
                    q = [f32(round(v, 5)) for v in pts[i]]
                    pos += struct.pack("<3f", *q)
                    nor += struct.pack("<3f", *n)
                    col += bytes(byte(v) for v in rgba[i])
                    lo = [min(a, b) for a, b in zip(lo, q)]
                    hi = [max(a, b) for a, b in zip(hi, q)]
                    count += 1
        attributes = {}
        for attr, blob_bytes, acc in (("POSITION", pos, {"componentType": 5126, "type": "VEC3", "min": lo, "max": hi}),
                                      ("NORMAL", nor, {"componentType": 5126, "type": "VEC3"}),
                                      ("COLOR_0", col, {"componentType": 5121, "normalized": True, "type": "VEC4"})):
            views.append({"buffer": 0, "byteOffset": len(bin_chunk), "byteLength": len(blob_bytes), "target": 34962})
            bin_chunk += blob_bytes
            accessors.append(dict({"bufferView": len(views) - 1, "count": count}, **acc))
            attributes[attr] = len(accessors) - 1
        materials.append(dict({"name": material}, **MATERIALS[material]))
        primitives.append({"attributes": attributes, "material": len(materials) - 1, "mode": 4})
    doc = {
        "asset": {"version": "2.0", "generator": "dockrun tools/make_models.py"},
        "scene": 0,
        "scenes": [{"nodes": [0]}],
        "nodes": [{"name": name, "mesh": 0}],
        "meshes": [{"name": name, "primitives": primitives}],
        "materials": materials,
        "accessors": accessors,
        "bufferViews": views,
        "buffers": [{"byteLength": len(bin_chunk)}],
    }
    if any("extensions" in m for m in materials):
        doc["extensionsUsed"] = ["KHR_materials_unlit"]
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    bin_chunk += b"\0" * (-len(bin_chunk) % 4)
    total = 12 + 8 + len(text) + 8 + len(bin_chunk)
    out = struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text
    out += struct.pack("<II", len(bin_chunk), 0x004E4942) + bytes(bin_chunk)
    if len(out) > MAX_BYTES:
        raise SystemExit(f"model '{name}' is {len(out)} bytes, more than {MAX_BYTES}: simplify it")
    return out


# ---------------------------------------------------------------------------------------------
# Palette: display (sRGB) colours, as a colour picker shows them. Trucks are bold; ground pieces and
# walls muted.

WHITE = (1, 1, 1)
SKIN_SHADE = (0.82, 0.82, 0.82)  # darker trim in the skin's own colour
GLASS = (0.22, 0.32, 0.42)
GLASS_LIGHT = (0.38, 0.5, 0.6)
DARK = (0.13, 0.13, 0.14)
TYRE = (0.11, 0.11, 0.12)
RIM = (0.72, 0.74, 0.76)
HUB = (0.45, 0.46, 0.48)
CHROME = (0.66, 0.68, 0.7)
GRILLE = (0.2, 0.21, 0.23)
HEAD = (1.0, 0.97, 0.84)
TAIL = (0.95, 0.1, 0.08)
AMBER = (1.0, 0.62, 0.1)
ORANGE = (0.95, 0.47, 0.08)
YELLOW = (0.96, 0.78, 0.12)
RED = (0.82, 0.13, 0.1)
STEEL_GREY = (0.5, 0.52, 0.55)
WOOD = (0.66, 0.49, 0.29)
WOOD_DARK = (0.5, 0.36, 0.21)


def shade(c, k):
    return tuple(min(1.0, v * k) for v in c)


# ---------------------------------------------------------------------------------------------
# Trucks. Sizes are the truck generator's: cab, box and trailer boxes as its colliders have them.

def truck_cab(w, h, length, tractor):
    hw, hh, hl = w / 2, h / 2, length / 2
    skin, paint, lamp = [], [], []
    bev = 0.08
    # Body: a lower block and a raked glasshouse above the waist.
    waist = -hh + 0.55 * h
    skin += box((-hw, -hh, -hl), (hw, waist, hl), WHITE, bev)
    rake = 0.28 * length
    top_front = hl - rake
    a, b = (hl - 0.06, waist + 0.12), (top_front, hh)  # the windscreen's foot and head, (z, y)
    profile = [(-hl, waist), (hl, waist), a, b, (-hl, hh)]
    skin += prism_x(profile, -hw + 0.04, hw - 0.04, WHITE)
    # Roof cap in the body's darker shade.
    skin += box((-hw + 0.1, hh, -hl + 0.1), (hw - 0.1, hh + 0.08, top_front - 0.05), SKIN_SHADE, 0.03, bottom=False)
    if tractor:
        # A wind deflector over the roof so a tractor reads apart from the van.
        skin += prism_x([(-hl + 0.15, hh + 0.08), (top_front - 0.2, hh + 0.08), (-hl + 0.35, hh + 0.55),
                         (-hl + 0.15, hh + 0.55)], -hw + 0.2, hw - 0.2, SKIN_SHADE)
    # Windscreen: a pane lying on the rake, a hair proud of it.
    dz, dy = b[0] - a[0], b[1] - a[1]
    d = math.hypot(dz, dy)
    nz, ny = dy / d, -dz / d
    lift = 0.012
    pane = []
    for x, t in ((-hw + 0.16, 0.1), (hw - 0.16, 0.1), (hw - 0.16, 0.9), (-hw + 0.16, 0.9)):
        pane.append((x, a[1] + t * dy + ny * lift, a[0] + t * dz + nz * lift))
    paint.append((outward(pane, (0, 0, 0)), GLASS))
    # Side windows, in the glasshouse's straight part.
    for s in (-1, 1):
        x = s * (hw - 0.04 + lift)
        win = [(x, waist + 0.1, -hl + 0.18), (x, waist + 0.1, hl - 0.2), (x, hh - 0.1, top_front - 0.08),
               (x, hh - 0.1, -hl + 0.18)]
        paint.append((outward(win, (0, 0, 0)), GLASS_LIGHT if s > 0 else GLASS))
    # Front: grille, bumper, head lamps, indicators.
    zf = hl
    g0, g1 = -hh + 0.42, waist - 0.1
    paint += box((-hw + 0.5, g0, zf - 0.02), (hw - 0.5, g1, zf + 0.03), GRILLE, 0.01)
    for k in range(3):
        y = g0 + (k + 0.5) * (g1 - g0) / 3 - 0.025
        paint += box((-hw + 0.52, y, zf + 0.03), (hw - 0.52, y + 0.05, zf + 0.05), CHROME, skip="-z")
    paint += box((-hw - 0.02, -hh - 0.38, zf - 0.1), (hw + 0.02, -hh + 0.02, zf + 0.12), CHROME, 0.05)
    for s in (-1, 1):
        x0, x1 = sorted((s * (hw - 0.08), s * (hw - 0.4)))
        lamp += box((x0, -hh + 0.12, zf), (x1, -hh + 0.32, zf + 0.04), HEAD)
        lamp += box((x0, -hh + 0.36, zf), (x1, -hh + 0.44, zf + 0.03), AMBER)
    # Mirrors on arms ahead of the doors, reaching a hand past the sides.
    for s in (-1, 1):
        xa, xb = sorted((s * hw, s * (hw + 0.1)))
        paint += box((xa, waist + 0.05, hl - 0.3), (xb, waist + 0.09, hl - 0.22), DARK)
        xm0, xm1 = sorted((s * (hw + 0.06), s * (hw + 0.14)))
        paint += box((xm0, waist - 0.05, hl - 0.3), (xm1, waist + 0.4, hl - 0.18), DARK, 0.02)
    # Steps under the doors.
    for s in (-1, 1):
        xa, xb = sorted((s * (hw - 0.02), s * (hw - 0.3)))
        paint += box((xa, -hh - 0.35, 0.1 - 0.35), (xb, -hh - 0.3, 0.1 + 0.35), DARK)
    # Roof marker lights.
    for x in (-0.3, 0, 0.3):
        lamp += box((x - 0.06, hh + 0.08, top_front - 0.16), (x + 0.06, hh + 0.13, top_front - 0.08), AMBER)
    return {"skin": skin, "paint": paint, "lamp": lamp}


def cargo_box(w, h, length, rear_lights_y=None):
    """A van box or a trailer box, origin at its centre: skin panels with ribs and rails, rear doors
    with lock bars, amber reflectors and marker lights, tail lights when rear_lights_y is given."""
    hw, hh, hl = w / 2, h / 2, length / 2
    skin, paint, lamp = [], [], []
    skin += box((-hw, -hh, -hl), (hw, hh, hl), WHITE, 0.07)
    # Vertical ribs along both sides, in the body's shade.
    ribs = max(3, int(length / 1.1))
    for k in range(1, ribs):
        z = -hl + k * length / ribs
        for s in (-1, 1):
            xa, xb = sorted((s * hw, s * (hw + 0.025)))
            skin += box((xa, -hh + 0.12, z - 0.04), (xb, hh - 0.12, z + 0.04), SKIN_SHADE)
    # A top rail and a bottom rail.
    for s in (-1, 1):
        xa, xb = sorted((s * (hw - 0.01), s * (hw + 0.03)))
        skin += box((xa, hh - 0.12, -hl), (xb, hh - 0.04, hl), SKIN_SHADE)
        paint += box((xa, -hh, -hl), (xb, -hh + 0.12, hl), DARK)
        # Amber side reflectors.
        for k in range(3):
            z = -hl + 0.4 + k * (length - 0.8) / 2
            lamp += box((s * (hw + 0.03) - 0.01, -hh + 0.03, z - 0.06), (s * (hw + 0.03) + 0.01, -hh + 0.09, z + 0.06), AMBER)
    # Rear doors: a seam, hinges and lock bars.
    zb = -hl
    paint += box((-0.02, -hh + 0.1, zb - 0.02), (0.02, hh - 0.1, zb + 0.01), DARK)
    for x in (-hw * 0.5, hw * 0.5):
        paint += box((x - 0.025, -hh + 0.15, zb - 0.04), (x + 0.025, hh - 0.15, zb), CHROME)
    paint += box((-hw + 0.05, -hh - 0.05, zb - 0.08), (hw - 0.05, -hh + 0.12, zb + 0.02), DARK, 0.02)
    if rear_lights_y is not None:
        for s in (-1, 1):
            x0, x1 = sorted((s * (hw - 0.08), s * (hw - 0.38)))
            lamp += box((x0, rear_lights_y - 0.1, zb - 0.06), (x1, rear_lights_y + 0.1, zb - 0.02), TAIL)
    # Upper marker lights on the back.
    for s in (-1, 1):
        lamp += box((s * (hw - 0.15) - 0.06, hh - 0.12, zb - 0.03), (s * (hw - 0.15) + 0.06, hh - 0.05, zb), AMBER)
    return {"skin": skin, "paint": paint, "lamp": lamp}


def trailer(w, h, length, floor):
    """A trailer box (origin at the box centre) with its running gear: landing legs behind the king
    pin and a rear under-ride bar."""
    parts = cargo_box(w, h, length, rear_lights_y=None)
    hw, hh, hl = w / 2, h / 2, length / 2
    paint, lamp = parts["paint"], parts["lamp"]
    base = -hh  # the box's floor, floor metres above the ground
    ground = -hh - floor
    # Tail lights on the under-ride bar.
    paint += box((-hw + 0.1, ground + 0.55, -hl + 0.05), (hw - 0.1, ground + 0.7, -hl + 0.2), DARK)
    for s in (-1, 1):
        x0, x1 = sorted((s * (hw - 0.08), s * (hw - 0.4)))
        lamp += box((x0, base - 0.22, -hl - 0.02), (x1, base - 0.06, -hl + 0.02), TAIL)
        paint += box((sorted((s * 0.7, s * 0.78))[0], ground + 0.6, -hl + 0.08), (sorted((s * 0.7, s * 0.78))[1], base, -hl + 0.16), DARK)
    # Landing legs.
    lz = hl - 1.8  # a little behind the king pin, which is 0.6 m behind the front
    if lz < hl - 0.6:
        for s in (-1, 1):
            x = s * (hw - 0.45)
            paint += box((x - 0.07, ground + 0.25, lz - 0.07), (x + 0.07, base, lz + 0.07), STEEL_GREY)
            paint += box((x - 0.14, ground + 0.2, lz - 0.14), (x + 0.14, ground + 0.26, lz + 0.14), DARK)
    return parts


def wheel(radius, width):
    """A tyre on a rim, its axle along X, origin at the hub: a chamfered tyre, a light rim disc and a
    hub on each face."""
    hwid = width / 2
    paint = []
    # Phase 0 puts a corner straight down, so the tyre touches the ground at its full radius.
    paint += frustum((0, 0, 0), 0, radius, radius, width, TYRE, sides=12, bevel=0.14 * radius, phase=0)
    for s in (-1, 1):
        x = s * (hwid + 0.006)
        outer = (False, True) if s > 0 else (True, False)
        paint += frustum((x, 0, 0), 0, radius * 0.6, radius * 0.6, 0.012, RIM, sides=12, caps=outer)
        paint += frustum((x + s * 0.025, 0, 0), 0, radius * 0.22, radius * 0.16, 0.04, HUB, sides=6, caps=outer)
    return {"paint": paint}


# ---------------------------------------------------------------------------------------------
# Level parts: sizes as their colliders have them, standing on y = 0.

def container():
    """A 20-foot box in the renderer's colour: corrugated sides, doors with lock bars at -Z,
    grey corner castings."""
    w, h, length = 2.44, 2.6, 6.06
    hw, hl = w / 2, length / 2
    skin, paint = [], []
    skin += box((-hw + 0.03, 0.08, -hl + 0.03), (hw - 0.03, h - 0.06, hl - 0.03), WHITE, 0.02)
    # Corrugation: raised vertical ribs in a darker shade on both long sides and the front end.
    n = 11
    for k in range(n):
        z = -hl + 0.3 + (k + 0.5) * (length - 0.6) / n
        for s in (-1, 1):
            xa, xb = sorted((s * (hw - 0.03), s * (hw - 0.005)))
            skin += box((xa, 0.2, z - 0.1), (xb, h - 0.2, z + 0.1), SKIN_SHADE, skip="-x" if s > 0 else "+x", bottom=False)
    for k in range(4):
        x = -hw + 0.3 + (k + 0.5) * (w - 0.6) / 4
        skin += box((x - 0.1, 0.2, hl - 0.03), (x + 0.1, h - 0.2, hl - 0.005), SKIN_SHADE, skip="-z", bottom=False)
    # Frame: corner posts and top and bottom rails, grey.
    frame = shade(STEEL_GREY, 0.9)
    for sx in (-1, 1):
        for sz in (-1, 1):
            x0, x1 = sorted((sx * hw, sx * (hw - 0.16)))
            z0, z1 = sorted((sz * hl, sz * (hl - 0.16)))
            paint += box((x0, 0, z0), (x1, h, z1), frame, 0.02, bottom=False)
    for sx in (-1, 1):
        x0, x1 = sorted((sx * hw, sx * (hw - 0.12)))
        paint += box((x0, 0, -hl + 0.16), (x1, 0.16, hl - 0.16), frame, bottom=False)
        paint += box((x0, h - 0.12, -hl + 0.16), (x1, h, hl - 0.16), frame)
    for sz in (-1, 1):
        z0, z1 = sorted((sz * hl, sz * (hl - 0.12)))
        paint += box((-hw + 0.16, h - 0.12, z0), (hw - 0.16, h, z1), frame)
        paint += box((-hw + 0.16, 0, z0), (hw - 0.16, 0.16, z1), frame, bottom=False)
    # Doors at -Z: a seam and four lock bars.
    paint += box((-0.015, 0.16, -hl + 0.01), (0.015, h - 0.12, -hl + 0.04), DARK)
    for x in (-0.85, -0.35, 0.35, 0.85):
        paint += box((x - 0.025, 0.25, -hl + 0.0), (x + 0.025, h - 0.25, -hl + 0.03), CHROME)
    return {"skin": skin, "paint": paint}


def parked_car(kind):
    """A car on a 1.8 x 1.5 x 4.2 footprint, +Z its front, body in the renderer's colour."""
    # The body is a little narrower and shorter than the footprint, so mirrors and bumpers stay in it.
    hw, hl = 0.8, 2.04
    skin, paint, lamp = [], [], []
    sill, belt = 0.28, 0.78
    if kind == "sedan":
        skin += box((-hw, sill, -hl), (hw, belt, hl), WHITE, 0.1)
        cab = [(-1.25, belt), (0.85, belt), (0.35, 1.42), (-0.85, 1.42)]
    elif kind == "hatch":
        hl2 = 1.85
        skin += box((-hw, sill, -hl2), (hw, belt, hl2), WHITE, 0.12)
        cab = [(-hl2 + 0.05, belt), (0.75, belt), (0.2, 1.48), (-hl2 + 0.15, 1.46)]
    else:  # pickup: a cab ahead of an open bed
        skin += box((-hw, sill, -hl), (hw, 0.86, hl), WHITE, 0.08)
        cab = [(-0.55, 0.86), (0.95, 0.86), (0.5, 1.5), (-0.5, 1.5)]
    # The cabin: glass all round, its roof in the body colour.
    inset = 0.1
    cabin = prism_x(cab, -hw + inset, hw - inset, GLASS)
    # The roof face (the top edge) in the body colour, the rest glass.
    top_y = max(y for _, y in cab)
    for pts, c in cabin:
        if all(abs(p[1] - top_y) < 1e-9 for p in pts):
            skin.append((pts, WHITE))
        else:
            paint.append((pts, c))
    if kind == "pickup":
        # The bed: side walls over the body, a dark floor.
        paint += quad_up(-hw + 0.08, -hl + 0.08, hw - 0.08, -0.62, 0.861, DARK)
        for s in (-1, 1):
            xa, xb = sorted((s * hw, s * (hw - 0.08)))
            skin += box((xa, 0.86, -hl), (xb, 1.12, -0.58), WHITE, 0.02, bottom=False)
        skin += box((-hw, 0.86, -hl), (hw, 1.12, -hl + 0.08), WHITE, 0.02, bottom=False)
    front = hl if kind != "hatch" else 1.85
    back = -hl if kind != "hatch" else -1.85
    # Bumpers, lamps, a grille.
    paint += box((-hw + 0.02, sill - 0.04, front - 0.06), (hw - 0.02, sill + 0.16, front + 0.06), DARK, 0.03)
    paint += box((-hw + 0.02, sill - 0.04, back - 0.06), (hw - 0.02, sill + 0.16, back + 0.06), DARK, 0.03)
    paint += box((-0.4, sill + 0.22, front - 0.02), (0.4, belt - 0.12, front + 0.02), GRILLE)
    for s in (-1, 1):
        x0, x1 = sorted((s * (hw - 0.06), s * (hw - 0.36)))
        lamp += box((x0, belt - 0.2, front - 0.02), (x1, belt - 0.08, front + 0.02), HEAD)
        lamp += box((x0, belt - 0.2, back - 0.02), (x1, belt - 0.08, back + 0.02), TAIL)
        # Mirrors.
        xm0, xm1 = sorted((s * hw, s * (hw + 0.09)))
        paint += box((xm0, belt, 0.7 if kind != "hatch" else 0.55), (xm1, belt + 0.12, 0.82 if kind != "hatch" else 0.67), DARK)
    # Wheels in arches: dark tyres with a grey disc, under the body's sides.
    for z in ((1.35, -1.35) if kind != "hatch" else (1.2, -1.2)):
        for s in (-1, 1):
            x = s * (hw - 0.12)
            outer = (False, True) if s > 0 else (True, False)
            paint += frustum((x, 0.32, z), 0, 0.32, 0.32, 0.24, TYRE, sides=8, caps=outer, phase=0)
            paint += frustum((x + s * 0.125, 0.32, z), 0, 0.17, 0.17, 0.01, RIM, sides=8, caps=outer)
    return {"skin": skin, "paint": paint, "lamp": lamp}


def barrier():
    """A road barrier 3 x 1 x 0.5: a tapered block in red and white stripes on two feet."""
    paint = []
    profile = [(-0.25, 0.12), (0.25, 0.12), (0.25, 0.3), (0.13, 0.9), (0.1, 1.0), (-0.1, 1.0), (-0.13, 0.9), (-0.25, 0.3)]  # (z, y)
    seg = 0.5
    n = int(3 / seg)
    for k in range(n):
        x0, x1 = -1.5 + k * seg, -1.5 + (k + 1) * seg
        colour = RED if k % 2 == 0 else (0.94, 0.94, 0.92)
        # The stripes share their inner ends; only the run's two ends are capped.
        paint += prism_x(profile, x0, x1, colour, caps=(k == 0, k == n - 1))
    for x in (-1.1, 1.1):
        paint += box((x - 0.2, 0, -0.25), (x + 0.2, 0.12, 0.25), DARK, 0.02, bottom=False)
    return {"paint": paint}


def cone():
    """A traffic cone 0.5 x 0.75 x 0.5: a square foot, an orange cone with a white band."""
    paint = []
    paint += box((-0.25, 0, -0.25), (0.25, 0.05, 0.25), shade(ORANGE, 0.8), 0.015, bottom=False)
    r_of = lambda y: 0.19 - (0.19 - 0.035) * (y - 0.05) / 0.7  # noqa: E731 (radius at height y)
    bands = [(0.05, 0.36, ORANGE), (0.36, 0.5, (0.96, 0.96, 0.96)), (0.5, 0.75, ORANGE)]
    for i, (y0, y1, c) in enumerate(bands):
        paint += frustum((0, (y0 + y1) / 2, 0), 1, r_of(y0), r_of(y1), y1 - y0, c, sides=10,
                         caps=(False, i == len(bands) - 1))
    return {"paint": paint}


def barrel():
    """A steel drum 0.7 across and 1.0 tall with two rolled hoops and a lid."""
    paint = []
    body = (0.16, 0.34, 0.58)
    paint += frustum((0, 0.5, 0), 1, 0.33, 0.33, 1.0, body, sides=12, bevel=0.03, caps=(False, True))
    for y in (0.33, 0.67):
        paint += frustum((0, y, 0), 1, 0.345, 0.345, 0.05, shade(body, 0.7), sides=12, caps=(False, False))
    paint += frustum((0, 1.0, 0), 1, 0.06, 0.06, 0.02, shade(body, 0.6), sides=6, caps=(False, True))
    paint += box((-0.12, 0.45, -0.342), (0.12, 0.58, -0.33), YELLOW)  # a hazard label
    return {"paint": paint}


def crate(size=1.2):
    """A wooden crate with bands round it and a board up each side."""
    paint = []
    h = size / 2
    paint += box((-h, 0, -h), (h, size, h), WOOD, 0.04, bottom=False)
    for y in (0.12 * size, 0.88 * size):
        paint += box((-h - 0.01, y - 0.05, -h - 0.01), (h + 0.01, y + 0.05, h + 0.01), WOOD_DARK, skip="-y+y")
    for s in (-1, 1):
        t = s * (h + 0.01)
        paint += box((t - 0.01, 0.17 * size, -0.05), (t + 0.01, 0.83 * size, 0.05), WOOD_DARK, skip="-y+y" + ("-x" if s > 0 else "+x"))
        paint += box((-0.05, 0.17 * size, t - 0.01), (0.05, 0.83 * size, t + 0.01), WOOD_DARK, skip="-y+y" + ("-z" if s > 0 else "+z"))
    return paint


def pallet(w=1.2, length=1.0):
    """A pallet standing on y = 0: three runners under a deck of boards."""
    paint = []
    for x in (-w / 2 + 0.06, 0, w / 2 - 0.06):
        paint += box((x - 0.05, 0, -length / 2), (x + 0.05, 0.1, length / 2), WOOD_DARK, bottom=False)
    boards = 4
    for k in range(boards):
        z = -length / 2 + (k + 0.5) * length / boards
        paint += box((-w / 2, 0.1, z - 0.08), (w / 2, 0.14, z + 0.08), WOOD, bottom=False)
    return paint


def crate_stack():
    """Four crates on a pallet with a fifth on top, inside 2.6 x 2.4 x 2.6."""
    paint = []
    for x in (-0.65, 0, 0.65):
        paint += box((x - 0.08, 0, -1.3), (x + 0.08, 0.1, 1.3), WOOD_DARK, bottom=False)
    paint += box((-1.3, 0.1, -1.3), (1.3, 0.14, 1.3), WOOD, 0.01)
    for i, (x, z) in enumerate(((-0.62, -0.62), (0.62, -0.62), (-0.62, 0.62), (0.62, 0.62))):
        paint += moved([(p, shade(c, (1.0, 0.94, 1.04, 0.97)[i])) for p, c in crate(1.2)], (x, 0.14, z))
    top = turned_y(crate(1.0), 12)
    paint += moved(top, (0, 1.34, 0))
    return {"paint": paint}


WALLS = {
    # name: (body, band, cap, foot). Unit walls scaled in place, so every size is a share of a side;
    # a wall scaled up into a hall block shows its cap as the roof, so caps stay quiet and the
    # stage's accent colour is the band under them.
    "wall_concrete": ((0.56, 0.6, 0.66), (0.92, 0.55, 0.12), (0.7, 0.73, 0.77), (0.44, 0.47, 0.52)),
    "wall_brick": ((0.62, 0.31, 0.21), (0.52, 0.26, 0.18), (0.42, 0.23, 0.17), (0.95, 0.78, 0.12)),
    "wall_adobe": ((0.77, 0.45, 0.29), (0.7, 0.4, 0.25), (0.62, 0.33, 0.2), (0.62, 0.35, 0.22)),
    "wall_steel": ((0.32, 0.44, 0.57), (0.82, 0.13, 0.12), (0.86, 0.89, 0.93), (0.24, 0.33, 0.43)),
}


def wall(body, band, cap, foot):
    """A wall of 1 x 1 x 1 on y = 0: a chamfered body, a band under a coping on top, a foot band."""
    paint = []
    paint += box((-0.5, 0.06, -0.5), (0.5, 0.86, 0.5), body, 0.03, bottom=False)
    paint += box((-0.5, 0, -0.5), (0.5, 0.06, 0.5), foot, bottom=False, skip="+y")
    paint += box((-0.505, 0.86, -0.505), (0.505, 0.92, 0.505), band, skip="-y+y")
    paint += box((-0.51, 0.92, -0.51), (0.51, 1.0, 0.51), cap, 0.02)
    return {"paint": paint}


def finish_area():
    """The bay's glowing marker, 1 x 1 (scaled to the bay): bright at the rim, clear in the middle,
    with chevrons pointing into the bay (+Z)."""
    glow = (0.16, 0.62, 1.0)
    decal = []
    y = 0.012
    n = 4

    def col(x, z):
        edge = max(abs(x), abs(z)) * 2  # 0 in the middle, 1 at the rim
        return glow + (0.2 + 0.55 * edge ** 2,)

    for i in range(n):
        for j in range(n):
            x0, x1 = -0.5 + i / n, -0.5 + (i + 1) / n
            z0, z1 = -0.5 + j / n, -0.5 + (j + 1) / n
            # Two triangles a cell, each corner with its own colour, so the glow follows the rim.
            for tri in (((x0, z0), (x0, z1), (x1, z1)), ((x0, z0), (x1, z1), (x1, z0))):
                decal.append(([(x, y, z) for x, z in tri], [col(x, z) for x, z in tri]))
    # Chevrons: two bright arrows in the middle third, pointing to +Z.
    for zc in (-0.12, 0.12):
        for s in (-1, 1):
            a = (0.0, zc + 0.06)
            b = (s * 0.22, zc - 0.06)
            pts = [(a[0], y + 0.002, a[1]), (b[0], y + 0.002, b[1]), (b[0], y + 0.002, b[1] - 0.05),
                   (a[0], y + 0.002, a[1] - 0.05)]
            if s < 0:
                pts = pts[::-1]
            pts = outward(pts, (0, -1, 0))
            decal.append((pts, (0.55, 0.85, 1.0, 0.8)))
    return {"decal": decal}


def finish_arrow():
    """The arrow over the bay: a solid arrow pointing down (-Y), its flat faces towards +Z, which the
    level turns to the camera about the vertical. Its tip is the origin; faces looking along +-Z are
    bright, the sides darker, so its outline and thickness read from above at any heading."""
    face, side, top = (0.35, 0.88, 1.0), (0.06, 0.42, 0.78), (0.62, 0.95, 1.0)
    t = 0.2  # half the thickness
    head = prism_xy([(0.0, 0.0), (0.85, 1.15), (-0.85, 1.15)], -t, t, face)
    shaft = prism_xy([(-0.32, 1.1), (0.32, 1.1), (0.32, 2.6), (-0.32, 2.6)], -t, t, face)
    lamp = []
    for points, _ in head + shaft:
        n = normal_of(points)
        lamp.append((points, face if abs(n[2]) > 0.9 else top if n[1] > 0.9 else side))
    return {"lamp": lamp}


def line_paint():
    """A painted line 1 x 1 (scaled to length and width), a hair above the ground, in the
    renderer's own colour (white bay lines, yellow lanes)."""
    return {"skin": quad_up(-0.5, -0.5, 0.5, 0.5, 0.006, WHITE)}


# ---------------------------------------------------------------------------------------------
# Stage props, standing on y = 0 and facing -Z (towards the play area when placed so).

def crane():
    """A quay crane: four legs, sill beams, a boom reaching out over +Z, a cabin and a spreader."""
    p = []
    leg = ORANGE
    for x in (-6, 6):
        for z in (-4, 4):
            p += box((x - 0.5, 0.6, z - 0.5), (x + 0.5, 18, z + 0.5), leg, 0.12, bottom=False)
        p += box((x - 0.8, 0, -5), (x + 0.8, 0.6, 5), (0.3, 0.3, 0.32), 0.1, bottom=False)
        p += box((x - 0.6, 17.9, -4.5), (x + 0.6, 19.1, 4.5), leg, 0.12)
        # A diagonal brace from the foot of one leg to high on the other (leg centres 8 m apart).
        rise, run = 13.0, 7.0
        half = math.hypot(rise, run) / 2
        brace = box((x - 0.2, -0.2, -half), (x + 0.2, 0.2, half), shade(leg, 0.9))
        p += moved(turned_x(brace, -math.degrees(math.atan2(rise, run))), (0, 2.5 + rise / 2, 0))
    for z in (-4, 4):
        p += box((-6.5, 18, z - 0.5), (6.5, 19, z + 0.5), shade(leg, 0.94), 0.1)
    p += box((-1, 18.7, -14), (1, 20.3, 26), shade(leg, 1.02), 0.15)
    p += box((-1.2, 16.6, 8.8), (1.2, 18.6, 11.2), (0.25, 0.3, 0.35), 0.1)
    p += box((-1.0, 17.4, 11.2), (1.0, 18.3, 11.25), GLASS_LIGHT)
    p += box((-0.08, 7.2, 13.92), (0.08, 18.7, 14.08), DARK)
    p += box((-1.25, 6.8, 11), (1.25, 7.2, 17), YELLOW, 0.05)
    p += box((-1.5, 20.3, -13), (1.5, 22.3, -9), (0.3, 0.3, 0.32), 0.1)  # the machinery house
    return {"paint": p}


def bollard():
    p = []
    p += frustum((0, 0.4, 0), 1, 0.22, 0.18, 0.8, (0.2, 0.22, 0.25), sides=10, bevel=0.02, caps=(False, False))
    p += frustum((0, 0.86, 0), 1, 0.32, 0.3, 0.12, YELLOW, sides=10, bevel=0.02, caps=(True, True))
    return {"paint": p}


def light_pole():
    p, lamp = [], []
    p += frustum((0, 5, 0), 1, 0.18, 0.12, 10, STEEL_GREY, sides=8, caps=(False, True))
    p += box((-0.3, 0, -0.3), (0.3, 0.4, 0.3), shade(STEEL_GREY, 0.8), 0.04, bottom=False)
    p += box((-0.1, 9.8, -0.1), (0.1, 10.0, 1.7), STEEL_GREY)
    p += box((-0.3, 9.65, 1.2), (0.3, 9.85, 2.0), shade(STEEL_GREY, 0.8), 0.03)
    lamp += box((-0.26, 9.62, 1.24), (0.26, 9.65, 1.96), (1.0, 0.95, 0.75))
    return {"paint": p, "lamp": lamp}


def windows_on(p, x0, x1, y0, y1, z, facing, count, colour):
    """A row of window panes on a wall at z (facing -1: -Z, +1: +Z), a hair proud of it."""
    step = (x1 - x0) / count
    for k in range(count):
        a, b = x0 + k * step + 0.15 * step, x0 + (k + 1) * step - 0.15 * step
        zz = z + facing * 0.02
        pts = [(a, y0, zz), (b, y0, zz), (b, y1, zz), (a, y1, zz)]
        p.append((outward(pts, (0, (y0 + y1) / 2, z - facing)), colour))


def turned_windows(p, w, d, y0, y1, n_front, n_side, colour):
    """Window rows on the four walls of a w x d block centred on the origin."""
    windows_on(p, -w / 2 + 0.6, w / 2 - 0.6, y0, y1, -d / 2, -1, n_front, colour)
    windows_on(p, -w / 2 + 0.6, w / 2 - 0.6, y0, y1, d / 2, 1, n_front, colour)
    side = []
    windows_on(side, -d / 2 + 0.6, d / 2 - 0.6, y0, y1, -w / 2, -1, n_side, colour)
    p += turned_y(side, -90)
    side = []
    windows_on(side, -d / 2 + 0.6, d / 2 - 0.6, y0, y1, -w / 2, -1, n_side, colour)
    p += turned_y(side, 90)


def building_brick():
    """A brick hall 24 x 12 x 16 with a grey sill, a dark roof, window bands and yellow doors."""
    brick, p = (0.62, 0.31, 0.21), []
    p += box((-12, 0.8, -8), (12, 12, 8), brick, 0.25, bottom=False)
    p += box((-12.1, 0, -8.1), (12.1, 0.8, 8.1), (0.45, 0.42, 0.4), 0.05, bottom=False)
    p += box((-12.3, 12, -8.3), (12.3, 12.6, 8.3), (0.35, 0.2, 0.15), 0.1)
    # Saw-tooth roof lights.
    for k in range(4):
        x = -9 + k * 6
        tooth = prism_xy([(-2.2, 0), (2.2, 0), (2.2, 0.1), (-2.2, 1.6)], -6.5, 6.5, (0.4, 0.24, 0.18))
        p += moved(tooth, (x, 12.6, 0))
    turned_windows(p, 24, 16, 7.7, 9.3, 8, 5, (0.25, 0.32, 0.4))
    for z, f in ((-8, -1), (8, 1)):
        windows_on(p, -3, 3, 0.8, 5.0, z, f, 1, YELLOW)
        windows_on(p, -3.3, 3.3, 5.0, 5.3, z, f, 1, (0.3, 0.18, 0.14))
    return {"paint": p}


def shed_steel():
    """A steel-clad shed 22 x 10 x 14 in steel blue with a red band, white roof and snow."""
    p = []
    blue = (0.32, 0.45, 0.6)
    p += box((-11, 0, -7), (11, 10, 7), blue, 0.2, bottom=False)
    for k in range(1, 11):  # cladding ribs
        x = -11 + 2 * k
        p += box((x - 0.08, 0.2, -7.03), (x + 0.08, 8.5, -7.0), shade(blue, 0.85), bottom=False, skip="+z")
        p += box((x - 0.08, 0.2, 7.0), (x + 0.08, 8.5, 7.03), shade(blue, 0.85), bottom=False, skip="-z")
    p += box((-11.05, 8.5, -7.05), (11.05, 9.1, 7.05), (0.8, 0.12, 0.12), bottom=False)
    p += moved(prism_xy([(-11.3, 0), (11.3, 0), (0, 1.6)], -7.3, 7.3, (0.95, 0.96, 0.98)), (0, 10, 0))
    for z, f in ((-7, -1), (7, 1)):
        windows_on(p, -3.5, 3.5, 0.0, 6.0, z, f, 1, (0.8, 0.12, 0.12))
    return {"paint": p}


def adobe_house():
    """A terracotta house 12 x 6 x 9 with a parapet, an upper room, beams, a door and windows."""
    p = []
    wall_c = (0.8, 0.5, 0.32)
    p += box((-6, 0, -4.5), (6, 6, 4.5), wall_c, 0.25, bottom=False)
    p += box((-6.2, 6, -4.7), (6.2, 6.6, 4.7), (0.72, 0.4, 0.25), 0.12)
    p += box((-1, 6.6, -1.5), (5, 9, 3.5), (0.84, 0.56, 0.36), 0.2)
    for k in range(8):  # roof beams sticking out
        x = -5.2 + k * 1.5
        p += box((x - 0.12, 5.4, -4.9), (x + 0.12, 5.65, -4.5), (0.45, 0.3, 0.18))
    windows_on(p, -2.8, -1.2, 0, 2.8, -4.5, -1, 1, (0.35, 0.2, 0.12))
    windows_on(p, 1.6, 3.6, 3.1, 4.5, -4.5, -1, 1, (0.2, 0.25, 0.3))
    windows_on(p, -5, 5, 3.1, 4.3, 4.5, 1, 3, (0.2, 0.25, 0.3))
    return {"paint": p}


def chimney():
    p = []
    brick = (0.58, 0.28, 0.2)
    p += box((-2, 0, -2), (2, 2, 2), (0.45, 0.25, 0.18), 0.15, bottom=False)
    p += frustum((0, 12, 0), 1, 1.45, 1.1, 20, brick, sides=12, caps=(False, True))
    p += frustum((0, 18, 0), 1, 1.27, 1.24, 0.8, (0.95, 0.95, 0.92), sides=12, caps=(False, False))
    p += frustum((0, 20.5, 0), 1, 1.2, 1.17, 0.8, RED, sides=12, caps=(False, False))
    p += frustum((0, 21.9, 0), 1, 0.95, 0.95, 0.05, DARK, sides=12, caps=(False, True))
    return {"paint": p}


def tank():
    p = []
    p += frustum((0, 4, 0), 1, 3.5, 3.5, 8, (0.72, 0.7, 0.64), sides=16, caps=(False, False))
    p += frustum((0, 8.6, 0), 1, 3.5, 1.0, 1.2, (0.55, 0.53, 0.5), sides=16, caps=(False, True))
    p += frustum((0, 5.5, 0), 1, 3.53, 3.53, 0.8, YELLOW, sides=16, caps=(False, False))
    p += box((3.4, 0, -0.3), (3.6, 8, 0.3), STEEL_GREY)  # a ladder rail
    return {"paint": p}


def mesa():
    """A terraced butte 22 x 14 x 16 in banded terracotta."""
    p = []
    p += blob((0, 0, 0), (23, 6.4, 17), [(0.74, 0.4, 0.24), (0.8, 0.47, 0.28)], seed=11, jitter=0.08)
    p += box((-9.5, 3, -6.5), (7.5, 10, 7.5), (0.78, 0.45, 0.27), 0.8, bottom=False)
    p += box((-9.6, 6.0, -6.6), (7.6, 6.5, 7.6), (0.88, 0.64, 0.42), bottom=False)
    p += box((-8, 10, -2.5), (4, 13, 5.5), (0.7, 0.36, 0.22), 0.6, bottom=False)
    return {"paint": p}


def rock():
    p = []
    p += turned_y(blob((0, 0, 0), (4.2, 2.5, 3.2), [(0.68, 0.4, 0.25), (0.74, 0.45, 0.29), (0.8, 0.52, 0.34)], seed=3), 20)
    p += moved(turned_y(blob((0, 0, 0), (2.5, 1.6, 2.1), [(0.64, 0.37, 0.23), (0.72, 0.43, 0.27)], seed=7), -15), (1.7, 0, 1.3))
    return {"paint": p}


def cactus():
    p = []
    green, dark = (0.3, 0.52, 0.25), (0.24, 0.44, 0.2)
    p += frustum((0, 2, 0), 1, 0.36, 0.32, 4, green, sides=8, bevel=0.1)
    p += frustum((-0.75, 2.2, 0), 0, 0.2, 0.2, 1.1, dark, sides=6)
    p += frustum((-1.3, 2.95, 0), 1, 0.22, 0.2, 1.7, green, sides=8, bevel=0.08)
    p += frustum((0.65, 1.6, 0), 0, 0.2, 0.2, 0.9, dark, sides=6)
    p += frustum((1.1, 2.2, 0), 1, 0.22, 0.2, 1.4, green, sides=8, bevel=0.08)
    return {"paint": p}


def fence():
    """A ranch fence 10 m long: weathered posts with three rails."""
    p = []
    post, rail = (0.5, 0.38, 0.26), (0.6, 0.47, 0.33)
    for x in (-5, -2.5, 0, 2.5, 5):
        p += box((x - 0.09, 0, -0.09), (x + 0.09, 1.5, 0.09), post, bottom=False)
    for y in (0.45, 0.85, 1.25):
        p += box((-5.1, y - 0.06, 0.09), (5.1, y + 0.06, 0.17), rail, skip="-z")
    return {"paint": p}


def pine_snow():
    """A pine of three tiers with snow on each."""
    p = []
    green, snow = (0.16, 0.36, 0.27), (0.95, 0.97, 1.0)
    p += frustum((0, 1.0, 0), 1, 0.25, 0.22, 2.0, (0.35, 0.24, 0.16), sides=6, caps=(False, True))
    for y, r, h in ((1.6, 1.9, 2.2), (3.3, 1.45, 1.9), (4.8, 1.0, 1.8)):
        p += frustum((0, y + h / 2, 0), 1, r, 0.05, h, green, sides=8, caps=(True, False))
        p += frustum((0, y + h * 0.62, 0), 1, r * 0.42, 0.05, h * 0.4, snow, sides=8, caps=(False, False),
                     phase=math.pi / 8 + 0.0)
        p += frustum((0, y + 0.03, 0), 1, r * 1.02, r * 0.93, 0.06, snow, sides=8, caps=(False, True))
    return {"paint": p}


def snow_bank():
    p = []
    cols = [(0.86, 0.9, 0.96), (0.93, 0.95, 0.99), (0.98, 0.99, 1.0)]
    p += blob((0, 0, 0), (3.8, 1.1, 2.6), cols, seed=5, jitter=0.12)
    p += blob((1.5, 0, 0.9), (2.3, 0.75, 1.9), cols, seed=9, jitter=0.12)
    return {"paint": p}


def salt_bin():
    """A road-grit bin: a yellow box with a red hinged lid, on short feet."""
    p = []
    p += box((-0.8, 0.1, -0.5), (0.8, 0.9, 0.5), YELLOW, 0.06, bottom=False)
    p += moved(prism_xy([(-0.85, 0), (0.85, 0), (0.85, 0.08), (0, 0.28), (-0.85, 0.08)], -0.55, 0.55, RED), (0, 0.9, 0))
    for x in (-0.7, 0.7):
        p += box((x - 0.06, 0, -0.44), (x + 0.06, 0.1, 0.44), DARK, bottom=False)
    p += box((-0.25, 0.45, -0.51), (0.25, 0.6, -0.5), (0.96, 0.96, 0.96))
    # A heap of snow on the lid.
    p += blob((-0.2, 1.08, 0.05), (1.0, 0.18, 0.7), [(0.95, 0.97, 1.0)], seed=13, jitter=0.1)
    return {"paint": p}


def factory_shed():
    """A small lean-to shed 6 x 3.5 x 4 in brick with a corrugated roof and a roller door."""
    p = []
    brick = (0.66, 0.36, 0.24)
    p += box((-3, 0, -2), (3, 3.0, 2), brick, 0.1, bottom=False)
    roof = prism_x([(-2.15, 0), (2.15, 0), (2.15, 0.9), (-2.15, 0.25)], -3.2, 3.2, (0.55, 0.57, 0.6))
    p += moved(roof, (0, 3.0, 0))
    windows_on(p, -1.4, 1.4, 0.0, 2.4, -2, -1, 1, (0.62, 0.64, 0.66))
    windows_on(p, -1.5, 1.5, 0.0, 0.12, -2.01, -1, 1, YELLOW)
    return {"paint": p}


def pallet_stack():
    """Empty pallets stacked to 1.1 m, and a loaded one beside them."""
    p = []
    for k in range(5):
        p += moved(turned_y(pallet(), (k % 3 - 1) * 2), (0, k * 0.14, 0))
    load = box((-0.55, 0.14, -0.45), (0.55, 1.0, 0.45), (0.76, 0.66, 0.5), 0.04, bottom=False)
    load += box((-0.56, 0.5, -0.46), (0.56, 0.58, 0.46), (0.3, 0.45, 0.7), bottom=False)
    p += moved(pallet() + load, (1.4, 0, 0.1))
    return {"paint": p}


def truck_models():
    """{file stem: builder} for every truck's cab, cargo box (a van's own or its trailer) and wheels."""
    models = {}

    def stem(key):
        return Path(key).stem

    for desc in make_trucks.TRUCKS:
        t, tr = desc["tractor"], desc.get("trailer")
        cab = t["cab"]
        models[stem(make_trucks.cab_model(desc))] = (lambda w, h, l, tractor: lambda: truck_cab(w, h, l, tractor))(
            t["width"], cab["height"], cab["length"], tr is not None)
        if tr:
            models[stem(make_trucks.box_model(desc))] = (lambda w, h, l: lambda: trailer(w, h, l, make_trucks.TRAILER_FLOOR))(
                tr["width"], tr["height"], tr["length"])
        else:
            box_ = t["box"]
            # Tail lights about 1.1 m above the ground.
            lights_y = 1.1 - (make_trucks.FRAME_TOP + box_["height"] / 2)
            models[stem(make_trucks.box_model(desc))] = (lambda w, h, l, y: lambda: cargo_box(w, h, l, rear_lights_y=y))(
                t["width"], box_["height"], box_["length"], lights_y)
        for part in (t, tr or t):
            r = part["radius"]
            models[stem(make_trucks.wheel_model(r))] = (lambda r: lambda: wheel(r, make_trucks.TYRE_WIDTH))(r)
    return models


MODELS = truck_models()
MODELS.update({
    "container": lambda: container(),
    "car_sedan": lambda: parked_car("sedan"),
    "car_hatch": lambda: parked_car("hatch"),
    "car_pickup": lambda: parked_car("pickup"),
    "barrier": barrier,
    "cone": cone,
    "barrel": barrel,
    "crate": lambda: {"paint": crate(1.2)},
    "crate_stack": crate_stack,
    "finish_area": finish_area,
    "finish_arrow": finish_arrow,
    "line": line_paint,
    "crane": crane,
    "bollard": bollard,
    "light_pole": light_pole,
    "building_brick": building_brick,
    "shed_steel": shed_steel,
    "adobe_house": adobe_house,
    "chimney": chimney,
    "tank": tank,
    "mesa": mesa,
    "rock": rock,
    "cactus": cactus,
    "fence": fence,
    "pine_snow": pine_snow,
    "snow_bank": snow_bank,
    "salt_bin": salt_bin,
    "factory_shed": factory_shed,
    "pallet_stack": pallet_stack,
})
for wall_name, colours in WALLS.items():
    MODELS[wall_name] = (lambda c: lambda: wall(*c))(colours)


def main():
    out = data / "models"
    out.mkdir(parents=True, exist_ok=True)
    sizes = []
    for name in sorted(MODELS):
        bytes_ = glb(name, MODELS[name]())
        (out / f"{name}.glb").write_bytes(bytes_)
        sizes.append(len(bytes_))
    print(f"wrote {len(sizes)} models to {out} ({min(sizes)}..{max(sizes)} bytes)")


if __name__ == "__main__":
    main()
