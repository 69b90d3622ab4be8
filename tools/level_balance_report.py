#!/usr/bin/env python3
"""Level balance report: turns the analytics of any number of plays into one HTML page with inline
SVG plots (wins and losses, time used against time given, hits, retries per level), so a designer
sees at a glance which level is too hard or too easy; and the simulated players' curve: first-try
wins and attempts per level for each skill.

Usage: tools/level_balance_report.py [--levels level_config.json] [-o report.html] [--players FILE]... [PLAY...]

Each PLAY is a save folder (its analytics/ folder is read), an analytics folder, or one events file
(social_events.jsonl or attribution_events.jsonl). A folder's social events are read when present,
its attribution events (named through adjust_config.json beside the level list) otherwise, so one
play is never counted twice. --levels gives the time each level allows (default: the repository's
data/config/level_config.json). Standard library only.

An attempt is a level from its first touch ("gvra_pub_progress_start") to its result
("gvra_pub_progress_result": victory or fail); the time used is the real time between the two. A
start without a result is an attempt left unfinished (the player quit). Exits 2 naming the file,
line and key of an event that cannot be read; a last line cut off mid-write is skipped with a note.

Each --players FILE is what `dockrun --autopilot --skill S --levels A-B --players N --players-json FILE`
wrote: one skill's players on each level (first-try wins, wins within three attempts, attempts and
hearts lost on average). One file a skill; at least one PLAY or --players is needed."""
import argparse
import html
import json
import statistics
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
DEFAULT_LEVELS = ROOT / "data" / "config" / "level_config.json"

START, RESULT, FINISH, CRASH, ROADPOINT = ("gvra_pub_progress_start", "gvra_pub_progress_result",
                                           "gvra_pub_progress_finish", "gvra_pri_game_crash",
                                           "gvra_pri_game_roadpoint")


class ReportError(Exception):
    """Input the report cannot use; the message names the file, line and key."""


# ---------------------------------------------------------------------------------------- reading

def play_files(paths):
    """The one events file to read per play, from the paths given, in order, without repeats."""
    chosen = []
    for given in paths:
        p = Path(given)
        if p.is_file():
            files = [p]
        elif p.is_dir():
            folders = [p] if (p / "social_events.jsonl").exists() or (p / "attribution_events.jsonl").exists() else []
            folders += sorted(f.parent for f in p.rglob("*_events.jsonl") if f.parent != p)
            files = []
            for folder in dict.fromkeys(folders):
                social, attribution = folder / "social_events.jsonl", folder / "attribution_events.jsonl"
                files.append(social if social.exists() else attribution)
            if not files:
                raise ReportError(f"{given}: no analytics events (social_events.jsonl, attribution_events.jsonl) under it")
        else:
            raise ReportError(f"{given}: no such file or folder")
        for f in files:
            if f.resolve() not in (c.resolve() for c in chosen):
                chosen.append(f)
    return chosen


def token_names(levels_path):
    """Attribution tokens to event names, from adjust_config.json next to the level list ({} if none)."""
    table = Path(levels_path).parent / "adjust_config.json"
    if not table.exists():
        return {}
    try:
        return {t["token"]: t["name"] for t in json.loads(table.read_text(encoding="utf-8"))["tokens"]}
    except (ValueError, KeyError, TypeError) as e:
        raise ReportError(f"{table}: not a token table ({e})") from e


def read_events(path, tokens):
    """The file's events as (line, realtime, name, parameters); names resolved from tokens for the
    attribution file."""
    text = Path(path).read_text(encoding="utf-8")
    lines = text.split("\n")
    cut = text and not text.endswith("\n")
    events = []
    for number, line in enumerate(lines, 1):
        if not line.strip():
            continue
        try:
            e = json.loads(line)
            if not isinstance(e, dict):
                raise ValueError("not a JSON object")
        except ValueError as err:
            if cut and number == len(lines):
                print(f"note: {path}:{number}: last line cut off mid-write, skipped", file=sys.stderr)
                break
            raise ReportError(f"{path}:{number}: not an event line ({err})") from err
        if "event_name" in e:
            name, params = e["event_name"], e.get("parameters")
        elif "event_token" in e:
            name, params = tokens.get(e["event_token"], e["event_token"]), e.get("callback_parameters")
        else:
            raise ReportError(f"{path}:{number}: no key 'event_name' or 'event_token'")
        if not isinstance(params, dict):
            raise ReportError(f"{path}:{number}: {name}: its parameters are not an object")
        realtime = e.get("realtime")
        if not isinstance(realtime, (int, float)):
            raise ReportError(f"{path}:{number}: {name}: key 'realtime' is not a number")
        events.append((number, float(realtime), name, params))
    return events


def level_times(levels_path):
    """{level number: seconds allowed, or None for no limit} from a level list."""
    path = Path(levels_path)
    if not path.exists():
        return {}
    try:
        levels = json.loads(path.read_text(encoding="utf-8"))["levels"]
        out = {}
        for i, level in enumerate(levels, 1):
            t = float(level.get("level_time", "-1"))
            out[i] = t if t > 0 else None
        return out
    except (ValueError, KeyError, TypeError) as e:
        raise ReportError(f"{path}: not a level list with 'levels' and their 'level_time' ({e})") from e


# ------------------------------------------------------------------------------------- summarising

def number(path, line, name, params, key, kind=float):
    try:
        return kind(params[key])
    except KeyError:
        raise ReportError(f"{path}:{line}: {name}: no key '{key}'") from None
    except (TypeError, ValueError):
        raise ReportError(f"{path}:{line}: {name}: key '{key}' is not a number: {params[key]!r}") from None


def new_level():
    return {"attempts": [], "unfinished": 0, "retries": 0, "revives": 0, "plays": set(), "road_offsets": []}


def summarise(files, tokens):
    """Per level: its attempts (result, seconds used, hits, stars), unfinished attempts, retries and
    revives pressed, the plays it was seen in, road offsets."""
    levels = {}
    for play, path in enumerate(files):
        started = {}  # level -> [realtime of the attempt's first touch, whether it has a result yet]
        for line, realtime, name, params in read_events(path, tokens):
            if name not in (START, RESULT, FINISH, CRASH, ROADPOINT):
                continue
            level = number(path, line, name, params, "level", int)
            entry = levels.setdefault(level, new_level())
            entry["plays"].add(play)
            if name == START:
                if level in started and not started[level][1]:
                    entry["unfinished"] += 1
                started[level] = [realtime, False]
            elif name == RESULT:
                result = params.get("result")
                if result not in ("victory", "fail"):
                    raise ReportError(f"{path}:{line}: {name}: key 'result' is neither victory nor fail: {result!r}")
                # A revived attempt reports again without a new first touch: its time runs on.
                begun = started.get(level)
                used = realtime - begun[0] if begun else number(path, line, name, params, "game_length")
                if result == "victory":
                    started.pop(level, None)
                elif begun:
                    begun[1] = True
                entry["attempts"].append({"won": result == "victory", "seconds": used,
                                          "hits": number(path, line, name, params, "crash_num", int),
                                          "stars": number(path, line, name, params, "star", int) if result == "victory" else 0})
            elif name == FINISH:
                button = params.get("click_button")
                if button == "retry":
                    entry["retries"] += 1
                    started.pop(level, None)
                elif button == "review":
                    entry["revives"] += 1
            elif name == ROADPOINT:
                offset = number(path, line, name, params, "point_offset")
                if offset == offset and offset < 999:  # 999: no reference route; nan: nothing sampled
                    entry["road_offsets"].append(offset)
        for level, (_, resolved) in started.items():
            levels[level]["unfinished"] += not resolved
    return levels


def verdict(entry, allowed):
    """("too hard" | "too easy" | "fair" | "few plays", why) by rules a designer can check."""
    attempts = entry["attempts"]
    finished = len(attempts) + entry["unfinished"]
    if finished < 3:
        return "few plays", f"{finished} attempt(s): too few to judge"
    wins = [a for a in attempts if a["won"]]
    rate = len(wins) / finished
    if rate < 0.5:
        return "too hard", f"won {rate:.0%} of attempts"
    if allowed and wins and statistics.median(a["seconds"] for a in wins) > 0.85 * allowed:
        return "too hard", "wins use most of the time given"
    retries = entry["retries"] / max(len(entry["plays"]), 1)
    if retries >= 2:
        return "too hard", f"{retries:.1f} retries a play"
    hits = statistics.mean(a["hits"] for a in attempts) if attempts else 0
    if rate == 1 and hits == 0 and (allowed is None or statistics.median(a["seconds"] for a in wins) < 0.35 * allowed):
        return "too easy", "every attempt won without a hit" + ("" if allowed is None else ", in little of the time given")
    return "fair", f"won {rate:.0%}"


def read_players(paths):
    """{skill: {level: tally}} from the players' JSON files, each tally with players, first_try_wins,
    wins, attempts_mean and hearts_lost_mean; in the order the files were given."""
    skills = {}
    origin = {}
    for given in paths:
        path = Path(given)
        try:
            doc = json.loads(path.read_text(encoding="utf-8"))
        except OSError as e:
            raise ReportError(f"{given}: cannot be read ({e.strerror})") from e
        except ValueError as e:
            raise ReportError(f"{given}: not JSON ({e})") from e
        if not isinstance(doc, dict):
            raise ReportError(f"{given}: not a players' results object")
        skill = doc.get("skill")
        if not isinstance(skill, str) or not skill:
            raise ReportError(f"{given}: key 'skill' is missing or not a name")
        if skill in skills:
            raise ReportError(f"{given}: skill '{skill}' is also in {origin[skill]}: one file a skill")
        levels = doc.get("levels")
        if not isinstance(levels, list):
            raise ReportError(f"{given}: key 'levels' is missing or not a list")
        tallies = {}
        for i, entry in enumerate(levels):
            where = f"{given}: levels[{i}]"
            if not isinstance(entry, dict):
                raise ReportError(f"{where}: not an object")
            tally = {}
            for key, kinds in (("level", (int,)), ("players", (int,)), ("first_try_wins", (int,)), ("wins", (int,)),
                               ("attempts_mean", (int, float)), ("hearts_lost_mean", (int, float))):
                if key not in entry:
                    raise ReportError(f"{where}: no key '{key}'")
                if not isinstance(entry[key], kinds) or isinstance(entry[key], bool):
                    raise ReportError(f"{where}: key '{key}' is not a number: {entry[key]!r}")
                tally[key] = entry[key]
            if not 0 <= tally["first_try_wins"] <= tally["wins"] <= tally["players"]:
                raise ReportError(f"{where}: first-try wins, wins and players do not add up "
                                  f"({tally['first_try_wins']}, {tally['wins']}, {tally['players']})")
            tallies[tally["level"]] = tally
        skills[skill] = tallies
        origin[skill] = given
    return skills


# ---------------------------------------------------------------------------------------- drawing

GREEN, RED, GREY, BLUE, INK = "#2e9e5b", "#d64541", "#a0a4ab", "#3a7bd5", "#23262d"
VERDICT_COLOUR = {"too hard": "#fde2e1", "too easy": "#fff3cd", "fair": "#e3f4ea", "few plays": "#eceef1"}


def nice_top(value, whole=False):
    """A round axis top at or above value; for whole counts, one that four grid steps divide."""
    if value <= 0:
        return 4 if whole else 1
    if whole and value <= 20:
        return -(-int(value) // 4) * 4
    step = 10 ** (len(str(int(value))) - 1)
    for m in (1, 2, 2.5, 5, 10):
        if m * step >= value:
            return m * step
    return 10 * step


class Chart:
    """One SVG bar-and-dot chart with a level per column."""

    def __init__(self, title, levels, top, unit, label_colours, whole=True):
        self.title, self.levels, self.top, self.unit = title, levels, nice_top(top, whole), unit
        self.label_colours = label_colours
        self.w, self.h, self.left, self.bottom, self.head = 1100, 260, 56, 36, 30
        self.col = (self.w - self.left - 10) / max(len(levels), 1)
        self.parts = []

    def y(self, v):
        return self.h - self.bottom - (self.h - self.bottom - self.head) * min(v, self.top) / self.top

    def x(self, i):
        return self.left + self.col * (i + 0.5)

    def bar(self, i, lo, hi, colour, label=""):
        if hi <= lo:
            return
        width = min(self.col * 0.6, 70)
        self.parts.append(f'<rect x="{self.x(i) - width / 2:.1f}" y="{self.y(hi):.1f}" width="{width:.1f}" '
                          f'height="{self.y(lo) - self.y(hi):.1f}" fill="{colour}"><title>{html.escape(label)}</title></rect>')

    def dot(self, i, v, colour, label, share=0.5):
        """share: the dot's place across the level's column, 0..1."""
        # Dots of one level spread across at most 100 px of its column, so they stay over its bar.
        cx = self.x(i) + (share - 0.5) * min(self.col, 100)
        self.parts.append(f'<circle cx="{cx:.1f}" cy="{self.y(v):.1f}" r="4" fill="{colour}" fill-opacity="0.8">'
                          f'<title>{html.escape(label)}</title></circle>')

    def tick(self, i, v, colour, label):
        width = min(self.col * 0.8, 90)
        self.parts.append(f'<line x1="{self.x(i) - width / 2:.1f}" x2="{self.x(i) + width / 2:.1f}" y1="{self.y(v):.1f}" '
                          f'y2="{self.y(v):.1f}" stroke="{colour}" stroke-width="3"><title>{html.escape(label)}</title></line>')

    def note(self, i, v, text):
        self.parts.append(f'<text x="{self.x(i):.1f}" y="{self.y(v) + 12:.1f}" font-size="11" text-anchor="middle" '
                          f'font-style="italic" fill="#5b606b">{html.escape(text)}</text>')

    def svg(self, legend):
        out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" viewBox="0 0 {self.w} {self.h}" '
               f'font-family="sans-serif" role="img" aria-label="{html.escape(self.title)}">',
               f'<text x="{self.left}" y="18" font-size="15" font-weight="bold" fill="{INK}">{html.escape(self.title)}</text>']
        x = self.w - 10
        for colour, text in reversed(legend):
            x -= 8 * len(text) + 26
            out.append(f'<rect x="{x}" y="8" width="12" height="12" fill="{colour}"/>'
                       f'<text x="{x + 16}" y="18" font-size="12" fill="{INK}">{html.escape(text)}</text>')
        for k in range(5):
            v = self.top * k / 4
            out.append(f'<line x1="{self.left}" x2="{self.w - 10}" y1="{self.y(v):.1f}" y2="{self.y(v):.1f}" stroke="#e4e6ea"/>'
                       f'<text x="{self.left - 6}" y="{self.y(v) + 4:.1f}" font-size="11" text-anchor="end" fill="#5b606b">'
                       f'{v:g}{self.unit}</text>')
        for i, level in enumerate(self.levels):
            colour = self.label_colours.get(level, INK)
            weight = "bold" if colour != INK else "normal"
            out.append(f'<text x="{self.x(i):.1f}" y="{self.h - self.bottom + 16}" font-size="12" text-anchor="middle" '
                       f'font-weight="{weight}" fill="{colour}">{level}</text>')
        out.append(f'<text x="{self.left}" y="{self.h - 4}" font-size="11" fill="#5b606b">level (red: too hard, amber: too easy)</text>')
        return "\n".join(out + self.parts + ["</svg>"])


def charts(levels, allowed):
    order = sorted(levels)
    e = [levels[n] for n in order]
    marks = {"too hard": RED, "too easy": "#c98a00"}
    colours = {n: marks[v] for n in order if (v := verdict(levels[n], allowed.get(n))[0]) in marks}

    outcome = Chart("Wins and losses", order, max([len(x["attempts"]) + x["unfinished"] for x in e] + [1]), "", colours)
    for i, x in enumerate(e):
        wins = sum(a["won"] for a in x["attempts"])
        losses = len(x["attempts"]) - wins
        outcome.bar(i, 0, wins, GREEN, f"level {order[i]}: {wins} won")
        outcome.bar(i, wins, wins + losses, RED, f"level {order[i]}: {losses} lost")
        outcome.bar(i, wins + losses, wins + losses + x["unfinished"], GREY, f"level {order[i]}: {x['unfinished']} left unfinished")

    longest = max([a["seconds"] for x in e for a in x["attempts"]] + [allowed.get(n) or 0 for n in order] + [1])
    timing = Chart("Time used against time given", order, longest, " s", colours, whole=False)
    for i, (n, x) in enumerate(zip(order, e)):
        if allowed.get(n):
            timing.tick(i, allowed[n], INK, f"level {n}: {allowed[n]:g} s given")
        else:
            timing.note(i, timing.top, "no limit")
        for k, a in enumerate(x["attempts"]):
            share = 0.3 + 0.4 * (k + 0.5) / len(x["attempts"])
            timing.dot(i, a["seconds"], GREEN if a["won"] else RED,
                       f"level {n}: {'won' if a['won'] else 'lost'} in {a['seconds']:.1f} s", share)

    hits = Chart("Hits per attempt", order, max([a["hits"] for x in e for a in x["attempts"]] + [1]), "", colours)
    for i, (n, x) in enumerate(zip(order, e)):
        if x["attempts"]:
            mean = statistics.mean(a["hits"] for a in x["attempts"])
            hits.bar(i, 0, mean, BLUE, f"level {n}: {mean:.1f} hits an attempt")
            for k, a in enumerate(x["attempts"]):
                hits.dot(i, a["hits"], INK, f"level {n}: {a['hits']} hits", 0.3 + 0.4 * (k + 0.5) / len(x["attempts"]))

    retries = Chart("Retries and revives", order, max([x["retries"] + x["revives"] for x in e] + [1]), "", colours)
    for i, (n, x) in enumerate(zip(order, e)):
        retries.bar(i, 0, x["retries"], RED, f"level {n}: {x['retries']} retries")
        retries.bar(i, x["retries"], x["retries"] + x["revives"], "#f0a030", f"level {n}: {x['revives']} revives")

    return [outcome.svg([(GREEN, "won"), (RED, "lost"), (GREY, "left")]),
            timing.svg([(GREEN, "won"), (RED, "lost"), (INK, "time given")]),
            hits.svg([(BLUE, "mean"), (INK, "one attempt")]),
            retries.svg([(RED, "retry"), ("#f0a030", "revive")])]


SKILL_COLOURS = ["#d64541", "#f0a030", "#2e9e5b", "#3a7bd5", "#8e44ad", "#5b606b"]


def players_curve(skills):
    """One SVG: each skill's first-try win rate per level (solid, left axis) and attempts on average
    (dashed, right axis, one to three)."""
    order = sorted({n for tallies in skills.values() for n in tallies})
    w, h, left, right, bottom, head = 1100, 300, 56, 56, 36, 30
    col = (w - left - right) / max(len(order), 1)
    x = {n: left + col * (i + 0.5) for i, n in enumerate(order)}
    def y(share):  # 0..1 up the plot
        return h - bottom - (h - bottom - head) * share
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}" font-family="sans-serif" '
           f'role="img" aria-label="Simulated players: first-try wins and attempts">',
           f'<text x="{left}" y="18" font-size="15" font-weight="bold" fill="{INK}">Simulated players: first-try wins '
           f'(solid) and attempts (dashed)</text>']
    for k in range(5):
        share = k / 4
        out.append(f'<line x1="{left}" x2="{w - right}" y1="{y(share):.1f}" y2="{y(share):.1f}" stroke="#e4e6ea"/>'
                   f'<text x="{left - 6}" y="{y(share) + 4:.1f}" font-size="11" text-anchor="end" fill="#5b606b">{share:.0%}</text>'
                   f'<text x="{w - right + 6}" y="{y(share) + 4:.1f}" font-size="11" fill="#5b606b">{1 + 2 * share:g}</text>')
    for n in order:
        out.append(f'<text x="{x[n]:.1f}" y="{h - bottom + 16}" font-size="12" text-anchor="middle" fill="{INK}">{n}</text>')
    out.append(f'<text x="{left}" y="{h - 4}" font-size="11" fill="#5b606b">level (left: first-try wins; right: attempts '
               f'on average, a lost level counting three)</text>')
    legend_x = w - right
    for i, skill in reversed(list(enumerate(skills))):
        legend_x -= 8 * len(skill) + 26
        out.append(f'<rect x="{legend_x}" y="8" width="12" height="12" fill="{SKILL_COLOURS[i % len(SKILL_COLOURS)]}"/>'
                   f'<text x="{legend_x + 16}" y="18" font-size="12" fill="{INK}">{html.escape(skill)}</text>')
    for i, (skill, tallies) in enumerate(skills.items()):
        colour = SKILL_COLOURS[i % len(SKILL_COLOURS)]
        played = [n for n in order if n in tallies and tallies[n]["players"]]
        rate = {n: tallies[n]["first_try_wins"] / tallies[n]["players"] for n in played}
        tries = {n: (min(max(tallies[n]["attempts_mean"], 1), 3) - 1) / 2 for n in played}
        if len(played) > 1:
            out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="2" points="'
                       + " ".join(f"{x[n]:.1f},{y(rate[n]):.1f}" for n in played) + '"/>')
            out.append(f'<polyline fill="none" stroke="{colour}" stroke-width="2" stroke-dasharray="6 4" points="'
                       + " ".join(f"{x[n]:.1f},{y(tries[n]):.1f}" for n in played) + '"/>')
        for n in played:
            t = tallies[n]
            wins = html.escape(f"level {n}: {skill} {t['first_try_wins']}/{t['players']} first-try wins")
            attempts = html.escape(f"level {n}: {skill} {t['attempts_mean']:.1f} attempts on average")
            out.append(f'<circle cx="{x[n]:.1f}" cy="{y(rate[n]):.1f}" r="4" fill="{colour}"><title>{wins}</title></circle>')
            out.append(f'<rect x="{x[n] - 3:.1f}" y="{y(tries[n]) - 3:.1f}" width="6" height="6" fill="{colour}">'
                       f'<title>{attempts}</title></rect>')
    return "\n".join(out + ["</svg>"])


def players_section(skills):
    if not skills:
        return ""
    order = sorted({n for tallies in skills.values() for n in tallies})
    head = "".join(f'<th colspan="4">{html.escape(skill)}</th>' for skill in skills)
    sub = "<th>first try</th><th>within three</th><th>attempts</th><th>hearts lost</th>" * len(skills)
    rows = []
    for n in order:
        cells = []
        for tallies in skills.values():
            t = tallies.get(n)
            if not t or not t["players"]:
                cells.append("<td>–</td>" * 4)
                continue
            cells.append(f'<td>{t["first_try_wins"]}/{t["players"]}</td><td>{t["wins"]}/{t["players"]}</td>'
                         f'<td>{t["attempts_mean"]:.1f}</td><td>{t["hearts_lost_mean"]:.1f}</td>')
        rows.append(f"<tr><td>{n}</td>{''.join(cells)}</tr>")
    return f"""<h2>Simulated players</h2>
<p class="small">The autopilot within a person's limits (reaction time, a thumb's precision, decisions a few times a
second, a planning horizon), each player from a fresh save, retrying a lost level up to three attempts
(docs/simulated-players.md).</p>
<figure>{players_curve(skills)}</figure>
<table><tr><th rowspan="2">level</th>{head}</tr><tr>{sub}</tr>
{chr(10).join(rows)}
</table>
"""


def page(levels, allowed, files, skills=None):
    rows = []
    for n in sorted(levels):
        x = levels[n]
        wins = [a for a in x["attempts"] if a["won"]]
        judged, why = verdict(x, allowed.get(n))
        median = f"{statistics.median(a['seconds'] for a in wins):.1f} s" if wins else "–"
        given = f"{allowed[n]:g} s" if allowed.get(n) else "no limit"
        hits = f"{statistics.mean(a['hits'] for a in x['attempts']):.1f}" if x["attempts"] else "–"
        stars = f"{statistics.mean(a['stars'] for a in wins):.1f}" if wins else "–"
        road = f"{statistics.mean(x['road_offsets']):.2f}" if x["road_offsets"] else "–"
        rows.append(f'<tr style="background:{VERDICT_COLOUR[judged]}"><td>{n}</td><td>{len(x["plays"])}</td>'
                    f'<td>{len(wins)}</td><td>{len(x["attempts"]) - len(wins)}</td><td>{x["unfinished"]}</td>'
                    f'<td>{median}</td><td>{given}</td><td>{hits}</td><td>{x["retries"]}</td><td>{x["revives"]}</td>'
                    f'<td>{stars}</td><td>{road}</td><td><b>{judged}</b> <span class="why">{html.escape(why)}</span></td></tr>')
    hard = [str(n) for n in sorted(levels) if verdict(levels[n], allowed.get(n))[0] == "too hard"]
    easy = [str(n) for n in sorted(levels) if verdict(levels[n], allowed.get(n))[0] == "too easy"]
    headline = (f"Too hard: level {', '.join(hard)}. " if hard else "No level looks too hard. ") + \
               (f"Too easy: level {', '.join(easy)}." if easy else "No level looks too easy.")
    plots = "\n".join(f"<figure>{svg}</figure>" for svg in charts(levels, allowed)) if levels else "<p>No level was played.</p>"
    plays_part = f"""<p><b>{html.escape(headline)}</b></p>
<p class="small">{len(files)} play(s). Too hard: under half the attempts won, wins using over 85 % of the time given, or two
retries a play or more. Too easy: every attempt won without a hit, in under 35 % of the time given. Fewer than three
attempts are not judged. Time used runs from the first touch to the result.</p>
<table><tr><th>level</th><th>plays</th><th>won</th><th>lost</th><th>left</th><th>median win</th><th>time given</th>
<th>hits/attempt</th><th>retries</th><th>revives</th><th>stars</th><th>road offset</th><th>verdict</th></tr>
{chr(10).join(rows)}
</table>
{plots}""" if files or not skills else ""
    return f"""<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><title>Dockrun level balance</title>
<style>
body {{ font-family: sans-serif; color: {INK}; margin: 24px; max-width: 1120px; }}
table {{ border-collapse: collapse; font-size: 13px; margin: 12px 0 20px; }}
th, td {{ padding: 4px 8px; border-bottom: 1px solid #dde0e4; text-align: right; }}
th {{ background: #f4f5f7; }} td:last-child, th:last-child {{ text-align: left; }}
.why {{ color: #5b606b; }} figure {{ margin: 0 0 14px; }} .small {{ color: #5b606b; font-size: 12px; }}
</style></head><body>
<h1>Level balance</h1>
{plays_part}
{players_section(skills or {})}
</body></html>
"""


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("plays", nargs="*", help="save folders, analytics folders or events files")
    parser.add_argument("--players", action="append", default=[], metavar="FILE",
                        help="a skill's simulated players (dockrun --players-json); once a skill")
    parser.add_argument("--levels", default=str(DEFAULT_LEVELS), help="the level list (level_config.json)")
    parser.add_argument("-o", "--output", default="level_balance.html", help="the HTML page to write")
    args = parser.parse_args(argv)
    if not args.plays and not args.players:
        parser.error("give at least one PLAY or --players FILE")
    try:
        files = play_files(args.plays)
        levels = summarise(files, token_names(args.levels))
        skills = read_players(args.players)
        text = page(levels, level_times(args.levels), files, skills)
    except ReportError as e:
        print(f"level_balance_report: {e}", file=sys.stderr)
        return 2
    Path(args.output).write_text(text, encoding="utf-8")
    print(f"{args.output}: {len(levels)} level(s) from {len(files)} play(s)"
          + (f", {len(skills)} skill(s) of simulated players" if skills else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
