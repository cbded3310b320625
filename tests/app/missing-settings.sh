#!/usr/bin/env bash
# kesto run in an empty folder: it reports the missing settings, does not wait for a key
# (standard input is not a terminal) and exits with status 1.
set -u
kesto=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir"
# No settings or records of the player's either.
export XDG_DATA_HOME=$dir/data XDG_CONFIG_HOME=$dir/config
output=$(timeout 20 "$kesto" < /dev/null)
status=$?
expected="WARNING: assets/settings.ini not found! Using defaults instead.
ERROR: Failed to load 'settings.ini'"
if [ "$status" -ne 1 ]; then
  echo "expected exit status 1, got $status"; exit 1
fi
if [ "$output" != "$expected" ]; then
  printf 'unexpected output:\n%s\n' "$output"; exit 1
fi
echo "ok"
