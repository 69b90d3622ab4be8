"""The trucks' guide lines: for each truck a head line (ahead of the tractor, shown in drive) and a
tail line (behind the last part, shown in reverse), each 24 points whose shape the line's animator
blends from the steering angle and, behind a trailer, the hitch angle.

The shapes are where the line's origin actually goes: a kinematic model of the truck (the tractor
as a bicycle about its driven axles, the trailer towed from the fifth wheel about its own axles,
the hitch held within the reverse limit) is driven with the steering held, and the origin's path
is sampled at equal distances. make_trucks.py places the lines; this file only computes them.
"""
import math

POINTS = 24
# Steering grids follow each gear's maximum steer angle (degrees); the hitch grid spans the reverse limit.
HEAD_STEERING = [-40, -30, -20, -10, 0, 10, 20, 30, 40]
TAIL_STEERING = [-30, -20, -10, 0, 10, 20, 30]
HITCH = [-40, -30, -20, -10, 0, 10, 20, 30, 40]
HITCH_LIMIT = 40.0
HEAD_LENGTH, TAIL_LENGTH = 8.0, 10.0
# The lines sit this far out from the bumper and this high above the ground (metres).
GAP, HEIGHT = 0.3, 0.06
# Lime: it stands out on concrete, sand, snow and the blue finish marker alike; it fades towards its
# end, where the prediction is least sure.
WIDTH = 0.55
COLOR_NEAR, COLOR_FAR = [0.72, 1.0, 0.18, 0.95], [0.72, 1.0, 0.18, 0.55]


def r(x):
    return round(x, 3)


def fwd(yaw):
    return (math.sin(yaw), math.cos(yaw))


def right(yaw):
    return (math.cos(yaw), -math.sin(yaw))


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


def driven_middle(axles):
    zs = [z for _, z, role in axles if role == "drive"]
    return sum(zs) / len(zs)


def steer_z(axles):
    return next(z for _, z, role in axles if role == "steer")


def tractor_path(t, steering_deg, origin_z, direction, length):
    """Path of the tractor point (0, origin_z) with the steering held, in the tractor's start frame."""
    rear = driven_middle(t["axles"])
    wheelbase = steer_z(t["axles"]) - rear
    x, z, yaw = 0.0, rear, 0.0
    ds = 0.02
    path = []
    tan = math.tan(math.radians(steering_deg))
    for _ in range(int(length * 1.6 / ds) + 2):
        f = fwd(yaw)
        path.append((x + f[0] * (origin_z - rear), z + f[1] * (origin_z - rear)))
        x += direction * f[0] * ds
        z += direction * f[1] * ds
        yaw += direction * tan / wheelbase * ds
    return path


def trailer_reverse_path(t, tr, steering_deg, hitch_deg, origin_z, length):
    """Path of the trailer point (0, origin_z) reversing with the steering held, from a hitch angle
    (tractor yaw minus trailer yaw, clockwise positive), in the trailer's start frame."""
    rear = driven_middle(t["axles"])
    wheelbase = steer_z(t["axles"]) - rear
    fifth = t["fifth_wheel"][0]
    c = fifth - rear
    zk = tr["king_pin"]
    axle_mid = sum(z for _, z, _ in tr["axles"]) / len(tr["axles"])
    towed = zk - axle_mid
    # Trailer frame: its axles' middle at (0, axle_mid), yaw 0; the hitch at (0, zk).
    yaw2, yaw1 = 0.0, math.radians(hitch_deg)
    hx, hz = 0.0, zk
    p1 = (hx - fwd(yaw1)[0] * c, hz - fwd(yaw1)[1] * c)
    p2 = (0.0, axle_mid)
    tan = math.tan(math.radians(steering_deg))
    ds = 0.01
    limit = math.radians(HITCH_LIMIT)
    path = []
    for _ in range(int(length * 1.8 / ds) + 2):
        f2 = fwd(yaw2)
        back = origin_z - axle_mid
        path.append((p2[0] + f2[0] * back, p2[1] + f2[1] * back))
        f1 = fwd(yaw1)
        # Reversing: the driven axles go back along the tractor's heading.
        p1 = (p1[0] - f1[0] * ds, p1[1] - f1[1] * ds)
        yaw1 -= tan / wheelbase * ds
        f1 = fwd(yaw1)
        h_new = (p1[0] + f1[0] * c, p1[1] + f1[1] * c)
        vh = (h_new[0] - hx, h_new[1] - hz)
        hx, hz = h_new
        r2 = right(yaw2)
        along = vh[0] * f2[0] + vh[1] * f2[1]
        yaw2 += (vh[0] * r2[0] + vh[1] * r2[1]) / towed
        # The joint's limit turns the trailer with the tractor once the hitch is folded that far.
        yaw2 = min(max(yaw2, yaw1 - limit), yaw1 + limit)
        f2 = fwd(yaw2)
        p2 = (hx - f2[0] * towed, hz - f2[1] * towed)
        del along
    return path


def to_line_frame(path, head):
    """Points of the line's own frame: x to the line's right, z along it (the line points backward
    for the tail, so both flip), relative to the path's start; as [x, y, z] with y 0."""
    x0, z0 = path[0]
    s = 1 if head else -1
    return [[r(s * (x - x0)), 0.0, r(s * (z - z0))] for x, z in path]


def shape(path, head, length):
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


def head_line(t, front_z, obj, parent_path):
    origin = front_z + GAP
    poses = [shape(tractor_path(t, s, origin, 1, HEAD_LENGTH), True, HEAD_LENGTH) for s in HEAD_STEERING]
    return line_object("prediction_line_head", parent_path, (0, HEIGHT, origin), True, HEAD_STEERING, None, poses, obj)


def tail_line(t, tr, rear_z, obj, parent_path):
    """rear_z: the back of the last part, in that part's frame (the tractor's, or the trailer's)."""
    origin = rear_z - GAP
    if tr is None:
        poses = [shape(tractor_path(t, s, origin, -1, TAIL_LENGTH), False, TAIL_LENGTH) for s in TAIL_STEERING]
        return line_object("prediction_line_tail", parent_path, (0, HEIGHT, origin), False, TAIL_STEERING, None, poses, obj)
    poses = [shape(trailer_reverse_path(t, tr, s, h, origin, TAIL_LENGTH), False, TAIL_LENGTH)
             for h in HITCH for s in TAIL_STEERING]
    return line_object("prediction_line_tail", parent_path, (0, HEIGHT, origin), False, TAIL_STEERING, HITCH, poses, obj)
