# Shared by the end-to-end scripts: sourced after `set -euo pipefail`.
# Sets program, scratch and pid; the caller may define fail_context to print
# more when a check fails.
program=$1
[[ -n "${DISPLAY:-}" ]] || { echo "DISPLAY is not set" >&2; exit 1; }

scratch=$(mktemp -d)
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if declare -F fail_context >/dev/null; then fail_context >&2; fi
  exit 1
}

# Polls a command for up to 10 seconds.
wait_for() {
  for _ in $(seq 1 200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  return 1
}

# Waits until the program started as $pid has ended cleanly.
wait_for_exit() {
  wait_for bash -c "! kill -0 $pid" || fail "the program did not end"
  wait "$pid" || fail "the program exited with status $?"
  pid=""
}

# The colour of one pixel of the screenshot $shot as "#RRGGBB".
pixel() {
  convert "$shot" -crop "1x1+$1+$2" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -n1
}

# File > Open (Ctrl+O) from $window with the chooser answered by the path
# $1; afterwards $window is the window titled with the file's name, focused.
open_through_chooser() {
  local title
  title="^$(basename "$1" | sed 's/[.[*^$]/\\&/g')\$"
  xdotool mousemove --window "$window" 400 300 click 1
  xdotool key ctrl+o
  answer_file_chooser "Pick a file" "$1"
  wait_for xdotool search --onlyvisible --name "$title" || fail "$1 did not open"
  window=$(xdotool search --onlyvisible --name "$title" | head -n1)
  # The chooser held the keyboard focus; without a window manager nobody
  # hands it back.
  xdotool windowfocus --sync "$window"
}

# Answers the real file chooser titled $1 by typing the path $2.
answer_file_chooser() {
  local chooser
  chooser=$(timeout 15 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1) ||
    fail "no file chooser titled '$1'"
  xdotool windowfocus --sync "$chooser"
  xdotool type "/"  # opens the location entry; keys typed while it opens are lost
  sleep 1
  xdotool key ctrl+a
  xdotool type --delay 30 "$2"
  xdotool key Return
}
