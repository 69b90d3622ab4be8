#!/usr/bin/env python3
"""Records the drives the trucks' guide lines are made from, in the game's own physics, and then
regenerates the trucks (make_trucks.py) from them.

For every truck of make_trucks.py the recorder (`record_line_paths`, built with the tests from
tests/content/RecordLinePaths.cpp) drives each grid point of the truck's lines
(prediction_lines.runs): on the test course, from rest, at parking speed (about 1 m/s), with the
wheel held at the grid's steering and, behind a trailer, the trailer folded to the grid's hitch
angle first; the level's show plays, so a reversing trailer is straightened as in a level. What the
driven axle's middle and its part's yaw did is kept every 0.2 m or 2 degrees, in millimetres, in
tools/line_paths/<truck>.json, which make_trucks.py reads. The turning radii the drives show are
printed beside the kinematic ones (docs/guide-line-and-road-points.md lists them).

The recordings are committed inputs, like the levels' routes: the generated data is checked against
them by the test generated_data_fresh, and the content test GuideLine.* holds the drawn lines
against fresh drives, so a change of the physics that moves the lines fails there until this is rerun.

Usage: tools/record_line_paths.py [build folder]   (default: build/release, built first)
"""
import json
import math
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

TOOLS = Path(__file__).resolve().parent
ROOT = TOOLS.parent
sys.path.insert(0, str(TOOLS))
import make_trucks  # noqa: E402
import prediction_lines  # noqa: E402

KEEP_EVERY_M, KEEP_EVERY_DEG = 0.2, 2.0


def thin(path):
    """The poses every KEEP_EVERY_M of the axle's travel or KEEP_EVERY_DEG of yaw, and the last."""
    kept = [path[0]]
    for p in path[1:-1]:
        last = kept[-1]
        if math.dist(p[:2], last[:2]) >= KEEP_EVERY_M or abs(p[2] - last[2]) >= KEEP_EVERY_DEG:
            kept.append(p)
    kept.append(path[-1])
    return [[round(x, 3), round(z, 3), round(yaw, 2)] for x, z, yaw in kept]


def record(tool, desc):
    name = desc["name"]
    runs = prediction_lines.runs("trailer" in desc)
    request = {"truck": name, "runs": [{"head": line == "head", "steering": s, "hitch": h, "length": length}
                                       for line, s, h, length in runs]}
    with tempfile.TemporaryDirectory() as tmp:
        req, out = Path(tmp) / "request.json", Path(tmp) / "out.json"
        req.write_text(json.dumps(request))
        done = subprocess.run([str(tool), str(req), str(out)], capture_output=True, text=True)
        if done.returncode != 0:
            raise SystemExit(f"{tool} failed for {name}:\n{done.stderr}")
        answer = json.loads(out.read_text())["runs"]
    kept = []
    for (line, s, h, _), a in zip(runs, answer):
        kept.append({"line": line, "steering": s, "hitch": h, "start_hitch": round(a["start_hitch"], 2),
                     "mean_speed": round(a["mean_speed"], 2), "axle": [round(v, 3) for v in a["axle"]],
                     "path": thin(a["path"])})
    return name, kept


def write(name, runs):
    prediction_lines.RECORDINGS.mkdir(exist_ok=True)
    body = ",\n".join("  " + json.dumps(r, separators=(",", ":")) for r in runs)
    (prediction_lines.RECORDINGS / f"{name}.json").write_text(f'{{"truck": "{name}", "runs": [\n{body}\n]}}\n')


def circle_radius(points):
    """Least-squares circle through the points (x, z): its radius, metres."""
    n = len(points)
    mx, mz = sum(p[0] for p in points) / n, sum(p[1] for p in points) / n
    u = [(p[0] - mx, p[1] - mz) for p in points]
    suu = sum(a * a for a, _ in u)
    svv = sum(b * b for _, b in u)
    suv = sum(a * b for a, b in u)
    suuu = sum(a ** 3 for a, _ in u) + sum(a * b * b for a, b in u)
    svvv = sum(b ** 3 for _, b in u) + sum(a * a * b for a, b in u)
    det = suu * svv - suv * suv
    uc = (svv * suuu - suv * svvv) / (2 * det)
    vc = (suu * svvv - suv * suuu) / (2 * det)
    return math.sqrt(uc * uc + vc * vc + (suu + svv) / n)


def radii(desc, runs):
    """Per steered drive without a fold: the driven axle's measured radius, the bicycle model's
    wheelbase / tan(steer) and the inner front wheel's circle (that plus half the track)."""
    t = desc["tractor"]
    steer = next(z for _, z, role in t["axles"] if role == "steer")
    driven = [z for _, z, role in t["axles"] if role == "drive"]
    wheelbase = steer - sum(driven) / len(driven)
    half_track = t["width"] / 2 - 0.25
    rows = []
    for r in runs:
        if r["steering"] <= 0 or r["hitch"] != 0 or (r["line"] == "tail" and "trailer" in desc):
            continue
        steady = [p for p in r["path"] if math.dist(p[:2], r["path"][0][:2]) > 1.5]
        kinematic = wheelbase / math.tan(math.radians(r["steering"]))
        rows.append((r["line"], r["steering"], circle_radius(steady), kinematic, kinematic + half_track))
    return rows


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else ROOT / "build" / "release")
    built = subprocess.run(["cmake", "--build", str(build), "--target", "record_line_paths"], capture_output=True, text=True)
    if built.returncode != 0:
        raise SystemExit(f"building record_line_paths in {build} failed:\n{built.stdout}{built.stderr}")
    tool = build / "tests" / "content" / "record_line_paths"
    with ThreadPoolExecutor() as pool:
        recorded = list(pool.map(lambda d: record(tool, d), make_trucks.TRUCKS))
    for desc, (name, runs) in zip(make_trucks.TRUCKS, recorded):
        write(name, runs)
        for line, s, measured, kinematic, inner in radii(desc, runs):
            print(f"{name} {line} at {s} degrees: driven axle R = {measured:.2f} m; "
                  f"wheelbase / tan = {kinematic:.2f} m, inner front wheel's circle {inner:.2f} m")
    subprocess.run([sys.executable, str(TOOLS / "make_trucks.py")], check=True)


if __name__ == "__main__":
    main()
