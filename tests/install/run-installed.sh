# Shared by the install and package checks (sourced): runs an installed game headless from a
# folder of its own and checks that it started, played and ended normally.

# The sanitized test build preloads its runtime into the game (see tests/CMakeLists.txt), given
# here as KESTO_GAME_PRELOAD: for the game only, not for this shell, cmake, man and the other tools.
game=(env)
[ -z "${KESTO_GAME_PRELOAD:-}" ] || game+=("LD_PRELOAD=$KESTO_GAME_PRELOAD")

# A short game: walk a little, say where the rabbit is, take a picture, quit. (The installed
# sanitized build draws 800x800 frames at about 30 ms each: fifteen are enough to show it plays.)
play_script() {
  printf '%s\n' 'run 5' 'press W' 'run 10' 'release W' 'state' "screenshot $1" 'quit'
}

# run_installed KESTO_SCRIPT WORKDIR EXPECTED_SIZE: plays play_script in WORKDIR (which has no
# assets/ folder) with the XDG folders of $XDG_CONFIG_HOME; the picture must be EXPECTED_SIZE
# ("WxH", the window size of the settings in use).
run_installed() {
  local runner=$1 workdir=$2 size=$3
  mkdir -p "$workdir"
  [ ! -e "$workdir/assets" ] || fail "$workdir has an assets folder"
  local out status=0
  out=$(cd "$workdir" && play_script shot.png | timeout 300 "${game[@]}" "$runner" 2>&1) || status=$?
  [ "$status" -eq 0 ] || fail "$runner ended with status $status in $workdir:
$out"
  grep -q '^state frame=15 ' <<<"$out" || fail "no state line after 15 passes:
$out"
  # Everything found: no file the game could not open, no start-up error.
  # "Language ..." says a catalogue was not found or not read.
  if grep -E "^(ERROR|WARNING|Cannot import|Couldn't open|FT error|kesto-script: |Language )" <<<"$out"; then
    fail "the installed game missed some of its data"
  fi
  grep -q '^PhysX closed$' <<<"$out" || fail "no normal shutdown:
$out"
  local shot
  shot=$(identify -format '%wx%h' "$workdir/shot.png") || fail "no screenshot"
  [ "$shot" = "$size" ] || fail "window $shot, expected $size from the settings in use"
}

# check_command_line BIN: --help and --version end with 0 on standard output; an unknown option
# gives the usage on standard error and status 2.
check_command_line() {
  local bin=$1 name out err status
  name=$(basename "$bin")
  out=$("${game[@]}" "$bin" --help) || fail "$name --help failed"
  grep -q "^Usage: $name " <<<"$out" || fail "$name --help: $out"
  grep -q 'settings.ini' <<<"$out" || fail "$name --help names no settings file"
  out=$("${game[@]}" "$bin" --version) || fail "$name --version failed"
  [[ "$out" =~ ^$name\ [0-9]+\.[0-9]+\.[0-9]+\ \(commit\ [0-9a-f]+ ]] || fail "$name --version: $out"
  status=0
  err=$("${game[@]}" "$bin" --no-such-option 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 2 ] || fail "$name --no-such-option: status $status"
  grep -q "^Usage: $name " <<<"$err" || fail "$name --no-such-option printed no usage on standard error"
}

# check_menu_entry DESKTOP_FILE: a valid desktop entry whose Name and Comment are translated into
# every language of the catalogues.
check_menu_entry() {
  local entry=$1 language
  desktop-file-validate "$entry" || fail "desktop entry not valid"
  for language in de fr fi; do
    grep -q "^Name\[$language\]=." "$entry" || fail "the desktop entry has no Name[$language]"
    grep -q "^Comment\[$language\]=." "$entry" || fail "the desktop entry has no Comment[$language]"
  done
}

# check_metainfo FILE: AppStream metadata that validates without the network, its summary in
# every language of the catalogues.
check_metainfo() {
  local out language
  out=$(appstreamcli validate --no-net "$1" 2>&1) || fail "appstreamcli validate: $out"
  for language in de fr fi; do
    grep -q "<summary xml:lang=\"$language\">." "$1" || fail "the metainfo has no summary in $language"
  done
}

# menu_command DESKTOP_FILE: the command of the entry's Exec line (no field codes).
menu_command() {
  sed -n 's/^Exec=//p' "$1" | sed 's/ *%[fFuUick]//g'
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
