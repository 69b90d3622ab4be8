#!/usr/bin/env python3
"""Writes the truck templates under data/trucks/ from a short description per truck: for each truck
its template (parts, colliders, axles and wheels, visuals drawn by the models tools/make_models.py
builds from these same descriptions, effects, camera rig, named points), its "truck_info" tuning and
its skins (materials); and for the vehicle mall, the looks on
offer (skins/<vehicle>_<suffix>.json for the cab, <vehicle>_<suffix>_box.json for the cargo box,
where the vehicle is the truck's name without "truck_"), the mall's material list and the per-vehicle
showroom module (the truck's art without its physics); and for the victory panel, a side picture of
each vehicle in every look the unlock table can name with it, and its dark silhouette
(art/ui/victory_panel/<vehicle>_<suffix>.svg, <vehicle>_black.svg; tools/make_panel_sprites.sh
rasterises them).

Every part's origin sits on the ground under the part's middle, at its ride height: the wheel
colliders are placed so that the suspension, at the drive gear's settings, holds each axle's static
load exactly there, and a hinged trailer's king pin meets the tractor's fifth wheel. So a truck
dropped on flat ground at y = 0 starts at rest.

Usage: tools/make_trucks.py [data folder]
"""
import json
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
import prediction_lines  # noqa: E402

data = Path(__file__).resolve().parent.parent / "data"
G = 9.81

LAYER_TRUCK, LAYER_TRAILER, LAYER_WHEEL = 1, 2, 3

# Heights of a tractor's frame top (the cab's and a van box's floor) and of a trailer box's floor.
FRAME_TOP, TRAILER_FLOOR = 1.05, 1.35
TYRE_WIDTH = 0.4
# The exhaust stacks: their tops stand this far over the cab's roof, and they are this tall.
STACK_ABOVE_CAB, STACK_HEIGHT = 1.1, 1.6

# The reverse straightening's weight with the wheel centred (docs/trucks.md, "Reversing a trailer"):
# without it a trailer reversed with the wheel straight folds to the coupling's limit in seconds.
STRAIGHTENING_AT_CENTRE = 0.4

# Suspension at the drive gear (the values every "truck_info" entry below keeps from the defaults).
TRAVEL, TARGET, SPRING, DAMPER = 0.3, 0.5, 200000.0, 1000.0

# One entry per truck. Lengths in metres, masses in kilograms; axle z is along the part, +Z ahead.
# An axle's role: "steer" (drive gear steering), "drive" (driven in both gears), "trail" (a trailer
# axle: driven in reverse only, so it brakes and leads the truck back, and rolls free in drive).
TRUCKS = [
    {
        "name": "truck_van",
        "skins": [("red", [0.80, 0.12, 0.10]), ("white", [0.92, 0.92, 0.90])],
        "box_skins": [("cream", [0.93, 0.88, 0.74]), ("blue", [0.16, 0.32, 0.70])],
        # Mall looks: (suffix, cab colour, box colour).
        "looks": [("white", [0.92, 0.92, 0.90], [0.16, 0.32, 0.70]), ("green", [0.16, 0.58, 0.30], [0.94, 0.94, 0.90]),
                  ("purple", [0.48, 0.20, 0.68], [0.96, 0.78, 0.12])],
        "tractor": {
            "mass": 3500, "length": 6.4, "width": 2.2, "radius": 0.45, "com": [0, 0.7, -0.4],
            "axles": [("axle_front", 2.1, "steer"), ("axle_rear", -1.7, "drive")],
            "cab": {"length": 1.9, "height": 1.7}, "box": {"length": 4.3, "height": 2.4},
        },
        "tuning": {"max_front_motor_torque": 1500, "max_back_motor_torque": 1000,
                   "max_front_speed": 7.0, "max_back_speed": 4.5},
    },
    {
        "name": "truck_semi",
        "skins": [("blue", [0.12, 0.30, 0.75]), ("orange", [0.95, 0.50, 0.10])],
        "box_skins": [("silver", [0.78, 0.80, 0.82]), ("green", [0.20, 0.55, 0.30])],
        "looks": [("red", [0.82, 0.12, 0.10], [0.92, 0.92, 0.90]), ("teal", [0.05, 0.55, 0.58], [0.95, 0.62, 0.12])],
        "tractor": {
            "mass": 4000, "length": 5.6, "width": 2.4, "radius": 0.5, "com": [0, 0.7, 0.6],
            "axles": [("axle_front", 1.8, "steer"), ("axle_rear", -1.6, "drive")],
            "cab": {"length": 2.0, "height": 1.9}, "fifth_wheel": [-1.3, 1.25],
        },
        "trailer": {
            "mass": 3000, "length": 8.5, "width": 2.4, "radius": 0.5, "com": [0, 1.3, 0.0],
            "axles": [("axle_front", -2.4, "trail"), ("axle_rear", -3.6, "trail")],
            "king_pin": 3.4, "height": 2.6,
        },
        "tuning": {"max_front_motor_torque": 2500, "max_back_motor_torque": 1200,
                   "max_front_speed": 6.5, "max_back_speed": 4.0},
        "trailer_tuning": {"max_back_motor_torque": 600, "max_front_speed": 6.5, "max_back_speed": 4.0},
    },
    {
        "name": "truck_long",
        "skins": [("yellow", [0.95, 0.78, 0.10]), ("black", [0.15, 0.15, 0.17])],
        "box_skins": [("white", [0.90, 0.90, 0.88]), ("red", [0.70, 0.12, 0.12])],
        "looks": [("blue", [0.12, 0.32, 0.80], [0.90, 0.90, 0.88]), ("green", [0.15, 0.50, 0.25], [0.95, 0.78, 0.10])],
        "tractor": {
            "mass": 5000, "length": 6.6, "width": 2.5, "radius": 0.5, "com": [0, 0.7, 0.8],
            "axles": [("axle_front", 2.2, "steer"), ("axle_middle", -1.0, "drive"), ("axle_rear", -2.3, "drive")],
            "cab": {"length": 2.1, "height": 2.0}, "fifth_wheel": [-1.5, 1.25],
        },
        "trailer": {
            "mass": 4000, "length": 11.0, "width": 2.5, "radius": 0.5, "com": [0, 1.3, 0.0],
            "axles": [("axle_front", -3.0, "trail"), ("axle_middle", -4.2, "trail"), ("axle_rear", -5.4, "trail")],
            "king_pin": 4.6, "height": 2.7,
        },
        "tuning": {"max_front_motor_torque": 2200, "max_back_motor_torque": 1100,
                   "max_front_speed": 6.0, "max_back_speed": 4.0},
        "trailer_tuning": {"max_back_motor_torque": 500, "max_front_speed": 6.0, "max_back_speed": 4.0},
    },
]

DARK = [0.12, 0.12, 0.13]
CHROME = [0.65, 0.66, 0.68]
LIGHT_WHITE = [0.98, 0.96, 0.85]


# The drawn parts are models that tools/make_models.py builds from these same descriptions; each is
# centred on its collider box (a wheel on its hub), and its "skin" parts take the renderer's colour.
def vehicle_of(desc):
    return desc["name"].removeprefix("truck_")


def cab_model(desc):
    return f"models/{vehicle_of(desc)}_cab.glb"


def box_model(desc):
    """The cargo box: the van's own, or the trailer's."""
    return f"models/{vehicle_of(desc)}_box.glb"


def wheel_model(radius):
    return f"models/wheel_{round(radius * 100)}.glb"


def r(x):
    return round(x, 4)


def obj(name, position=(0, 0, 0), components=None, children=None, **extra):
    o = {"name": name, "position": [r(v) for v in position]}
    o.update(extra)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def model(name, position, key, color=None):
    comp = {"$type": "MeshRenderer", "model": key}
    if color:
        comp["materials"] = [{"color": color + [1]}]
    return obj(name, position, [comp])


def mesh(name, position, scale, color, mesh_name="box", rotation=None, unlit=False, shadows=True):
    m = {"color": color + [1]}
    if unlit:
        m["unlit"] = True
    comp = {"$type": "MeshRenderer", "mesh": mesh_name, "materials": [m]}
    if not shadows:
        comp["cast_shadows"] = False
    o = obj(name, position, [comp], scale=[r(v) for v in scale])
    if rotation:
        o["rotation"] = rotation
    return o


def axle_loads(part, extra_load=None):
    """Static load (newtons) per axle: the part's weight at its centre of mass plus an extra vertical
    load (newtons at z), shared between the front group and the rear group of axles by levers."""
    axles = part["axles"]
    loads = [(part["mass"] * G, part["com"][2])]
    if extra_load:
        loads.append(extra_load)
    if len(axles) == 1:
        return [sum(f for f, _ in loads)]
    # Groups: the front axle alone and the rest as a tandem (a trailer's axles are all one tandem,
    # carried together with the king pin as the other support).
    if part.get("king_pin") is not None:
        zs = [a[1] for a in axles]
        zt = sum(zs) / len(zs)
        zk = part["king_pin"]
        total = sum(f for f, _ in loads)
        moment = sum(f * (zk - z) for f, z in loads)
        tandem = moment / (zk - zt)
        return [tandem / len(axles)] * len(axles)
    zf = axles[0][1]
    rest = [a[1] for a in axles[1:]]
    zt = sum(rest) / len(rest)
    total = sum(f for f, _ in loads)
    moment_about_rear = sum(f * (z - zt) for f, z in loads)
    front = moment_about_rear / (zf - zt)
    return [front] + [(total - front) / len(rest)] * len(rest)


def king_pin_load(trailer):
    """The share of the trailer's weight (newtons) its king pin puts on the tractor."""
    zs = [a[1] for a in trailer["axles"]]
    zt = sum(zs) / len(zs)
    zk = trailer["king_pin"]
    w = trailer["mass"] * G
    return w * (trailer["com"][2] - zt) / (zk - zt)


def wheel_top(radius, load_per_wheel):
    compression = TARGET * TRAVEL + load_per_wheel / SPRING
    if compression > TRAVEL:
        raise SystemExit(f"a wheel load of {load_per_wheel:.0f} N bottoms the suspension out")
    return radius + TRAVEL - compression


def axles(part, loads, layer):
    """The "collider" axles (wheel colliders) and the "arts/wheels" axles (visuals)."""
    rad, half = part["radius"], part["width"] / 2 - 0.25
    colliders, visuals = [], []
    for (name, z, _), load in zip(part["axles"], loads):
        top = wheel_top(rad, load / 2)
        wheels, arts = [], []
        for side, x in (("_l", -half), ("_r", half)):
            wheels.append(obj(name + side, (x, top, 0), [{
                "$type": "WheelCollider", "radius": rad, "mass": 40, "suspension_distance": TRAVEL,
                "suspension_spring": {"spring": SPRING, "damper": DAMPER, "target_position": TARGET},
                # A truck tyre keeps more grip when it slides than the collider's default (0.5).
                "forward_friction": {"extremum_slip": 0.4, "extremum_value": 1.0, "asymptote_slip": 0.8,
                                     "asymptote_value": 0.8, "stiffness": 1.0},
                "wheel_damping_rate": 1.0}], layer=LAYER_WHEEL))
            # The visual sits where the collider's wheel rests; the wheel model's axle runs along X.
            arts.append(obj(name + side, (x, rad, z), children=[model("tyre", (0, 0, 0), wheel_model(rad))]))
        colliders.append(obj(name, (0, 0, z), children=wheels, layer=layer))
        visuals.append(obj(name, (0, 0, 0), children=arts))
    return colliders, visuals


def corners(part):
    hl, hw = part["length"] / 2, part["width"] / 2
    front, back = hl + part.get("front_extra", 0), -hl + part.get("back_extra", 0)
    return obj("point", children=[
        obj("front_r", (hw, 0.3, front)), obj("front_l", (-hw, 0.3, front)),
        obj("back_r", (hw, 0.3, back)), obj("back_l", (-hw, 0.3, back)),
    ])


def particles(name, position, color, rate, *, play=True, emission=True, rotation=None, active=None, **fields):
    comp = {"$type": "ParticleSystem", "play_on_awake": play, "emission_enabled": emission, "rate_over_time": rate,
            "start_color": color, "end_color": color[:3] + [0], "material": {"color": [1, 1, 1, 1], "unlit": True}}
    comp.update(fields)
    # "active" belongs to the object: the effect's object starts inactive and is activated where it plays.
    o = obj(name, position, [comp]) if active is None else obj(name, position, [comp], active=active)
    if rotation:
        o["rotation"] = rotation
    return o


def smoke(name, position, color, emission):
    # Exhaust rises from the stack and goes along with the truck (the emitter's space): left behind in
    # the world, a driving truck's smoke streamed back over its own box and read as dirt on it.
    return particles(name, position, color, 14, emission=emission, rotation=[-90, 0, 0], start_lifetime=1.2,
                     start_speed=1.2, start_size=0.3, end_size_factor=3.0, shape_angle=12.0, max_particles=60,
                     simulation_space=1)


def light(name, position, color, forward):
    # A reverse light is a glow of short-lived particles; the lamp itself is a small unlit box.
    return particles(name, position, color + [0.9], 30, play=False, rotation=[0, 0 if forward else 180, 0],
                     start_lifetime=0.25, start_speed=0.3, start_size=0.35, shape_angle=5.0, max_particles=20,
                     looping=True, blend=1)


def tractor_part(desc, t, cab_skin, box_skin, has_trailer):
    hl, hw = t["length"] / 2, t["width"] / 2
    cab_len, cab_h = t["cab"]["length"], t["cab"]["height"]
    frame_top = FRAME_TOP
    extra = (king_pin_load(t["trailer_ref"]), t["fifth_wheel"][0]) if has_trailer else None
    loads = axle_loads(t, extra)
    axle_colliders, axle_visuals = axles(t, loads, LAYER_TRUCK)
    cab_z = hl - cab_len / 2
    shapes = [
        obj("chassis", (0, 0.85, 0), [{"$type": "BoxCollider", "size": [r(t["width"] - 0.2), 0.4, r(t["length"])]}]),
        obj("cab", (0, frame_top + cab_h / 2, cab_z), [{"$type": "BoxCollider", "size": [r(t["width"]), r(cab_h), r(cab_len)]}]),
    ]
    arts = [
        obj("wheels", children=axle_visuals),
        mesh("chassis", (0, 0.85, 0), (t["width"] - 0.2, 0.4, t["length"]), DARK),
        model("cab", (0, frame_top + cab_h / 2, cab_z), cab_model(desc), cab_skin),
    ]
    # The exhaust stacks stand behind the cab; a van's box stands right behind its cab, so there they
    # stand at the cab's rear corners, outside the body, and smoke away beside the box, not over it.
    stack_x, stack_z = (hw + 0.1, cab_z - cab_len / 2 + 0.25) if "box" in t else (hw - 0.15, cab_z - cab_len / 2 - 0.12)
    stack_top = frame_top + cab_h + STACK_ABOVE_CAB
    for side, x in (("l", -stack_x), ("r", stack_x)):
        arts.append(mesh("stack_" + side, (x, stack_top - STACK_HEIGHT / 2, stack_z), (0.16, STACK_HEIGHT, 0.16), CHROME, "cylinder"))
    if "box" in t:  # a van: the cargo box is part of the tractor
        box_len, box_h = t["box"]["length"], t["box"]["height"]
        box_z = hl - cab_len - box_len / 2 - 0.1
        shapes.append(obj("box", (0, frame_top + box_h / 2, box_z), [{"$type": "BoxCollider", "size": [r(t["width"]), r(box_h), r(box_len)]}]))
        arts.append(model("box", (0, frame_top + box_h / 2, box_z), box_model(desc), box_skin))
        rear_z = box_z - box_len / 2
    else:
        fz, fy = t["fifth_wheel"]
        arts.append(mesh("fifth_wheel", (0, fy - 0.08, fz), (1.2, 0.12, 1.2), DARK, "cylinder"))
        rear_z = -hl
    # The smoke comes out of the stacks' tops.
    effects = [
        smoke("left_chimney", (-stack_x, stack_top, stack_z), [0.22, 0.22, 0.23, 0.65], True),
        smoke("right_chimney", (stack_x, stack_top, stack_z), [0.22, 0.22, 0.23, 0.65], True),
        smoke("left_white_chimney", (-stack_x, stack_top, stack_z), [0.95, 0.95, 0.95, 0.6], False),
        smoke("right_white_chimney", (stack_x, stack_top, stack_z), [0.95, 0.95, 0.95, 0.6], False),
        light("fornt_left_trail_light", (-hw + 0.25, 0.95, hl + 0.12), LIGHT_WHITE, True),
        light("fornt_right_trail_light", (hw - 0.25, 0.95, hl + 0.12), LIGHT_WHITE, True),
    ]
    rear_axle_z = t["axles"][-1][1]
    trails = [
        obj(n, (x, 0.03, rear_axle_z), [{"$type": "TrailRenderer", "time": 6.0, "start_width": 0.35, "end_width": 0.35,
                                          "start_color": [0.1, 0.1, 0.1, 0.6], "end_color": [0.1, 0.1, 0.1, 0],
                                          "min_vertex_distance": 0.3, "material": {"color": [1, 1, 1, 1], "unlit": True}}])
        for n, x in (("left_wheeltrail", -hw + 0.25), ("right_wheeltrail", hw - 0.25))
    ]
    part = {"axle_colliders": axle_colliders, "shapes": shapes, "arts": arts, "effects": effects + trails, "rear_z": rear_z,
            "front_z": hl}
    return part


def trailer_part(desc, tr, box_skin):
    zk = tr["king_pin"]
    front, back = zk + 0.6, zk + 0.6 - tr["length"]
    mid = (front + back) / 2
    floor = TRAILER_FLOOR
    loads = axle_loads(tr)
    axle_colliders, axle_visuals = axles(tr, loads, LAYER_TRAILER)
    shapes = [obj("box", (0, floor + tr["height"] / 2, mid), [{"$type": "BoxCollider", "size": [r(tr["width"]), r(tr["height"]), r(tr["length"])]}]),
              obj("bogie", (0, 0.95, tr["axles"][0][1] - 0.6), [{"$type": "BoxCollider", "size": [r(tr["width"] - 0.4), 0.3, 3.0]}])]
    arts = [
        obj("wheels", children=axle_visuals),
        model("box", (0, floor + tr["height"] / 2, mid), box_model(desc), box_skin),
        mesh("frame", (0, 1.2, mid), (tr["width"] - 0.5, 0.3, tr["length"] - 0.2), DARK),
    ]
    return {"axle_colliders": axle_colliders, "shapes": shapes, "arts": arts, "front": front, "back": back, "mid": mid}


def look_rotation(eye, target):
    """Euler angles (degrees, Z-X-Y) that turn +Z from eye towards target, with no roll."""
    dx, dy, dz = (target[i] - eye[i] for i in range(3))
    yaw = math.degrees(math.atan2(dx, dz))
    pitch = math.degrees(math.atan2(-dy, math.hypot(dx, dz)))
    return [r(pitch), r(yaw), 0]


SHOWS = ["default"]


def timeline_group(t, tr):
    """The show styles: one receiver per style, inactive until the level chooses it. The feature
    camera of the opening rides rigidly beside the tractor's front and looks at the truck."""
    feature_offset = [10.0, 3.5, 14.0] if tr else [8.0, 3.2, 13.0]
    tractor, car_point = {"ref": "root_truck/truck"}, {"ref": "root_truck/truck/car_point"}
    recivers = []
    for style in SHOWS:
        base = f"timeline_group/timeline_{style}"
        recivers.append(obj(f"timeline_{style}", components=[
            {"$type": "TimelineReciver",
             "strat_timeline_director": {"ref": base + "/opening", "component": "SequencePlayer"},
             "end_timeline_director": {"ref": base + "/ending", "component": "SequencePlayer"},
             "camera_feature": {"ref": base + "/cm_feature", "component": "VirtualCamera"}},
            {"$type": "TimeLineTruckStraightenTheSteeringWheel"},
        ], children=[
            obj("opening", components=[
                {"$type": "SequencePlayer", "sequence": f"shows/opening_{style}.json"},
                {"$type": "SignalReceiver", "reactions": [{"signal": "LevelReady", "reaction": {"calls": [
                    {"target": {"ref": base}, "component": "TimelineReciver", "method": "LevelReady"}]}}]}]),
            obj("ending", components=[{"$type": "SequencePlayer", "sequence": f"shows/ending_{style}.json",
                                       "wrap_mode": 1}]),
            obj("cm_feature", feature_offset, [
                {"$type": "CameraFollow", "follow_offset": feature_offset, "x_damping": 0, "y_damping": 0,
                 "z_damping": 0, "yaw_damping": 0},
                {"$type": "CameraAim", "screen_x": 0.5, "screen_y": 0.55},
                {"$type": "VirtualCamera", "priority": 0, "follow": tractor, "look_at": car_point, "field_of_view": 55}]),
        ], active=False))
    return obj("timeline_group", components=[
        {"$type": "DockrunTimeLineGroup", "timelineRecivers": [
            {"ref": f"timeline_group/timeline_{style}", "component": "TimelineReciver"} for style in SHOWS]}],
        children=recivers)


def write_truck(desc):
    name = desc["name"]
    t = dict(desc["tractor"])
    tr = desc.get("trailer")
    if tr:
        t["trailer_ref"] = tr
    cab_skin, box_skin = desc["skins"][0][1], desc["box_skins"][0][1]
    tp = tractor_part(desc, t, cab_skin, box_skin, bool(tr))
    tractor_children = [obj("collider", children=tp["shapes"] + tp["axle_colliders"]), obj("arts", children=tp["arts"])]
    # Each part's body object hears the touches of all its colliders, so the part carries the classifier.
    tractor_comps = [{"$type": "Rigidbody", "mass": t["mass"], "center_of_mass": t["com"], "angular_drag": 0.5, "drag": 0.02},
                     {"$type": "TruckCollisibleComponent"}]
    points = [("truck", "root_truck/truck")]
    last_part, last_rear = "root_truck/truck", tp["rear_z"]
    trailer_obj = None
    truck_info = [dict({"name": "truck", "front_motor": [], "front_steering": [], "back_motor": [], "back_steering": []}, **desc["tuning"])]
    for axle_name, _, role in t["axles"]:
        if role == "steer":
            truck_info[0]["front_steering"].append(axle_name)
            truck_info[0]["back_steering"].append(axle_name)
        if role == "drive":
            truck_info[0]["front_motor"].append(axle_name)
            truck_info[0]["back_motor"].append(axle_name)
    if tr:
        fz, fy = t["fifth_wheel"]
        # The trailer's origin is placed so its king pin (trailer z = king_pin) is over the fifth wheel.
        trailer_z = fz - tr["king_pin"]
        tl = trailer_part(desc, tr, box_skin)
        tractor_comps.append({"$type": "HingeJoint", "connected_body": {"ref": "root_truck/trailer", "component": "Rigidbody"},
                              "anchor": [0, fy, fz], "axis": [0, 1, 0], "use_limits": True,
                              "limits": {"min": -90, "max": 90}, "use_spring": False, "use_motor": False})
        trailer_corners = {"length": tl["front"] - tl["back"], "width": tr["width"]}
        trailer_point = corners(trailer_corners)
        for c in trailer_point["children"]:
            c["position"][2] = r(c["position"][2] + tl["mid"])
        trailer_obj = obj("trailer", (0, 0, trailer_z), [{"$type": "Rigidbody", "mass": tr["mass"], "center_of_mass": tr["com"],
                                                          "angular_drag": 0.5, "drag": 0.02},
                                                         {"$type": "TruckCollisibleComponent"}],
                          [obj("collider", children=tl["shapes"] + tl["axle_colliders"]), obj("arts", children=tl["arts"]), trailer_point],
                          layer=LAYER_TRAILER)
        points.append(("trailer", "root_truck/trailer"))
        last_part, last_rear = "root_truck/trailer", tl["back"]
        truck_info.append(dict({"name": "trailer", "front_motor": [], "front_steering": [],
                                "back_motor": [a[0] for a in tr["axles"]], "back_steering": []}, **desc["trailer_tuning"]))
        truck_info.append({"name": "hinge_joint", "target_velocity": 30, "force": 5000, "front_rotate_limit": 90,
                           "back_rotate_limit": 40, "anchor_position": {"x": 0, "y": fy, "z": tr["king_pin"]}})
    hw = t["width"] / 2
    rear_lights = [light("back_left_trail_light", (-hw + 0.2, 1.0, last_rear - 0.1), LIGHT_WHITE, False),
                   light("back_right_trail_light", (hw - 0.2, 1.0, last_rear - 0.1), LIGHT_WHITE, False)]
    # High and steep: on a portrait screen the level's width is the narrow way, so the truck and its
    # bay stay in view through turns and U-turns (levels set the camera's yaw, follow_rotate_y).
    # Farther back the longer the truck, and a wide lens: the whole truck stays inside the middle
    # 80 % of a 9:16 screen, clear of the wheel and the top bar, as it turns (docs/rendering.md).
    follow_offset = {"truck_van": [0.0, 28.0, -20.0], "truck_semi": [0.0, 36.0, -25.0], "truck_long": [0.0, 44.0, -31.0]}[name]
    ending_offset = [3.0, 18.0, -18.0] if tr else [2.0, 13.0, -12.0]
    # The ending shot's camera turns with this pivot on the tractor: a slow orbit about the truck.
    rotate_pivot = obj("rotate_pivot", (0, 0, 0), children=[
        obj("cm_end", ending_offset, [{"$type": "VirtualCamera", "priority": 0, "field_of_view": 50}],
            rotation=look_rotation(ending_offset, [0, 1.0, 0]))])
    # The guide lines: ahead of the tractor, and behind the last part.
    head_line = prediction_lines.head_line(name, t["length"] / 2, obj, "root_truck/truck")
    tail_line = prediction_lines.tail_line(name, bool(tr), last_rear, obj, last_part)
    tractor_obj = obj("truck", (0, 0, 0), tractor_comps,
                      tractor_children + [corners(t), obj("effects", children=tp["effects"]),
                                          obj("car_point", (0, 1.0, 0)), obj("follow_to_follow", (0, 1.0, 0)),
                                          rotate_pivot, head_line]
                      + ([] if tr else [obj("rear_lights", children=rear_lights), tail_line]),
                      layer=LAYER_TRUCK)
    root_truck_children = [tractor_obj]
    if trailer_obj:
        trailer_obj["children"].append(obj("rear_lights", children=rear_lights))
        trailer_obj["children"].append(tail_line)
        root_truck_children.append(trailer_obj)
    rear_lights_path = last_part + "/rear_lights/"
    eff = "root_truck/truck/effects/"
    named = points + [
        ("camera_01", "camera_01"), ("follow_to", "follow_to"), ("follow_to_follow", "root_truck/truck/follow_to_follow"),
        ("look_at", "look_at"), ("car_point", "root_truck/truck/car_point"), ("root_truck", "root_truck"),
        ("timeline_group", "timeline_group"), ("van_skin", "root_truck/truck/arts/cab"),
        ("van_skin_box", ("root_truck/trailer/arts/box" if tr else "root_truck/truck/arts/box")),
        ("left_chimney", eff + "left_chimney"), ("right_chimney", eff + "right_chimney"),
        ("left_white_chimney", eff + "left_white_chimney"), ("right_white_chimney", eff + "right_white_chimney"),
        ("back_left_trail_light", rear_lights_path + "back_left_trail_light"),
        ("back_right_trail_light", rear_lights_path + "back_right_trail_light"),
        ("fornt_right_trail_light", eff + "fornt_right_trail_light"), ("fornt_left_trail_light", eff + "fornt_left_trail_light"),
        ("left_wheeltrail", eff + "left_wheeltrail"), ("right_wheeltrail", eff + "right_wheeltrail"),
        ("hit_vfx", "hit_vfx"),
        ("cm_end", "root_truck/truck/rotate_pivot/cm_end"), ("rotate_pivot", "root_truck/truck/rotate_pivot"),
    ]
    skins = [(f"skin_{i + 1:02d}", f"trucks/skins/{name}_{s}.json") for i, (s, _) in enumerate(desc["skins"])]
    skins += [(f"box_skin_{i + 1:02d}", f"trucks/skins/{name}_box_{s}.json") for i, (s, _) in enumerate(desc["box_skins"])]
    common = {
        "$type": "CommonInfo",
        "points": [{"point_name": n, "point": {"ref": p}} for n, p in named],
        "strings": [{"string_name": n, "string_value": k} for n, k in skins],
        # Weight of the reverse straightening by steering input: STRAIGHTENING_AT_CENTRE with the
        # wheel centred, rising as the square of the input to full at full lock.
        "curves": [{"curve_name": "steering_curve", "curve": {"keys": [
            {"time": 0, "value": STRAIGHTENING_AT_CENTRE, "in_tangent": 0, "out_tangent": 0},
            {"time": 1, "value": 1, "in_tangent": r(2 * (1 - STRAIGHTENING_AT_CENTRE)), "out_tangent": 0}]}}],
        "configs": [{"config_name": "truck_info", "config_file": f"trucks/{name}_info.json"}],
    }
    template = {
        "name": name,
        "components": [common],
        "children": [
            obj("root_truck", children=root_truck_children),
            obj("follow_to", (0, 1.0, 0)),
            obj("look_at", (0, 1.0, 0)),
            obj("camera_01", (0, follow_offset[1], follow_offset[2]), [
                {"$type": "CameraFollow", "follow_offset": follow_offset, "x_damping": 0.4, "y_damping": 0.4,
                 "z_damping": 0.4, "yaw_damping": 0.6},
                {"$type": "CameraAim", "screen_x": 0.5, "screen_y": 0.45},
                {"$type": "VirtualCamera", "priority": 20, "follow": {"ref": "follow_to"}, "look_at": {"ref": "look_at"},
                 "field_of_view": 72}]),
            timeline_group(t, tr),
            particles("hit_vfx", (0, 1.0, 0), [1.0, 0.85, 0.3, 1.0], 0, play=False, active=False, looping=False,
                      duration=0.5, start_lifetime=0.4, start_speed=4.0, start_size=0.15, shape=1,
                      bursts=[{"time": 0, "count": 24}], blend=1, stretch=0.05),
        ],
    }
    out = data / "trucks"
    (out / "skins").mkdir(parents=True, exist_ok=True)
    (out / f"{name}.json").write_text(json.dumps(template, indent=1) + "\n")
    (out / f"{name}_info.json").write_text(json.dumps({"truck_config": truck_info}, indent=1) + "\n")
    for s, c in desc["skins"]:
        (out / "skins" / f"{name}_{s}.json").write_text(json.dumps({"color": c + [1]}) + "\n")
    for s, c in desc["box_skins"]:
        (out / "skins" / f"{name}_box_{s}.json").write_text(json.dumps({"color": c + [1]}) + "\n")
    vehicle = name.removeprefix("truck_")
    for s, cab, box in desc["looks"]:
        (out / "skins" / f"{vehicle}_{s}.json").write_text(json.dumps({"color": cab + [1]}) + "\n")
        (out / "skins" / f"{vehicle}_{s}_box.json").write_text(json.dumps({"color": box + [1]}) + "\n")
    write_showroom_truck(name, tp, tl if tr else None, trailer_z if tr else 0)


def write_showroom_truck(name, tp, tl, trailer_z):
    """The mall's per-vehicle module "unlock_<truck>": the truck's art, centred on its footprint so it
    turns about its middle on the stand."""
    front = tp["front_z"]
    back = (trailer_z + tl["back"]) if tl else tp["rear_z"]
    centre = (front + back) / 2
    cab = "model/truck/cab"
    box = "model/trailer/box" if tl else "model/truck/box"
    parts = [obj("truck", (0, 0, 0), children=tp["arts"])]
    if tl:
        parts.append(obj("trailer", (0, 0, trailer_z), children=tl["arts"]))
    module = {
        "name": f"unlock_{name}",
        "components": [{"$type": "ModuleItemInfo", "item_class": "UnlockVehicleItem",
                        "points": [{"point_name": "truck", "point": {"ref": cab}},
                                   {"point_name": "truck_box", "point": {"ref": box}}]}],
        "children": [obj("model", (0, 0, -centre), children=parts)],
    }
    folder = data / "modules" / "unlock_vehicle"
    folder.mkdir(parents=True, exist_ok=True)
    (folder / f"unlock_{name}.json").write_text(json.dumps(module, indent=1) + "\n")


def write_mall_materials():
    """The mall's material list: every look by its full skin name, the box's under name + "_box"."""
    records = []
    for t in TRUCKS:
        vehicle = t["name"].removeprefix("truck_")
        for s, _, _ in t["looks"]:
            records.append({"material_name": f"{vehicle}_{s}", "material": f"trucks/skins/{vehicle}_{s}.json"})
            records.append({"material_name": f"{vehicle}_{s}_box", "material": f"trucks/skins/{vehicle}_{s}_box.json"})
    template = {"name": "mall_materials", "components": [{"$type": "MaterialItemInfo", "materials": records}]}
    (data / "modules" / "unlock_vehicle" / "mall_materials.json").write_text(json.dumps(template, indent=1) + "\n")


def hex_colour(rgb):
    return "#" + "".join(f"{round(c * 255):02x}" for c in rgb)


# Side views on the victory panel's picture (drawn on 300 x 150, rasterised at 360 x 180), facing
# right: cargo box (x, width, top), cab (x, width, top), wheel centres. The van carries its box, the
# others pull a trailer.
PICTURE_SHAPES = {
    "van": {"box": (8, 180, 20), "cab": (192, 94, 44), "wheels": (60, 130, 244)},
    "semi": {"box": (6, 196, 26), "cab": (206, 86, 36), "wheels": (40, 84, 230, 272)},
    "long": {"box": (4, 206, 22), "cab": (214, 82, 30), "wheels": (28, 66, 104, 236, 274)},
}
OUTLINE, WHEEL, WINDOW, SHADOW = "#10202e", "#20252b", "#bfe6ff", "#0f151c"


def vehicle_svg(shape, cab, box, window):
    bx, bw, btop = shape["box"]
    cx, cw, ctop = shape["cab"]
    bottom = 110
    parts = [f'<rect x="{bx}" y="{btop}" width="{bw}" height="{bottom - btop}" rx="10" fill="{box}" '
             f'stroke="{OUTLINE}" stroke-width="6"/>',
             f'<path d="M{cx} {ctop} L{cx + cw - 36} {ctop} L{cx + cw} {ctop + 36} L{cx + cw} {bottom} L{cx} {bottom} Z" '
             f'fill="{cab}" stroke="{OUTLINE}" stroke-width="6" stroke-linejoin="round"/>',
             f'<path d="M{cx + 12} {ctop + 12} L{cx + cw - 42} {ctop + 12} L{cx + cw - 18} {ctop + 36} L{cx + 12} {ctop + 36} Z" '
             f'fill="{window}" stroke="{OUTLINE}" stroke-width="4"/>']
    parts += [f'<circle cx="{x}" cy="116" r="20" fill="{WHEEL}" stroke="{OUTLINE}" stroke-width="5"/>'
              for x in shape["wheels"]]
    body = "\n  ".join(parts)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="360" height="180" viewBox="0 0 300 150">\n  {body}\n</svg>\n')


def write_vehicle_pictures():
    """Every vehicle in every look suffix of any truck: the victory panel names its picture by the
    vehicle of the coming levels and the suffix of the look on offer, which the unlock table does not
    tie to one vehicle. A suffix a vehicle has no look of takes the colours of the first truck's look
    with that suffix, the colours the player will be offered."""
    colours = {}
    for t in TRUCKS:
        for suffix, cab, box in t["looks"]:
            colours.setdefault(suffix, (cab, box))
    folder = data / "art" / "ui" / "victory_panel"
    folder.mkdir(parents=True, exist_ok=True)
    for t in TRUCKS:
        vehicle = t["name"].removeprefix("truck_")
        shape = PICTURE_SHAPES[vehicle]
        own = {suffix: (cab, box) for suffix, cab, box in t["looks"]}
        for suffix, (cab, box) in colours.items():
            cab, box = own.get(suffix, (cab, box))
            (folder / f"{vehicle}_{suffix}.svg").write_text(vehicle_svg(shape, hex_colour(cab), hex_colour(box), WINDOW))
        (folder / f"{vehicle}_black.svg").write_text(vehicle_svg(shape, SHADOW, SHADOW, SHADOW))


if __name__ == "__main__":
    if len(sys.argv) > 1:
        data = Path(sys.argv[1])
    for truck in TRUCKS:
        write_truck(truck)
    write_mall_materials()
    write_vehicle_pictures()
    print("wrote", ", ".join(t["name"] for t in TRUCKS), "to", data / "trucks")
