#!/usr/bin/env bash
# Every level of assets/levels/order.txt is winnable: its author run, NAME.author.kesto beside it,
# is keys only (no teleport, no lives), names its level, and replays by itself to a win. A level
# without one, or whose run no longer wins (a change to the physics, the rules or the level),
# fails here, with the end of the replay's state.
# Usage: author-runs.sh KESTO_SCRIPT [PART/PARTS]   (run from the repository root)
# With PART/PARTS, only every PARTS-th level from the PART-th on: the suite runs the parts side
# by side.
set -u
runner=$1
part=${2:-1/1}
index=${part%/*}
parts=${part#*/}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
# The window the runs were made in (their header says 96x72, as tools/script/author-run makes
# them): the sanitized game draws it in half the time of a 320x240 one.
mkdir -p "$dir/config/kesto"
sed -e 's/^width = .*/width = 96/' -e 's/^height = .*/height = 72/' assets/settings.ini > "$dir/config/kesto/settings.ini"
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config ASAN_OPTIONS=detect_leaks=0
failed=0
fail() { echo "FAIL: $*"; failed=1; }

# The level names: not the comments, blank lines or the "set TITLE" lines that group them.
levels=$(sed -e 's/#.*//' assets/levels/order.txt | grep -v -e '^[[:space:]]*$' -e '^[[:space:]]*set[[:space:]]')
[ "$(wc -l <<< "$levels")" -ge 16 ] || fail "order.txt names fewer than 16 levels"
number=0
for level in $levels; do
  number=$((number + 1))
  [ $(( (number - index) % parts )) -eq 0 ] || continue
  run=assets/levels/$level.author.kesto
  if [ ! -f "$run" ]; then fail "$level has no author run ($run)"; continue; fi
  grep -qE '^[[:space:]]*(teleport|lives)([[:space:]]|$)' "$run" && fail "$run moves the rabbit by hand"
  grep -qx "level $level" "$run" || fail "$run does not name its level with a \"level $level\" line"
  start=$(date +%s)
  "$runner" "$run" > "$dir/$level.out" 2>&1 || fail "$level: the replay ended with status $?"
  finished=$(grep '^Finished in' "$dir/$level.out")
  state=$(grep '^state ' "$dir/$level.out" | tail -n 1)
  echo "$level: ${finished:-no finish} ($(( $(date +%s) - start )) s)"
  [ -n "$finished" ] || fail "$level: its author run does not finish"
  grep -qw 'gameWon=1' <<< "$state" || fail "$level: its author run does not win: $state"
  grep -q '^kesto-script: recorded with' "$dir/$level.out" && fail "$level: replayed with other settings"
done
[ "$failed" -eq 0 ] && echo PASS
exit "$failed"
