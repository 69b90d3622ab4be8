#!/usr/bin/env python3
"""Writes the finish-area data: the required share per level (from tools/level_shares.json) and the
controller template with its fixed table of 200 jitter offsets (each coordinate uniform in
[-0.5, 0.5], drawn once here so every run of the game samples a truck's footprint the same way).

Usage: tools/make_end_point_data.py [data folder]
"""
import json
import random
import sys
from pathlib import Path

data = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "data")
rng = random.Random(20261223)

# The required shares are an input of their own, tools/level_shares.json, which the level workshop
# writes when a level's share is changed: the first levels teach and forgive more (0.8), bonus levels
# (every fifth) ask a little less (0.85), and a level it does not list takes the default.
given = json.loads((Path(__file__).resolve().parent / "level_shares.json").read_text())
shares = {"defaultProgress": given["defaultProgress"], "progressList": [], "preProgressListCount": 0}
for entry in sorted(given["progressList"], key=lambda e: e["level"]):
    shares["progressList"].append({"level": entry["level"], "progress": entry["progress"]})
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
