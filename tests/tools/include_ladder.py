#!/usr/bin/env python3
"""Checks that the source tree's includes run down its ladder of floors, never up.

Floors, lowest first: engine, runtime (with boot), the names headers, presentation, vehicle
(modules/truck_control), game services (DockrunSDK, EndPointProgress, ads_behavior), modules, the
players made of code, the replay and the level workshop (autopilot, replay, workshop), app. A file may include its own floor and
those below it. Names headers (`*Names.h`: system, function and message names, no behaviour) stand
just above runtime, so any game floor may use them, and they include only engine, runtime and other
names headers. Inside engine/ no two folders include each other, even through a third, only the frame
loop (and, above every floor of the game, the app's offscreen gallery) includes the renderer, and
nothing in the engine includes game code. No two libraries (an engine folder, a
module, a top-level folder) include each other, even through a third: names headers aside.

Usage: tests/tools/include_ladder.py [source root]   (default: the repository)
       tests/tools/include_ladder.py --self-test     (a tree with an include up the ladder must fail)

Exits 1 naming every include that breaks a rule, with file and line."""
import re
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SOURCES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# (floor, folders on it); folders are path prefixes, the longest match wins.
FLOORS = [
    (1, ["engine/"]),
    (2, ["runtime/", "boot/"]),
    (3, []),  # names headers, by their file name
    (4, ["presentation/"]),
    (5, ["modules/truck_control/"]),
    (6, ["DockrunSDK/", "EndPointProgress/", "ads_behavior/"]),
    (7, ["modules/"]),
    (8, ["autopilot/", "replay/", "workshop/"]),
    (9, ["app/"]),
]
NAMES_FLOOR = 3
FLOOR_NAMES = {1: "engine", 2: "runtime", 3: "names headers", 4: "presentation", 5: "vehicle",
               6: "game services", 7: "modules", 8: "autopilot, replay and workshop", 9: "app"}
# Tests, benchmarks and tools stand on every floor; they are not checked.
UNCHECKED = ("tests/", "bench/", "tools/", "build/", "data/", "docs/", "scripts/")


def is_names_header(rel):
    return rel.endswith("Names.h") and not rel.startswith(("engine/", "runtime/"))


def floor_of(rel):
    if is_names_header(rel):
        return NAMES_FLOOR
    best = None
    for floor, prefixes in FLOORS:
        for prefix in prefixes:
            if rel.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
                best = (floor, prefix)
    return best[0] if best else None


def engine_folder(rel):
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 and parts[0] == "engine" else None


def unit_of(rel):
    """The library a file belongs to: an engine folder, a module, or a top-level folder."""
    parts = rel.split("/")
    if len(parts) > 2 and parts[0] in ("engine", "modules"):
        return "/".join(parts[:2])
    return parts[0]


def includes(root):
    """[(file, line number, included path)] for every quoted include of a project file."""
    found = []
    for path in sorted(root.rglob("*")):
        rel = path.relative_to(root).as_posix()
        if path.suffix not in SOURCES or not path.is_file() or rel.startswith(UNCHECKED):
            continue
        for n, line in enumerate(path.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            m = INCLUDE.match(line)
            if m and (root / m.group(1)).is_file():
                found.append((rel, n, m.group(1)))
    return found


def cycles_of(edges):
    """Cycles among libraries, each as a list of them; edges: {unit: {unit: (file, line)}}."""
    cycles, state, stack = [], {}, []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, {})):
            if state.get(nxt) == "open":
                cycles.append(stack[stack.index(nxt):] + [nxt])
            elif nxt not in state:
                visit(nxt)
        stack.pop()
        state[node] = "done"

    for node in sorted(edges):
        if node not in state:
            visit(node)
    return cycles


def check(root):
    problems, edges = [], {}
    for rel, line, target in includes(root):
        here, there = floor_of(rel), floor_of(target)
        if here is None or there is None:
            continue
        place = f"{rel}:{line}: includes {target}"
        if rel.startswith("engine/") and not target.startswith("engine/"):
            problems.append(f"{place}: the engine never includes game code")
            continue
        if here == NAMES_FLOOR and there > 2 and there != NAMES_FLOOR:
            problems.append(f"{place}: a names header includes only engine, runtime and names headers")
        elif there > here and here != NAMES_FLOOR:
            problems.append(f"{place}: {FLOOR_NAMES[here]} includes {FLOOR_NAMES[there]}, a floor above it")
        if engine_folder(target) == "render" and engine_folder(rel) not in ("render", "frame_loop") \
                and not rel.startswith("app/"):
            problems.append(f"{place}: only engine/frame_loop and the app include the renderer")
        a, b = unit_of(rel), unit_of(target)
        if a != b and not is_names_header(target):
            edges.setdefault(a, {}).setdefault(b, (rel, line))
    for cycle in cycles_of(edges):
        links = [f"{x} -> {y} ({edges[x][y][0]}:{edges[x][y][1]})" for x, y in zip(cycle, cycle[1:])]
        problems.append("libraries include each other: " + ", ".join(links))
    return problems


def self_test():
    """A small tree that breaks each rule once must give one problem per rule, and a clean tree none."""
    bad = {
        "engine/core/A.h": '#include "engine/math/M.h"\n',
        "engine/math/M.h": '#include "engine/core/A.h"\n',      # engine folders in a circle
        "engine/ui/U.h": '#include "engine/render/R.h"\n',       # renderer outside the frame loop
        "engine/render/R.h": '#include "runtime/Msg.h"\n',       # engine includes game code
        "runtime/Msg.h": "",
        "presentation/P.h": '#include "modules/level_system/LevelSystemNames.h"\n',  # fine: names
        "modules/level_system/LevelSystemNames.h": '#include "runtime/Msg.h"\n',      # fine
        "modules/game_ui/GameUINames.h": '#include "presentation/P.h"\n',            # names above runtime
        "DockrunSDK/S.cpp": '#include "modules/level_system/LevelSystem.h"\n',       # up the ladder
        "modules/level_system/LevelSystem.h": '#include "modules/truck_control/T.h"\n',  # fine: down
        "modules/truck_control/T.h": "",
    }
    with tempfile.TemporaryDirectory() as tmp:
        root = Path(tmp)
        for rel, text in bad.items():
            (root / rel).parent.mkdir(parents=True, exist_ok=True)
            (root / rel).write_text(text)
        problems = check(root)
        expected = ["libraries include each other", "only engine/frame_loop and the app include the renderer",
                    "the engine never includes game code", "a names header includes only",
                    "game services includes modules"]
        missed = [e for e in expected if not any(e in p for p in problems)]
        if missed or len(problems) != len(expected):
            print("self-test failed: expected one problem per rule, got:", *problems, sep="\n  ")
            return 1
        (root / "DockrunSDK/S.cpp").write_text('#include "modules/level_system/LevelSystemNames.h"\n')
        (root / "engine/render/R.h").write_text("")
        (root / "engine/math/M.h").write_text("")
        (root / "engine/ui/U.h").write_text("")
        (root / "modules/game_ui/GameUINames.h").write_text('#include "modules/level_system/LevelSystemNames.h"\n')
        if check(root):
            print("self-test failed: a clean tree gave problems:", *check(root), sep="\n  ")
            return 1
    print("self-test passed: each broken rule was named")
    return 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    root = Path(argv[1]).resolve() if len(argv) > 1 else ROOT
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} include(s) break the ladder")
        return 1
    print("every include runs down the ladder")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
