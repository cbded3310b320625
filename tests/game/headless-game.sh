#!/usr/bin/env bash
# Headless play, against the game in a window of the X server: kesto-script --headless with no
# display plays the castle win to the same "Finished in" and last state lines as in the window,
# and its picture of the win is the window's (within the reference views' tolerance). The game
# itself, started where no display is set and not told --headless, plays headless rather than
# failing to open a window.
# Usage: headless-game.sh KESTO KESTO_SCRIPT   (run from the repository root, with an X display)
set -u
kesto=$1
runner=$2
dir=$(mktemp -d)
game=
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }
[ -n "${DISPLAY:-}" ] || fail "needs an X display for the window's run"
# Closing the window system unloads Mesa's driver, whose allocations LeakSanitizer would then
# report without a usable stack.
export ASAN_OPTIONS=detect_leaks=0
# As compare-views allows: a pixel differs beyond 2 percent of a channel, for depth ties between
# outlines and the fills they border.
MAX_DIFFERENT=600

for way in window headless; do
  sed "s#^quit\$#screenshot $dir/$way.png\nquit#" tests/web/scripts/castle-win.kesto > "$dir/$way.kesto"
done
"$runner" "$dir/window.kesto" > "$dir/window.out" 2>&1 || fail "the window's run: status $?"
env -u DISPLAY -u WAYLAND_DISPLAY "$runner" --headless "$dir/headless.kesto" > "$dir/headless.out" 2>&1 ||
  { tail -5 "$dir/headless.out"; fail "the headless run: status $?"; }
for way in window headless; do
  grep '^Finished in' "$dir/$way.out" > "$dir/$way.finished" || fail "the $way's run did not finish"
  grep '^state' "$dir/$way.out" | tail -1 > "$dir/$way.state"
done
cat "$dir/headless.finished"
cmp -s "$dir/window.finished" "$dir/headless.finished" ||
  fail "finished otherwise: window '$(cat "$dir/window.finished")', headless '$(cat "$dir/headless.finished")'"
cmp -s "$dir/window.state" "$dir/headless.state" ||
  fail "ended otherwise:"$'\n'"$(cat "$dir/window.state")"$'\n'"$(cat "$dir/headless.state")"
grep -qi 'gl error' "$dir/headless.out" && fail "GL errors headless: $(grep -i 'gl error' "$dir/headless.out" | head -3)"
different=$(/usr/bin/compare -metric AE -fuzz 2% "$dir/window.png" "$dir/headless.png" null: 2>&1) || true
[[ "$different" =~ ^[0-9]+$ ]] || fail "cannot compare the pictures: $different"
echo "the win's pictures: $different pixels differ"
if [ "$different" -gt "$MAX_DIFFERENT" ]; then
  cp "$dir/headless.png" "${TMPDIR:-/tmp}/kesto-headless-win.png"
  fail "$different pixels differ (at most $MAX_DIFFERENT): ${TMPDIR:-/tmp}/kesto-headless-win.png"
fi

# The game with no display at all: it plays (its recording, flushed once a second, gains the
# loop's passes) until it is stopped. A small window, as the picture is not the test here.
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
mkdir -p "$dir/config/kesto"
sed -e 's/^width = .*/width = 160/' -e 's/^height = .*/height = 120/' assets/settings.ini \
  > "$dir/config/kesto/settings.ini"
env -u DISPLAY -u WAYLAND_DISPLAY "$kesto" --level village --record "$dir/session.kesto" \
  > "$dir/game.out" 2>&1 < /dev/null &
game=$!
for _ in $(seq 1 240); do
  grep -q '^run ' "$dir/session.kesto" 2>/dev/null && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.25
done
kill -0 "$game" 2>/dev/null || { tail -5 "$dir/game.out"; fail "the game without a display ended"; }
grep -q '^run ' "$dir/session.kesto" || fail "the game without a display played no pass within 60 s"
grep -q '^ERROR' "$dir/game.out" && fail "$(grep '^ERROR' "$dir/game.out")"
grep -q '^# settings: width=160 height=120 ' "$dir/session.kesto" ||
  fail "not the settings' size: $(grep '^# settings' "$dir/session.kesto")"
echo "PASS"
