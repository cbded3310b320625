#!/usr/bin/env bash
# The real game, typed at: F3, F2, then Escape through the X server (xdotool), as a player
# would. Checks the printed toggles, the physics shutdown line and exit status 0.
# Usage: end-to-end.sh KESTO (run from the repository root, with an X display).
set -u
kesto=$1
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

out=$(mktemp)
trap 'rm -f "$out"; [ -n "${game:-}" ] && kill "$game" 2>/dev/null' EXIT
# Closing the window system unloads Mesa's driver, whose allocations LeakSanitizer would then
# report without a usable stack.
ASAN_OPTIONS=detect_leaks=0 "$kesto" > "$out" 2>&1 < /dev/null &
game=$!

fail() { echo "FAIL: $*"; echo "--- output (traces left out)"; grep -v -e '^Created empty' -e '^Set full' -e 'from parent' "$out" | tail -40; exit 1; }

window=$(timeout 120 xdotool search --sync --name '^Kesto$' | head -1)
[ -n "$window" ] || fail "no window"
xdotool windowfocus "$window" 2>/dev/null

# A key is held across a whole frame so that its press and release reach different event polls.
# While the level is still loading the presses pile up unseen, so tap until the line appears.
tap_until() {
  local key=$1 line=$2
  for _ in $(seq 1 60); do
    kill -0 "$game" 2>/dev/null || fail "the game ended early"
    xdotool keydown "$key"; sleep 1; xdotool keyup "$key"; sleep 1
    grep -qx "$line" "$out" && return 0
  done
  fail "no '$line' after pressing $key"
}
tap_until F3 "wireframe on"
tap_until F2 "frame time on"

xdotool keydown Escape; sleep 1; xdotool keyup Escape
for _ in $(seq 1 60); do
  kill -0 "$game" 2>/dev/null || break
  sleep 1
done
wait "$game"
status=$?
game=

[ "$status" -eq 0 ] || fail "exit status $status"
[ "$(grep -cx 'wireframe on' "$out")" -eq 1 ] || fail "wireframe toggled more than once"
[ "$(grep -cx 'frame time on' "$out")" -eq 1 ] || fail "frame time toggled more than once"
[ "$(grep -cx 'PhysX closed' "$out")" -eq 1 ] || fail "no 'PhysX closed'"
grep -qx 'PhysX opened' "$out" || fail "no 'PhysX opened'"
echo "ok"
