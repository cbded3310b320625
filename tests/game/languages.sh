#!/usr/bin/env bash
# The game in German, French and Finnish: one start of kesto-script in German (LANGUAGE=de), on a
# level titled "Järvi ja Öinen metsä", switched to the other languages between passes that let no
# time pass (frametime 0: the scene stands still, only the texts change). The goal text's band of
# the picture differs from the English one in every language, the title shows in all of them, and
# standard output stays English. Leaves the pictures in OUT_DIR when given (for looking at).
# Usage: languages.sh KESTO_SCRIPT [OUT_DIR]   (run from the repository root)
set -euo pipefail
runner=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
out_dir=${2:-$tmp}
mkdir -p "$out_dir"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A window of its own size through the player's settings (read instead of the shipped ones).
export XDG_CONFIG_HOME=$tmp/config XDG_DATA_HOME=$tmp/data
mkdir -p "$XDG_CONFIG_HOME/kesto"
sed -e 's/^width = .*/width = 400/' -e 's/^height = .*/height = 400/' assets/settings.ini \
  > "$XDG_CONFIG_HOME/kesto/settings.ini"

# German from the environment first, then each language in turn, German again last: the same
# language must draw the same picture.
{
  printf '%s\n' 'level tests/game/fixtures/jarvi.txt' 'run 20' 'frametime 0' 'run 2' "screenshot $out_dir/language-de.png"
  for language in fr fi en de; do
    shot=$language
    [ "$language" != de ] || shot=de-again
    printf '%s\n' "language $language" 'run 2' "screenshot $out_dir/language-$shot.png"
  done
  printf '%s\n' 'language xx' 'state' 'quit'
} > "$tmp/script"
output=$(LANGUAGE=de ASAN_OPTIONS=detect_leaks=0 "$runner" "$tmp/script" 2>&1) || fail "status $?: $output"
for line in "language fr" "language fi" "language en" "language de" "language en" \
            "Language xx: no translation; English instead"; do
  grep -qxF "$line" <<<"$output" || fail "no '$line' in the output"
done
grep -q '^state .* level=jarvi' <<<"$output" || fail "the level is not the titled one: $output"
if grep -E '^(Language de|Bring|Vie |Rends|Pause|Tauko)' <<<"$output"; then fail "on-screen texts on standard output"; fi

# band PICTURE TOP BOTTOM: the rows from TOP to BOTTOM (fractions of the height) as a PPM.
band() {
  local height=400
  /usr/bin/convert "$1" -crop "400x$(( ($3 - $2) * height / 100 ))+0+$(( $2 * height / 100 ))" +repage ppm:-
}
goal() { band "$out_dir/language-$1.png" 72 82; }   # the goal text at y = -0.5, x from -0.7
title() { band "$out_dir/language-$1.png" 14 22; }  # the level title, centred at y = 0.6

cmp -s <(goal de) <(goal de-again) || fail "the same language drew another picture: the scene moved"
for language in de fr fi; do
  ! cmp -s <(goal "$language") <(goal en) || fail "the goal text in $language is the English one"
  cmp -s <(title "$language") <(title en) || fail "the title changed with the language ($language)"
done
! cmp -s <(goal de) <(goal fr) || fail "German and French draw the same goal text"
! cmp -s <(goal fr) <(goal fi) || fail "French and Finnish draw the same goal text"

# The title is there: dark red text (the HUD's 0.1, 0, 0) over the sky in its band.
dark=$(title en | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
pixels = parts[4]
print(sum(1 for i in range(0, len(pixels), 3) if pixels[i] < 90 and pixels[i + 1] < 40 and pixels[i + 2] < 60))')
[ "$dark" -gt 150 ] || fail "no title in its band ($dark dark pixels)"
echo "ok: goal texts differ in de, fr, fi; the title shows ($dark dark pixels)"
