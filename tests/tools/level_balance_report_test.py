#!/usr/bin/env python3
"""The level balance report on a fixture of three plays (tests/data/tools/level_balance): one kept by
the social service, one by the attribution service (events by token), one cut off mid-write; and on
two skills' simulated players (its players/ folder, as dockrun --players-json writes them)."""
import contextlib
import io
import json
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
sys.path.insert(0, str(ROOT / "tools"))
import level_balance_report as report  # noqa: E402

FIXTURE = ROOT / "tests" / "data" / "tools" / "level_balance"
LEVELS = ROOT / "data" / "config" / "level_config.json"


def summary(paths):
    with contextlib.redirect_stderr(io.StringIO()):
        return report.summarise(report.play_files(paths), report.token_names(LEVELS))


class LevelBalanceReport(unittest.TestCase):
    def test_attempts_times_hits_retries_and_verdicts_per_level(self):
        levels = summary([FIXTURE])
        self.assertEqual(sorted(levels), [1, 2, 4])
        one, two, four = levels[1], levels[2], levels[4]
        self.assertEqual([a["won"] for a in one["attempts"]], [True, True, True], "one win in each play")
        self.assertEqual(len(one["plays"]), 3)
        self.assertEqual([round(a["seconds"], 2) for a in one["attempts"]], [6.0, 5.5, 7.0],
                         "from the first touch to the result, not the level's own game_length")
        self.assertEqual([a["hits"] for a in two["attempts"]], [1, 0])
        self.assertEqual(two["unfinished"], 1, "play c started level 2 and was killed")
        self.assertEqual(two["road_offsets"], [0.75])
        # Level 4: lost, retried, lost, retried, won late in play a; lost, revived and lost again in b.
        self.assertEqual([a["won"] for a in four["attempts"]], [False, False, True, False, False])
        self.assertEqual((four["retries"], four["revives"], four["unfinished"]), (2, 1, 0))
        self.assertAlmostEqual(four["attempts"][-1]["seconds"], 5800 / 60, places=6,
                               msg="a revive goes on from the attempt's first touch")
        allowed = report.level_times(LEVELS)
        self.assertEqual((allowed[1], allowed[4]), (None, 90.0))
        self.assertEqual([report.verdict(levels[n], allowed.get(n))[0] for n in (1, 2, 4)], ["too easy", "fair", "too hard"])

    def test_verdict_rules(self):
        def level(results, retries=0, plays=1, unfinished=0, hits=0):
            return {"attempts": [{"won": won, "seconds": s, "hits": hits, "stars": 3} for won, s in results],
                    "unfinished": unfinished, "retries": retries, "revives": 0, "plays": set(range(plays))}
        cases = [
            (level([(True, 10)] * 2), 60, "few plays"),
            (level([(True, 10)] * 3), 60, "too easy"),
            (level([(True, 10)] * 3, hits=1), 60, "fair"),
            (level([(True, 30)] * 3), 60, "fair"),
            (level([(True, 55)] * 3), 60, "too hard"),
            (level([(True, 10), (False, 60), (False, 60)]), 60, "too hard"),
            (level([(True, 10)] * 2, unfinished=2), None, "fair"),
            (level([(True, 10)], unfinished=2), None, "too hard"),
            (level([(True, 10)] * 3, retries=4, plays=2, hits=1), None, "too hard"),
        ]
        for entry, allowed, expected in cases:
            with self.subTest(entry=entry, allowed=allowed):
                self.assertEqual(report.verdict(entry, allowed)[0], expected)

    def test_a_play_is_read_once_whichever_paths_name_it(self):
        files = report.play_files([FIXTURE, FIXTURE / "play_a", FIXTURE / "play_a" / "analytics" / "social_events.jsonl"])
        self.assertEqual([f.parent.parent.name for f in files], ["play_a", "play_b", "play_c"])
        with tempfile.TemporaryDirectory() as d:
            both = Path(d) / "analytics"
            both.mkdir()
            for name in ("social_events.jsonl", "attribution_events.jsonl"):
                (both / name).write_text((FIXTURE / "play_a" / "analytics" / "social_events.jsonl").read_text())
            self.assertEqual(report.play_files([d]), [both / "social_events.jsonl"], "the social file, not both")

    def test_bad_input_is_named_by_file_line_and_key(self):
        good = (FIXTURE / "play_a" / "analytics" / "social_events.jsonl").read_text().splitlines()
        result = json.loads(next(line for line in good if "gvra_pub_progress_result" in line))

        def changed(change):
            e = json.loads(json.dumps(result))
            change(e)
            return json.dumps(e) + "\n"

        cases = [
            ("not json\n" + good[0] + "\n", ":1: not an event line"),
            (good[0] + "\n[1, 2]\n" + good[1] + "\n", ":2: not an event line"),
            ('{"realtime": 1, "parameters": {}}\n', ":1: no key 'event_name' or 'event_token'"),
            (changed(lambda e: e["parameters"].pop("crash_num")), ":1: gvra_pub_progress_result: no key 'crash_num'"),
            (changed(lambda e: e["parameters"].update(crash_num="many")), "key 'crash_num' is not a number: 'many'"),
            (changed(lambda e: e["parameters"].update(result="draw")), "key 'result' is neither victory nor fail"),
            (changed(lambda e: e.update(realtime="x")), "key 'realtime' is not a number"),
            (changed(lambda e: e.update(parameters=[])), "its parameters are not an object"),
        ]
        for text, error in cases:
            with self.subTest(error=error), tempfile.TemporaryDirectory() as d:
                path = Path(d) / "social_events.jsonl"
                path.write_text(text)
                with self.assertRaises(report.ReportError) as caught:
                    summary([path])
                self.assertIn(str(path), str(caught.exception))
                self.assertIn(error, str(caught.exception))

    def test_the_page_holds_the_verdicts_and_four_plots(self):
        with tempfile.TemporaryDirectory() as d:
            out = Path(d) / "balance.html"
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()) as err:
                self.assertEqual(report.main([str(FIXTURE), "--levels", str(LEVELS), "-o", str(out)]), 0)
            self.assertIn("play_c/analytics/social_events.jsonl:6: last line cut off mid-write, skipped", err.getvalue())
            text = out.read_text()
            self.assertIn("Too hard: level 4. Too easy: level 1.", text)
            plots = text.split("<figure>")[1:]
            self.assertEqual(len(plots), 4)
            for plot in plots:
                svg = ET.fromstring(plot.split("</figure>")[0])  # well-formed inline SVG
                self.assertEqual(svg.tag, "{http://www.w3.org/2000/svg}svg")
            # Wins and losses: level 4 has one green bar of one attempt and a red one of four.
            bars = ET.fromstring(plots[0].split("</figure>")[0]).findall("{http://www.w3.org/2000/svg}rect")
            titles = [b.findtext("{http://www.w3.org/2000/svg}title") for b in bars]
            self.assertIn("level 4: 1 won", titles)
            self.assertIn("level 4: 4 lost", titles)
            self.assertIn("level 2: 1 left unfinished", titles)
            with contextlib.redirect_stderr(io.StringIO()) as err:
                self.assertEqual(report.main([str(Path(d) / "nowhere"), "-o", str(out)]), 2)
            self.assertIn("nowhere: no such file or folder", err.getvalue())

    def test_the_simulated_players_curve_and_table_per_skill(self):
        players = [str(FIXTURE / "players" / "novice.json"), str(FIXTURE / "players" / "casual.json")]
        skills = report.read_players(players)
        self.assertEqual(list(skills), ["novice", "casual"], "in the order given")
        self.assertEqual(skills["novice"][2]["first_try_wins"], 1)
        with tempfile.TemporaryDirectory() as d:
            out = Path(d) / "balance.html"
            args = sum((["--players", p] for p in players), []) + ["-o", str(out)]
            with contextlib.redirect_stdout(io.StringIO()):
                self.assertEqual(report.main(args), 0)
            text = out.read_text()
            self.assertNotIn("play(s). Too hard", text, "no analytics, no analytics part")
            plots = text.split("<figure>")[1:]
            self.assertEqual(len(plots), 1, "one plot for the players")
            svg = ET.fromstring(plots[0].split("</figure>")[0])
            ns = "{http://www.w3.org/2000/svg}"
            titles = [e.findtext(ns + "title") for e in svg.iter() if e.find(ns + "title") is not None]
            self.assertIn("level 2: novice 1/3 first-try wins", titles)
            self.assertIn("level 2: novice 2.3 attempts on average", titles)
            self.assertIn("level 2: casual 3/3 first-try wins", titles)
            self.assertEqual(len(svg.findall(ns + "polyline")), 4, "a win-rate and an attempts line a skill")
            self.assertIn("<td>2</td><td>1/3</td><td>2/3</td><td>2.3</td><td>3.7</td><td>3/3</td>", text)
            # With plays too, the analytics' four plots come first.
            with contextlib.redirect_stdout(io.StringIO()), contextlib.redirect_stderr(io.StringIO()):
                self.assertEqual(report.main([str(FIXTURE)] + args), 0)
            self.assertEqual(len(out.read_text().split("<figure>")[1:]), 5)

        good = json.loads((FIXTURE / "players" / "novice.json").read_text())

        def changed(change):
            doc = json.loads(json.dumps(good))
            change(doc)
            return json.dumps(doc)

        cases = [
            ("{", "not JSON"),
            (changed(lambda d: d.pop("skill")), "key 'skill' is missing"),
            (changed(lambda d: d.update(levels={})), "key 'levels' is missing or not a list"),
            (changed(lambda d: d["levels"][1].pop("wins")), "levels[1]: no key 'wins'"),
            (changed(lambda d: d["levels"][0].update(attempts_mean="two")), "levels[0]: key 'attempts_mean' is not a number: 'two'"),
            (changed(lambda d: d["levels"][1].update(first_try_wins=3)), "levels[1]: first-try wins, wins and players do not add up"),
        ]
        for text, error in cases:
            with self.subTest(error=error), tempfile.TemporaryDirectory() as d:
                path = Path(d) / "novice.json"
                path.write_text(text)
                with self.assertRaises(report.ReportError) as caught:
                    report.read_players([str(path)])
                self.assertIn(str(path), str(caught.exception))
                self.assertIn(error, str(caught.exception))
        with self.assertRaises(report.ReportError) as caught:
            report.read_players([players[0], players[0]])
        self.assertIn("skill 'novice' is also in", str(caught.exception))
        with contextlib.redirect_stderr(io.StringIO()), self.assertRaises(SystemExit):
            report.main(["-o", "x.html"])


if __name__ == "__main__":
    unittest.main()
