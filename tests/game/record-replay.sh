#!/usr/bin/env bash
# A session played on the real game with --record (keys and mouse through the X server, as a
# player's), replayed with kesto-script: the replay ends in the very state the session ended in.
# Then the same recording cut in the middle of a line replays up to the cut with one warning.
# Usage: record-replay.sh KESTO KESTO_SCRIPT   (run from the repository root)
set -u
if [ -z "${KESTO_RECORD_X:-}" ]; then
  KESTO_RECORD_X=1 exec "$(dirname "$0")/../../scripts/with-private-x" 1280x1024 "$0" "$@"
fi
kesto=$1
runner=$2
dir=$(mktemp -d)
# The game keeps records in the player's data folder: this one is the test's own.
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; grep -v -e '^Created empty' -e '^Set full' -e 'from parent' "$dir"/*.out | tail -30; exit 1; }
export ASAN_OPTIONS=detect_leaks=0
# The walk below goes to the snowman in the classic style (keys walk along the camera's axes as
# it starts, and it turns only with the drag); the recording names it, and the replay plays by it.
mkdir -p "$dir/config/kesto"
sed 's/^style = .*/style = classic/' assets/settings.ini > "$dir/config/kesto/settings.ini"

"$kesto" --record "$dir/session.kesto" > "$dir/record.out" 2>&1 < /dev/null &
game=$!
window=$(timeout 120 xdotool search --sync --name '^Kesto$' | head -1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus "$window" 2>/dev/null
# Wait for the first frames: the level is loaded once the recording has its first passes.
for _ in $(seq 1 240); do
  grep -q '^run ' "$dir/session.kesto" 2>/dev/null && break
  sleep 0.5
done

# Towards the snowman at (45, 45): S walks +z and D +x with the camera as it starts.
xdotool keydown s keydown d
sleep 3
xdotool keyup d keyup s
# A drag with the left button turns the camera; a jump.
xdotool mousemove --window "$window" 400 400 mousedown 1
sleep 0.3
xdotool mousemove_relative 50 0
sleep 0.3
xdotool mousemove_relative 30 5 mouseup 1
xdotool keydown space
sleep 0.3
xdotool keyup space
# Standing within throwing range: a snowball a second.
sleep 8
# Escape pauses; up from Resume is Quit to title, and Escape on the title quits. Each key is held
# for a few frames, so that its press and release reach different event polls.
tap() {
  xdotool keydown "$1"
  sleep 0.5
  xdotool keyup "$1"
  sleep 0.5
}
tap Escape
tap Up
tap Return
tap Escape
for _ in $(seq 1 240); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.5
done
wait "$game"
status=$?
game=
[ "$status" -eq 0 ] || fail "kesto --record ended with status $status"

recorded=$(grep '^state ' "$dir/record.out")
[ -n "$recorded" ] || fail "no state line from the recorder"
tail -n 2 "$dir/session.kesto" | head -n 1 | grep -qx 'state' || fail "the recording does not end with 'state'"
lives=$(sed -E 's/.* lives=([-0-9.]+) .*/\1/' <<< "$recorded")
awk -v l="$lives" 'BEGIN { exit !(l < 3) }' || fail "no snowball hit the rabbit: $recorded"
echo "recorded: $recorded ($(grep -c '^run ' "$dir/session.kesto") runs, $(wc -c < "$dir/session.kesto") bytes)"

"$runner" "$dir/session.kesto" > "$dir/replay.out" 2>&1 || fail "the replay ended with status $?"
replayed=$(grep '^state ' "$dir/replay.out")
echo "replayed: $replayed"
for field in $recorded; do
  grep -qw -- "$field" <<< "$replayed" || fail "the replay differs in $field"
done
[ "$(wc -w <<< "$recorded")" -eq "$(wc -w <<< "$replayed")" ] || fail "the state lines have different fields"
grep -q '^kesto-script: recorded with' "$dir/replay.out" && fail "the replay took its settings for different ones"
grep -qx 'style classic' "$dir/session.kesto" || fail "the recording does not name its style"

# Cut in the middle of an early line (after the header and the first passes and key events):
# the replay runs up to the cut, with one warning. Early, so that the replay is short.
head -n 12 "$dir/session.kesto" > "$dir/cut.kesto"
sed -n 13p "$dir/session.kesto" | head -c 3 >> "$dir/cut.kesto"
[ "$(tail -c 1 "$dir/cut.kesto" | od -An -c | tr -d ' ')" != '\n' ] || printf 'fr' >> "$dir/cut.kesto"
"$runner" "$dir/cut.kesto" > "$dir/cut.out" 2>&1 || fail "the cut recording ended with status $?"
[ "$(grep -c 'ends in the middle of this line' "$dir/cut.out")" -eq 1 ] || fail "not one warning for the cut"
grep -q '^PhysX closed' "$dir/cut.out" || fail "the cut replay did not shut down normally"
echo "PASS"
