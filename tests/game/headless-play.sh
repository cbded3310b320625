#!/usr/bin/env bash
# scripts/play on a machine without a display: the game plays, leaves a picture of its window
# alone, and the run ends by itself; a game that hangs is stopped at the time limit.
# Usage: headless-play.sh KESTO_SCRIPT   (run from the repository root)
set -u
runner=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# The sanitizer build is several times slower than the one scripts/play makes: its limit is
# wider, but the run must still end by itself.
export ASAN_OPTIONS=detect_leaks=0
start=$(date +%s)
out=$(env -u DISPLAY scripts/play-headless "$runner" "$dir/shot.png" 150) || fail "status $?: $out"
took=$(( $(date +%s) - start ))
echo "$out"
echo "took ${took}s"
[ "$out" = "The game ran headless; its picture is in $dir/shot.png" ] || fail "unexpected output"
size=$(/usr/bin/identify -format '%wx%h' "$dir/shot.png") || fail "no readable picture"
[ "$size" = "800x800" ] || fail "the picture is $size, not the 800x800 game window"
# Not a blank frame: the sky, the snow and the rabbit give many colours.
colours=$(/usr/bin/convert "$dir/shot.png" -format '%k' info:)
[ "$colours" -gt 1000 ] || fail "only $colours colours in the picture"

printf '#!/bin/sh\nexec sleep 600\n' > "$dir/hang"
chmod +x "$dir/hang"
start=$(date +%s)
out=$(env -u DISPLAY scripts/play-headless "$dir/hang" "$dir/none.png" 2)
status=$?
took=$(( $(date +%s) - start ))
echo "$out"
[ "$status" -eq 1 ] || fail "a hanging game gave status $status"
[ "$took" -le 8 ] || fail "a hanging game was stopped only after ${took}s"
grep -q "stopped after 2 s" <<< "$out" || fail "no word of the stop"
echo "PASS"
