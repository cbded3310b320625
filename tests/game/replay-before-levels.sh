#!/usr/bin/env bash
# A session recorded with kesto --record on the build before levels were files (54ab6eb, the
# village written into the code) replays with today's kesto-script to the very state it ended
# in: the village read from assets/levels/village.txt is the same world, object for object and
# body for body, down to the physics. Every field of the recorded state line must appear in the
# replayed one (which has a level= field more).
# Usage: replay-before-levels.sh KESTO_SCRIPT   (run from the repository root)
set -u
runner=$1
fixture=tests/game/fixtures/village-54ab6eb
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config ASAN_OPTIONS=detect_leaks=0
fail() { echo "FAIL: $*"; tail -20 "$dir/replay.out"; exit 1; }

"$runner" "$fixture.kesto" > "$dir/replay.out" 2>&1 || fail "the replay ended with status $?"
recorded=$(sed 's/^# *//' "$fixture.state")
replayed=$(grep '^state ' "$dir/replay.out")
echo "recorded: $recorded"
echo "replayed: $replayed"
[ -n "$replayed" ] || fail "no state line"
for field in $recorded; do
  grep -qw -- "$field" <<< "$replayed" || fail "the replay differs in $field"
done
grep -qw 'level=village' <<< "$replayed" || fail "the replay did not play the village"
grep -q '^kesto-script: recorded with' "$dir/replay.out" && fail "the replay took its settings for different ones"
echo "PASS"
