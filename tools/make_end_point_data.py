#!/usr/bin/env python3
"""Writes the finish-area data: the required share per level and the controller template with its
fixed table of 200 jitter offsets (each coordinate uniform in [-0.5, 0.5], drawn once here so every
run of the game samples a truck's footprint the same way).

Usage: tools/make_end_point_data.py [data folder]
"""
import json
import random
import sys
from pathlib import Path

data = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data")
rng = random.Random(20261223)

# The first levels teach and forgive more; bonus levels (every fifth) ask a little less.
shares = {"defaultProgress": 0.9, "progressList": [], "preProgressListCount": 0}
for level in range(1, 21):
    share = 0.8 if level <= 3 else (0.85 if level % 5 == 0 else 0.9)
    shares["progressList"].append({"level": level, "progress": share})
shares["preProgressListCount"] = len(shares["progressList"])
(data / "config").mkdir(parents=True, exist_ok=True)
(data / "config" / "end_point_progress.json").write_text(json.dumps(shares, indent=1) + "\n")

points = [[round(rng.uniform(-0.5, 0.5), 4), round(rng.uniform(-0.5, 0.5), 4)] for _ in range(200)]
template = {
    "name": "EndPointProgressController",
    "components": [{
        "$type": "EndPointProgressController",
        "endPointProgress": "config/end_point_progress.json",
        "randomPointList": points,
    }],
}
(data / "templates").mkdir(parents=True, exist_ok=True)
text = json.dumps(template, separators=(",", ":"))
(data / "templates" / "end_point_progress_controller.json").write_text(text + "\n")
