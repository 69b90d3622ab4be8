"""The trucks' guide lines: for each truck a head line (ahead of the tractor, shown in drive) and a
tail line (behind the last part, shown in reverse), each 24 points whose shape the line's animator
blends from the steering angle and, behind a trailer, the hitch angle.

The shapes are where the line's origin really goes in the game: tools/record_line_paths.py drives
every truck in the game's own physics from rest at parking speed with the wheel held, at every grid
point of its lines, and keeps the path of the driven axle (the trailer's, for a trailer's tail
line) in tools/line_paths/<truck>.json. Here the line's origin rides rigidly along that path and
is sampled at equal distances. make_trucks.py places the lines; this file only computes them.
"""
import json
import math
from pathlib import Path

POINTS = 24
# Steering grids follow each gear's maximum steer angle (degrees); the hitch grid spans the reverse limit.
# The tail's steps are 5 degrees: a reversing trailer's path changes too fast with the steering and
# the fold for 10-degree steps, between which the blended line strayed up to 0.9 m from it.
HEAD_STEERING = [-40, -30, -20, -10, 0, 10, 20, 30, 40]
TAIL_STEERING = list(range(-30, 31, 5))
HITCH = list(range(-40, 41, 5))
HEAD_LENGTH, TAIL_LENGTH = 8.0, 10.0
RECORDINGS = Path(__file__).resolve().parent / "line_paths"
# How far past the line's end (metres) a recorded drive takes the line's origin.
RECORD_MARGIN = 0.5
# The lines sit this far out from the bumper and this high above the ground (metres).
GAP, HEIGHT = 0.3, 0.06
# Lime: it stands out on concrete, sand, snow and the blue finish marker alike; it fades towards its
# end, where the prediction is least sure.
WIDTH = 0.55
COLOR_NEAR, COLOR_FAR = [0.72, 1.0, 0.18, 0.95], [0.72, 1.0, 0.18, 0.55]


def r(x):
    return round(x, 3)


def resample(path, length):
    """POINTS points at equal distances along path (a list of (x, z)), from its start over length."""
    out, walked, k = [path[0]], 0.0, 0
    step = length / (POINTS - 1)
    target = step
    while len(out) < POINTS and k + 1 < len(path):
        a, b = path[k], path[k + 1]
        seg = math.dist(a, b)
        if walked + seg >= target and seg > 0:
            t = (target - walked) / seg
            out.append((a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t))
            target += step
            continue
        walked += seg
        k += 1
    while len(out) < POINTS:
        out.append(path[-1])
    return out


def load_recording(name):
    """The truck's recorded drives, by (line, steering, hitch)."""
    path = RECORDINGS / f"{name}.json"
    if not path.is_file():
        raise SystemExit(f"{path} is missing: run tools/record_line_paths.py")
    try:
        runs = json.loads(path.read_text())["runs"]
        return {(run["line"], run["steering"], run["hitch"]): run for run in runs}
    except (ValueError, KeyError, TypeError) as e:
        raise SystemExit(f"{path}: not a recording of drives ({e}): run tools/record_line_paths.py")


def recorded(recording, name, line, steering, hitch):
    run = recording.get((line, steering, hitch))
    if run is None:
        raise SystemExit(f"{RECORDINGS / (name + '.json')} has no {line} drive at steering {steering}, hitch {hitch}: "
                         "run tools/record_line_paths.py")
    return run


def origin_path(run, origin_z):
    """Where the line's origin (0, origin_z) of its part went: the part carries it rigidly along the
    recorded driven axle (its middle at "axle" in the part's frame, then each pose (x, z, yaw) in the
    frame the part started in)."""
    ax, az = run["axle"]
    u, v = -ax, origin_z - az
    out = []
    for x, z, yaw in run["path"]:
        y = math.radians(yaw)
        out.append((x + u * math.cos(y) + v * math.sin(y), z - u * math.sin(y) + v * math.cos(y)))
    return out


def to_line_frame(path, head):
    """Points of the line's own frame: x to the line's right, z along it (the line points backward
    for the tail, so both flip), relative to the path's start; as [x, y, z] with y 0."""
    x0, z0 = path[0]
    s = 1 if head else -1
    return [[r(s * (x - x0)), 0.0, r(s * (z - z0))] for x, z in path]


def shape(path, head, length, what):
    walked = sum(math.dist(a, b) for a, b in zip(path, path[1:]))
    if walked < length:
        raise SystemExit(f"{what}: the recorded drive takes the line's origin {walked:.2f} m of its {length} m: "
                         "run tools/record_line_paths.py")
    return to_line_frame(resample(path, length), head)


def line_object(name, parent_path, position, head, steering, hitch, poses, obj):
    """The line's scene object: renderer, points, animator (blend grid) and the line logic; parent_path
    is its parent's path in the template, which references start from."""
    path = f"{parent_path}/{name}"
    straight = poses[(len(hitch) // 2 if hitch else 0) * len(steering) + len(steering) // 2]
    points = {"$type": "ExecuteSetLine"}
    for i, p in enumerate(straight):
        points[f"line_{i + 1:02d}"] = p
    grid = {"component": "ExecuteSetLine", "fields": [f"line_{i + 1:02d}" for i in range(POINTS)],
            "x_parameter": "steering", "x_values": steering,
            "poses": [{"values": [v for p in pose for v in p]} for pose in poses]}
    if hitch:
        grid.update({"y_parameter": "angle", "y_values": hitch})
    return obj(name, position, [
        {"$type": "LineRenderer", "use_world_space": False, "face_transform_z": True, "start_width": WIDTH,
         "end_width": WIDTH * 0.7, "start_color": COLOR_NEAR, "end_color": COLOR_FAR,
         "material": {"color": [1, 1, 1, 1], "unlit": True}},
        points,
        {"$type": "Animator", "parameters": [{"name": "steering", "type": "float"}, {"name": "angle", "type": "float"}],
         "blend_grids": [grid]},
        {"$type": "PredictionLineLogic", "is_head": head,
         "lineRenderer": {"ref": path, "component": "LineRenderer"},
         "executeSetLine": {"ref": path, "component": "ExecuteSetLine"},
         "animator": {"ref": path, "component": "Animator"}},
    ])


def runs(has_trailer):
    """The drives a truck's lines are made from, as (line, steering, hitch, length): every grid point of
    each line, driven until the origin is a little past the line's end."""
    out = [("head", st, 0, HEAD_LENGTH + RECORD_MARGIN) for st in HEAD_STEERING]
    out += [("tail", st, h, TAIL_LENGTH + RECORD_MARGIN) for h in (HITCH if has_trailer else [0]) for st in TAIL_STEERING]
    return out


def head_line(name, front_z, obj, parent_path):
    recording = load_recording(name)
    origin = front_z + GAP
    poses = [shape(origin_path(recorded(recording, name, "head", s, 0), origin), True, HEAD_LENGTH, f"{name} head {s}")
             for s in HEAD_STEERING]
    return line_object("prediction_line_head", parent_path, (0, HEIGHT, origin), True, HEAD_STEERING, None, poses, obj)


def tail_line(name, has_trailer, rear_z, obj, parent_path):
    """rear_z: the back of the last part, in that part's frame (the tractor's, or the trailer's)."""
    recording = load_recording(name)
    origin = rear_z - GAP
    hitch = HITCH if has_trailer else [0]
    poses = [shape(origin_path(recorded(recording, name, "tail", s, h), origin), False, TAIL_LENGTH,
                   f"{name} tail {s}, {h}")
             for h in hitch for s in TAIL_STEERING]
    return line_object("prediction_line_tail", parent_path, (0, HEIGHT, origin), False, TAIL_STEERING,
                       HITCH if has_trailer else None, poses, obj)
