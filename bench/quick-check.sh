#!/usr/bin/env bash
# Runs kesto-bench in its quick mode and checks that it finishes, writes its JSON file and ends
# with the summary line that scripts read. Performance is not judged here.
#   quick-check.sh KESTO_BENCH OUTPUT_FOLDER
set -uo pipefail
bench=$1
out=$2
json=$out/kesto-bench-quick.json
rm -f "$json"

# A small window: the figures are not judged, and at 240x240 llvmpipe draws the sanitized build's
# frames in half the time. Settings of its own (read instead of the shipped ones) ask for another
# size, which --size must win over.
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
mkdir -p "$config/kesto"
printf '[window]\nwidth = 320\nheight = 200\n' > "$config/kesto/settings.ini"
export XDG_CONFIG_HOME=$config

# A sanitized build: GLFW's shutdown unloads Mesa's driver, and LeakSanitizer then cannot tell
# Mesa's own allocations (tests/lsan.supp) from ours; preloaded, the driver stays mapped.
# gcc's runtime is a library of its own that must come first; clang links it into the program.
run=(env)
asan=$(ldd "$bench" 2>/dev/null | awk '/libasan/ {print $3 ":"; exit}')
driver=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
symbols=$(nm -D --defined-only "$bench" 2>/dev/null)
if [ -n "$driver" ] && { [ -n "$asan" ] || grep -q ' __asan_init$' <<<"$symbols"; }; then
  run=(env "LD_PRELOAD=$asan$driver${LD_PRELOAD:+:$LD_PRELOAD}")
fi
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$(dirname "$0")/../tests/lsan.supp:print_suppressions=0}
if [ -z "${DISPLAY:-}" ]; then
  run=("$(dirname "$0")/../scripts/with-private-x" 1700x850 "${run[@]}")
fi

output=$("${run[@]}" "$bench" --quick --size 240x240 --json "$json" --log "$out/kesto-bench-quick.log")
status=$?
printf '%s\n' "$output"
if [ $status -ne 0 ]; then
  echo "kesto-bench exited with status $status; its game log:"
  tail -n 40 "$out/kesto-bench-quick.log"
  exit 1
fi
last=$(printf '%s\n' "$output" | tail -n 1)
number='[0-9]+\.[0-9]{2}'
if ! [[ $last =~ ^frame_ratio=$number\ throw_ratio=$number\ startup_s=$number\ logic_share=$number$ ]]; then
  echo "the last line is not the summary line: '$last'"
  exit 1
fi
if ! grep -q '"frame_ratio"' "$json"; then
  echo "no JSON report in $json"
  exit 1
fi
if ! grep -q '"window": \[240, 240\]' "$json"; then
  echo "the game did not run at --size 240x240: $(grep '"window"' "$json")"
  exit 1
fi
echo "summary line and JSON report present, at the size asked for"
