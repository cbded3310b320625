#!/usr/bin/env bash
# The real game, typed at: F3, F2, M, then Escape through the X server (xdotool), as a player
# would. Checks the printed toggles, the physics shutdown line, a quiet start and exit status 0.
# Usage: end-to-end.sh KESTO (run from the repository root; it starts its own X server).
set -u
# Keys typed through the X server reach whatever window has the focus: this test runs on an X
# server of its own, so that it types into no other test's window.
if [ -z "${KESTO_END_TO_END_X:-}" ]; then
  KESTO_END_TO_END_X=1 exec "$(dirname "$0")/../../scripts/with-private-x" 1280x1024 "$0" "$@"
fi
kesto=$1
out=$(mktemp)
# The game keeps records in the player's data folder: this one is the test's own.
export XDG_DATA_HOME=$(mktemp -d) XDG_CONFIG_HOME=$(mktemp -d)
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$out" "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
}
trap cleanup EXIT

# Closing the window system unloads Mesa's driver, whose allocations LeakSanitizer would then
# report without a usable stack.
ASAN_OPTIONS=detect_leaks=0 "$kesto" > "$out" 2>&1 < /dev/null &
game=$!

fail() { echo "FAIL: $*"; echo "--- output (traces left out)"; grep -v -e '^Created empty' -e '^Set full' -e 'from parent' "$out" | tail -40; exit 1; }

window=$(timeout 120 xdotool search --sync --name '^Kesto$' | head -1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus "$window" 2>/dev/null

# Each key is held until the game has answered: the press and the release then reach different
# event polls however slow the frames are, and the key stays down for half a second more (a dozen
# frames here), in which a held key must not toggle again. Presses made while the level is still
# loading wait in the X server's queue until the first poll.
hold_until() {
  local key=$1 line=$2
  xdotool keydown "$key"
  for _ in $(seq 1 1200); do
    kill -0 "$game" 2>/dev/null || fail "the game ended early"
    grep -qx "$line" "$out" && break
    sleep 0.1
  done
  sleep 0.5
  xdotool keyup "$key"
  grep -qx "$line" "$out" || fail "no '$line' while $key was held"
}
hold_until F3 "wireframe on"
hold_until F2 "frame time on"
hold_until m "mute on"

xdotool keydown Escape
for _ in $(seq 1 240); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.5
done
xdotool keyup Escape 2>/dev/null
wait "$game"
status=$?
game=

[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(grep -cx 'wireframe on' "$out")" -eq 1 ] || fail "wireframe toggled more than once"
[ "$(grep -cx 'frame time on' "$out")" -eq 1 ] || fail "frame time toggled more than once"
[ "$(grep -cx 'mute on' "$out")" -eq 1 ] || fail "mute toggled more than once"
[ "$(grep -cx 'PhysX closed' "$out")" -eq 1 ] || fail "no 'PhysX closed'"
grep -qx 'PhysX opened' "$out" || fail "no 'PhysX opened'"
# A quiet start: warnings, errors and the lines scripts read, no loading traces (--verbose).
before=$(sed -n '/^wireframe on$/q;p' "$out" | wc -l)
[ "$before" -lt 20 ] || fail "$before lines up to the title's first key: the start is not quiet"
echo "ok"
