#!/usr/bin/env python3
"""Reruns every generator in tools/ (tools/make_*.py and tools/make_*.sh) into a temporary folder and
compares what it writes with the committed data folder, so generated data cannot drift by hand edits.

Usage: tests/tools/generated_data_fresh.py [data folder]   (default: the repository's data/)
       tests/tools/generated_data_fresh.py --self-test     (a tampered copy must be caught)

Exits 1 naming every generated file that differs from the committed one or is missing, and the
generator that writes it."""
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]


def shown(path):
    try:
        return str(path.relative_to(ROOT))
    except ValueError:
        return str(path)


def generate(out):
    """Runs each generator into a folder of its own under out; {path inside data: (generator, file)}."""
    written, problems = {}, []
    runners = {".py": [sys.executable], ".sh": ["sh"]}
    for gen in sorted(p for p in (ROOT / "tools").glob("make_*") if p.suffix in runners):
        target = out / gen.stem
        run = subprocess.run(runners[gen.suffix] + [str(gen), str(target)], capture_output=True, text=True)
        if run.returncode != 0:
            problems.append(f"{shown(gen)} failed ({run.returncode}):\n{run.stderr}")
            continue
        for f in sorted(p for p in target.rglob("*") if p.is_file()):
            rel = f.relative_to(target)
            if rel in written:
                problems.append(f"{rel} is written by both {shown(written[rel][0])} and {shown(gen)}")
            written[rel] = (gen, f)
    return written, problems


def first_difference(a, b):
    """Where two contents part: a line for text, a byte offset otherwise."""
    try:
        a_lines, b_lines = a.decode("utf-8").splitlines(), b.decode("utf-8").splitlines()
    except UnicodeDecodeError:
        n = next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))
        return f"byte {n}"
    lines = zip(a_lines, b_lines)
    n = next((i for i, (x, y) in enumerate(lines, 1) if x != y), min(len(a_lines), len(b_lines)) + 1)
    return f"line {n}"


def compare(written, data):
    problems = []
    for rel, (gen, fresh) in sorted(written.items()):
        committed = data / rel
        if not committed.is_file():
            problems.append(f"{shown(committed)} is missing: {shown(gen)} writes it")
            continue
        want, have = fresh.read_bytes(), committed.read_bytes()
        if want != have:
            where = first_difference(want, have)
            problems.append(f"{shown(committed)} differs from what {shown(gen)} writes (first at {where}): "
                            f"change the generator and rerun it, not the file")
    return problems


def check(data):
    with tempfile.TemporaryDirectory() as tmp:
        written, problems = generate(Path(tmp))
        if not written and not problems:
            problems.append("no generator in tools/ wrote anything")
        problems += compare(written, data)
    for p in problems:
        print(p)
    if not problems:
        print(f"{len(written)} generated files in {shown(data)} match their generators")
    return 1 if problems else 0


def self_test():
    """A copy of the generated files with one edited and one removed: both must be named."""
    with tempfile.TemporaryDirectory() as tmp:
        written, problems = generate(Path(tmp) / "fresh")
        assert not problems and len(written) >= 2, problems
        data = Path(tmp) / "data"
        for rel, (_, f) in written.items():
            (data / rel).parent.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(f, data / rel)
        edited, removed = sorted(written)[:2]
        (data / edited).write_bytes((data / edited).read_bytes() + b" ")
        (data / removed).unlink()
        problems = compare(written, data)
        expected = [f"{data / edited} differs", f"{data / removed} is missing"]
        ok = len(problems) == 2 and all(any(p.startswith(e) for p in problems) for e in expected)
        print("\n".join(problems))
        print("the check names an edited and a missing file" if ok else "the check missed a tampered file")
        return 0 if ok else 1


if __name__ == "__main__":
    if sys.argv[1:] == ["--self-test"]:
        sys.exit(self_test())
    sys.exit(check(Path(sys.argv[1]).resolve() if len(sys.argv) > 1 else ROOT / "data"))
