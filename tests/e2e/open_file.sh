#!/usr/bin/env bash
# Opens a file through File > Open by typing its path into the real file
# chooser, checks the cells on the screen, switches the header row, picks a
# theme and a font from the View menu and quits through File > Quit. A
# second run with the same HOME must bring back the theme, font, work folder,
# recent file and the file's column widths and header setting.
# Usage: open_file.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

home="$scratch/home"
data="$scratch/data folder"
file="$data/people.csv"
prefs="$home/.fltk/org.quillset/quillset.prefs"
records="$home/.fltk/org.quillset/files.prefs"
mkdir -p "$home" "$data"
printf 'name,city,amount\nAnna,Oslo,12\nBob,Rome,7\nCleo,Lima,3\n' >"$file"
shot="$scratch/shot.png"

start_program() {
  HOME="$home" USERPROFILE= "$program" "$@" 2>"$scratch/stderr.txt" &
  pid=$!
  window=$(window_titled '^Empty 1$')
}

# Window-relative positions: menu titles on the bar at y 14, the grid at (10, 65).

# Colours in a window-relative rectangle: 1 for a plain area, more where text is drawn.
colours_in() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  convert "$shot" -crop "$3x$4+$((X + $1))+$((Y + $2))" -format '%k' info:
}

# Row header 80 pixels, column header 25, rows 25: "Anna" stands in the first
# cell of row 1.
first_cell_shows_text() { (($(colours_in 95 92 60 20) > 2)); }
header_shows_names() { (($(colours_in 95 67 300 20) > 2)); }
table_drawn() { first_cell_shows_text && header_shows_names; }

window_background() {
  eval "$(xdotool getwindowgeometry --shell "$window")"
  pixel $((X + WIDTH - 15)) $((Y + 45))
}
dark_background() { [[ $(window_background) == "#323232" ]]; }

stored_widths() {
  sed -e ':a' -e 'N' -e '$!ba' -e 's/\n+//g' "$records" | grep -o '"col-widths":\[[0-9,]*\]' | head -n1
}

# --- first run -------------------------------------------------------------
start_program
pick_menu 219 14 t d                   # View > Themes > Dark
pick_menu 219 14 f Right Down Return   # View > Font > Courier New
open_through_chooser "$file"

shot_until table_drawn || true
cp "$shot" "${QUILLSET_SCREENSHOT_DIR:-$scratch}/open_file_opened.png" 2>/dev/null || true
first_cell_shows_text || fail "the first cell shows no text"
# The fifth row, below the three rows of data, holds nothing.
(($(colours_in 95 170 60 20) <= 2)) || fail "a row below the table shows something"
header_shows_names || fail "the column header shows no name"

xdotool key ctrl+shift+h              # the header row becomes row 1 again
pick_menu 15 14 q                     # File > Quit writes the recent files and closes the window
wait_for_exit

grep -qx "myTheme:Dark" "$prefs" || fail "myTheme was not stored"
grep -qx "gridTextFont:Courier New" "$prefs" || fail "gridTextFont was not stored"
grep -qx "myWorkDir:$data" "$prefs" || fail "myWorkDir is not the file's folder"
grep -qx "recent_file_0:$file" "$prefs" || fail "the file is not the first recent file"
grep -q '"header-set":false' <(sed -e ':a' -e 'N' -e '$!ba' -e 's/\n+//g' "$records") ||
  fail "the header setting was not stored"
widths=$(stored_widths)
[[ -n "$widths" ]] || fail "no column widths were stored"

# Longer cells in the first column would now arrange it wider: a second
# open that shows the stored widths proves that they came back.
printf 'name,city,amount\nAnna Maria Magdalena Theresia,Oslo,12\nBob,Rome,7\nCleo,Lima,3\n' >"$file"

# --- second run: the command line stays ignored ------------------------------
start_program "$file" --theme=Bright
shot_until dark_background || fail "the Dark theme did not come back (background $(window_background))"
xdotool mousemove --window "$window" 500 500 click 1
xdotool key ctrl+1                    # the first recent file
window=$(window_titled '^people\.csv$' "the recent file did not open")
shot_until table_drawn || true
cp "$shot" "${QUILLSET_SCREENSHOT_DIR:-$scratch}/open_file_reopened.png" 2>/dev/null || true
xdotool key ctrl+w
wait_for_exit

! grep -q "Error reading file preferences" "$scratch/stderr.txt" || fail "the file's record could not be read"
grep -qx "gridTextFont:Courier New" "$prefs" || fail "the grid font did not come back"
grep -qx "myWorkDir:$data" "$prefs" || fail "the work folder did not come back"
[[ $(stored_widths) == "$widths" ]] || fail "the column widths did not come back: $(stored_widths) after $widths"
grep -q '"header-set":false' <(sed -e ':a' -e 'N' -e '$!ba' -e 's/\n+//g' "$records") ||
  fail "the header setting did not come back"
echo "ok"
