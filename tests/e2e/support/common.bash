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

# Polls a command for up to $1 seconds.
wait_up_to() {
  local deadline=$((SECONDS + $1))
  shift
  while ((SECONDS < deadline)); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.05
  done
  "$@" >/dev/null 2>&1
}

# Polls a command for up to 30 seconds: a loaded machine may take long.
wait_for() { wait_up_to 30 "$@"; }

# The id of the first visible window whose title matches the pattern $1,
# once one shows (up to 30 seconds); $2 says what failed when none does.
window_titled() {
  local ids
  ids=$(timeout 30 xdotool search --sync --onlyvisible --name "$1") || fail "${2:-no window titled '$1'}"
  echo "${ids%%$'\n'*}"
}

# Whether a visible window's title matches the pattern $1 (its ids on
# stdout), and whether none does.
title_shown() { xdotool search --onlyvisible --name "$1"; }
no_window_titled() { ! xdotool search --onlyvisible --name "$1" >/dev/null; }

# How many windows of the program started as $pid are visible; a menu's
# popup is one more.
program_windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
more_program_windows_than() { (($(program_windows) > $1)); }
at_most_program_windows() { (($(program_windows) <= $1)); }

# Clicks at ($1, $2) in $window, where a menu title stands, and waits until
# its popup shows; then types the keys $3... into the menu and waits until
# it has closed again.
pick_menu() {
  local x=$1 y=$2 before
  shift 2
  before=$(program_windows)
  xdotool mousemove --window "$window" "$x" "$y" click 1
  wait_for more_program_windows_than "$before" || fail "no menu opened at ($x, $y)"
  for key in "$@"; do xdotool key "$key"; done
  wait_for at_most_program_windows "$before" || fail "the menu at ($x, $y) stayed open"
}

# Clicks into the cell of column A in row $1 of $window, types the text $2
# and presses Return: the grid stands at (10, 65) in the window, its row
# header is 80 wide, its column header and rows 25 high (the column widths
# follow the file's contents).
type_into_cell() {
  xdotool mousemove --window "$window" $((10 + 80 + 40)) $((65 + 25 + 25 * $1 + 12)) click 1
  xdotool type --delay 20 "$2"
  xdotool key Return
}

# Takes screenshots into $shot until the command given holds (it reads
# $shot), for up to 30 seconds: a window that just showed or changed may
# not be drawn yet.
shot_until() {
  local deadline=$((SECONDS + 30))
  while :; do
    import -window root "$shot"
    if "$@"; then return 0; fi
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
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
  wait_for title_shown "$title" || fail "$1 did not open"
  window=$(title_shown "$title" | head -n1)
  # The chooser held the keyboard focus; without a window manager nobody
  # hands it back.
  xdotool windowfocus --sync "$window"
}

# Answers the real file chooser titled $1 by typing the path $2. "/" opens
# the chooser's location entry, and keys typed while it opens are lost;
# nothing outside shows when it is ready. A chooser still open after a try
# gets the path again, after a longer wait: the entry is open by then, "/"
# goes into it and Ctrl+A selects its whole text for the path to replace.
answer_file_chooser() {
  local chooser settle
  chooser=$(window_titled "^$1\$")
  for settle in 1 3 6; do
    xdotool windowfocus --sync "$chooser"
    xdotool type "/"
    sleep "$settle"
    xdotool key ctrl+a
    xdotool type --delay 30 "$2"
    xdotool key Return
    if wait_up_to 15 no_window_titled "^$1\$"; then return 0; fi
  done
  fail "the file chooser did not take the path $2"
}

# A home for the program under $scratch whose macro store holds the entries
# $2 ("name:text" lines), and the file $scratch/files/data.csv holding $1.
# Sets home, macros and data.
home_with_macros_and_data() {
  home="$scratch/home"
  macros="$home/.fltk/org.quillset/macros.prefs"
  data="$scratch/files/data.csv"
  mkdir -p "$home/.fltk/org.quillset" "$home/.local/share" "$scratch/files"
  printf '%s' "$1" >"$data"
  printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: macros\n\n[.]\n\n%s' "$2" >"$macros"
}

# Starts the program with HOME $home (its standard error into
# $scratch/stderr.txt) and opens $data into its first window, then opens
# Macro > Execute Macro there with Ctrl+E. Sets pid, window and macro (the
# macro window, which has the focus).
start_with_data_and_macro_window() {
  HOME="$home" USERPROFILE= "$program" 2>"$scratch/stderr.txt" &
  pid=$!
  window=$(window_titled '^Empty [0-9]+$')
  open_through_chooser "$data"
  xdotool mousemove --window "$window" 400 300 click 1
  xdotool key ctrl+e
  macro=$(window_titled '^Macro$')
  xdotool windowfocus --sync "$macro"
}
