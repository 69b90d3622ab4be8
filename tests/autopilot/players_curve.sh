#!/usr/bin/env bash
# The simulated players' curve over the shipped levels: each skill plays every level with its
# players from fresh saves; the lines, the JSON results and the balance report go to OUT.
#   tests/autopilot/players_curve.sh DOCKRUN DATA OUT [LEVELS] [PLAYERS]   (default 1-40 and 20)
# Fails when a run fails, when the expert leaves a level unwon, or when a skill has fewer wins at the
# first try than the skill below it (novice, casual, expert): a curve climbs. Also fails when the
# casual player's or the expert's truck stands outside the middle of the screen or under a control or
# panel in more than 5 % of a level's driving frames, or a panel covers the bay in more than 5 % of its
# parking frames or the bay or the truck at a start.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
dockrun=$1 data=$2 out=$3 levels=${4:-1-40} players=${5:-20}
mkdir -p "$out"

fail() { echo "players_curve: FAILED: $*" >&2; exit 1; }

# The summary's "X/Y first-try wins" and "X/Y within three attempts" of skill $1, as "X Y X".
counts() {
  sed -n 's/^players: [a-z]*, .* a level: \([0-9]*\)\/\([0-9]*\) first-try wins, \([0-9]*\)\/[0-9]* within.*/\1 \2 \3/p' "$out/$1.txt"
}

previous=-1
for skill in novice casual expert; do
  "$dockrun" --data "$data" --autopilot --skill "$skill" --levels "$levels" --players "$players" \
    --players-json "$out/$skill.json" > "$out/$skill.txt" || fail "the $skill run (exit status $?)"
  cat "$out/$skill.txt"
  read -r first all within <<< "$(counts "$skill")" || fail "no summary in $out/$skill.txt"
  if [ "$skill" != novice ]; then
    framing=$(sed -n 's/^level \([0-9]*\): .*; on screen \([0-9.]*\) % of driving frames, bay clear at start \([0-9]*\)\/\([0-9]*\), truck clear at start \([0-9]*\)\/\([0-9]*\)\(, bay clear in \([0-9.]*\) % of parking frames\)\{0,1\}$/\1 \2 \3 \4 \5 \6 \8/p' "$out/$skill.txt")
    [ -n "$framing" ] || fail "no on-screen figures in $out/$skill.txt"
    while read -r level share bay starts truck truck_starts parking; do
      awk -v s="$share" 'BEGIN { exit !(s >= 95) }' || fail "$skill, level $level: the truck framed in $share % of driving frames"
      awk -v s="${parking:-100}" 'BEGIN { exit !(s >= 95) }' || fail "$skill, level $level: the bay covered in parking ($parking % clear)"
      [ "$bay" -eq "$starts" ] && [ "$truck" -eq "$truck_starts" ] || fail "$skill, level $level: a start with the bay or the truck covered"
    done <<< "$framing"
  fi
  [ "$first" -ge "$previous" ] || fail "$skill has $first first-try wins, fewer than the skill below it ($previous)"
  previous=$first
done
[ "$within" -eq "$all" ] || fail "the expert left a level unwon ($within of $all)"
python3 "$root/tools/level_balance_report.py" --players "$out/novice.json" --players "$out/casual.json" \
  --players "$out/expert.json" -o "$out/players_curve.html"
