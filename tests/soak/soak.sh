#!/usr/bin/env bash
# The long run: the autopilot plays hundreds of levels in a row headless (wins, crashes on purpose,
# revives, retries, offers taken and skipped, the generated levels past the shipped ones).
#   tests/soak/soak.sh                 builds both and runs both soaks: release (memory and counts stay
#                                      flat) and sanitizers (no finding); logs in build/soak
#   tests/soak/soak.sh check DOCKRUN DATA A-B flat|clean|play
#                                      one run of levels A-B and its check; "play" only checks that the
#                                      run ended with a level lost on purpose and then won
# SOAK_LEVELS and SOAK_SANITIZE_LEVELS (1-500 each) and SOAK_SEED (0) change the runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)

fail() { echo "soak: FAILED: $*" >&2; exit 1; }

fields="level rss_kib heap_kib objects components handles slots audio_sources tweens routines"

# The samples at or after level $2 in the JSON lines of file $1, one line each, as the values of
# $fields in that order.
samples() {
  awk -v at="$2" -v fields="$fields" '/^soak: \{/ {
      n = split(fields, name, " "); line = "";
      for (i = 1; i <= n; ++i) {
        v = $0; sub(".*\"" name[i] "\":", "", v); sub("[,}].*", "", v); line = line (i > 1 ? " " : "") v;
      }
      split(line, f, " ");
      if (f[1] >= at + 0) print line
    }' "$1"
}

# The median, field by field, of three sample lines (level first).
median3() {
  awk '{ for (i = 1; i <= NF; ++i) v[NR, i] = $i; n = NF }
    END { if (NR != 3) exit 1;
      for (i = 1; i <= n; ++i) {
        a = v[1, i]; b = v[2, i]; c = v[3, i];
        m = (a <= b) ? ((b <= c) ? b : (a <= c ? c : a)) : ((a <= c) ? a : (b <= c ? c : b));
        printf "%s%s", (i > 1 ? " " : ""), m;
      }
      print "" }'
}

check_flat() {
  # The first three samples from level 50 on against the last three, each as their median: the
  # heap swings by a quarter from one level to the next (what a level holds, when the allocator gives
  # back), and a growth that lasts shows in every sample. The level given is the middle one's.
  local log=$1 base last
  base=$(samples "$log" 50 | head -n 3 | median3) || base=""
  last=$(samples "$log" 50 | tail -n 3 | median3) || last=""
  [ -n "$base" ] && [ -n "$last" ] || fail "fewer than three measures from level 50 on in $log"
  echo "soak: measures ($fields)"
  sed -n 's/^soak: //p' "$log"
  # Memory and heap within 10 %; objects, components, handles and slots within 10 % (levels differ in
  # what they hold); pooled sounds, tweens and routines within 3 of the level-50 count.
  awk -v b="$base" -v l="$last" -v fields="$fields" 'BEGIN {
    split(b, x, " "); split(l, y, " "); split(fields, name, " ");
    bad = 0;
    for (i = 2; i <= 10; ++i) {
      limit = i <= 7 ? x[i] * 1.10 : x[i] + 3;
      low = i == 2 ? x[i] * 0.90 : 0;
      if (y[i] > limit || y[i] < low) {
        printf "soak: %s at level %d is %d, against %d at level %d\n", name[i], y[1], y[i], x[i], x[1];
        bad = 1;
      }
    }
    exit bad }' || fail "memory or counts grew (see above)"
}

check_clean() {
  local err=$1
  if grep -n -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|UndefinedBehavior|Leak)Sanitizer" "$err" | head -20; then
    fail "sanitizer findings in $err"
  fi
}

run_check() {
  # Without SOAK_OUT the logs go to a temporary folder, kept only when the check fails.
  local dockrun=$1 data=$2 levels=$3 mode=$4 out=${SOAK_OUT:-} scratch=""
  if [ -z "$out" ]; then out=$(mktemp -d); scratch=$out; fi
  mkdir -p "$out"
  local log="$out/soak_$mode.log" err="$out/soak_$mode.err" status=0 began=$SECONDS
  "$dockrun" --data "$data" --autopilot --soak --levels "$levels" --seed "${SOAK_SEED:-0}" --frames 200000000 \
    >"$log" 2>"$err" || status=$?
  echo "soak: levels $levels ($mode) took $((SECONDS - began)) s of wall time, exit status $status; log $log"
  grep -E "^autopilot: [0-9]+ of" "$log" || true
  [ "$mode" = clean ] && check_clean "$err"
  [ "$status" = 0 ] || fail "dockrun ended with status $status (last lines of $err below)
$(tail -n 5 "$err")"
  local last=${levels#*-}
  # The last level has no line when it is a bonus level let go; the one before it then must have one
  # (bonus levels never come two in a row).
  awk -v last="$last" '/^level [0-9]+:/ { n = substr($2, 1, length($2) - 1) + 0; if (n >= last - 1) found = 1 }
    END { exit !found }' "$log" || fail "the run did not reach level $last"
  case $mode in
    flat) check_flat "$log" ;;
    play)
      grep -q "lost on purpose" "$log" || fail "no level was lost on purpose"
      grep -q -E "attempt [0-9]+, won" "$log" || fail "no level was won after a defeat"
      [ -n "$(samples "$log" 0)" ] || fail "no measures" ;;
  esac
  echo "soak: $mode passed"
  [ -z "$scratch" ] || rm -rf "$scratch"
}

if [ "${1:-}" = check ]; then
  [ $# = 5 ] || fail "usage: soak.sh check DOCKRUN DATA A-B flat|clean|play"
  run_check "$2" "$3" "$4" "$5"
  exit 0
fi

out="$root/build/soak"
mkdir -p "$out"
release=$("$root/scripts/build")
SOAK_OUT=$out run_check "$release/app/dockrun" "$root/data" "${SOAK_LEVELS:-1-500}" flat
sanitize=$("$root/scripts/build" --sanitize)
SOAK_OUT=$out run_check "$sanitize/app/dockrun" "$root/data" "${SOAK_SANITIZE_LEVELS:-1-500}" clean
