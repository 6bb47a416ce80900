#!/usr/bin/env bash
# Starts the program over a macro file that the preference reader used to
# crash on, opens a file through File > Open, adds a macro in Macro >
# Execute Macro that doubles the first column, runs it and saves; then
# replaces a word with Data > Find's Replace All, saves, undoes and saves
# again, checking the file after each save. Quits and checks that the macro
# was stored.
# Usage: macro_and_replace.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

# "[x]" followed by another entry stopped the start before any window showed.
home_with_macros_and_data $'1,alpha\n2,beta\n3,gamma\n' $'[x]:println(1);\nkept:println(2);\n'

fail_context() {
  [[ -f "$data" ]] && { echo "--- $data:"; cat "$data"; }
  [[ -f "$macros" ]] && { echo "--- $macros:"; cat "$macros"; }
  [[ -f "$scratch/stderr.txt" ]] && { echo "--- stderr:"; cat "$scratch/stderr.txt"; }
}

# Ctrl+S in the document window; $1 says what is being saved.
save() {
  xdotool windowfocus --sync "$window"
  xdotool mousemove --window "$window" 400 300 click 1
  xdotool key ctrl+s
  wait_for title_shown '^data\.csv$' || fail "Ctrl+S did not save $1"
}
file_is() { [[ $(cat "$data") == "$1" ]]; }

start_with_data_and_macro_window
# "+" stands at the left of the toolbar under the list.
xdotool mousemove --window "$macro" 19 285 click 1
name=$(window_titled '^Enter Macro Name$')
xdotool windowfocus --sync "$name"
xdotool mousemove --window "$name" 200 32 click 1
xdotool type --delay 20 "double"
xdotool key Return
wait_for no_window_titled '^Enter Macro Name$' || fail "the name dialog stayed"
xdotool windowfocus --sync "$macro"
xdotool mousemove --window "$macro" 400 100 click 1
xdotool key ctrl+a
xdotool type --delay 10 "for (var r = 0; r < _ROWS; ++r) setCell(r, 0, getInt(r, 0) * 2);"
xdotool mousemove --window "$macro" 638 294 click 1
wait_for title_shown '^data\.csv \*$' || fail "running the macro did not mark the window modified"
xdotool mousemove --window "$macro" 80 100 click 1
xdotool key Escape
wait_for no_window_titled '^Macro$' || fail "the macro window did not close"

save "the macro's work"
file_is $'2,alpha\n4,beta\n6,gamma' || fail "the macro did not double the first column"

# Data > Find: "Find:" at (120, 20), "Replace:" at (120, 70), "Replace All" at (380, 250).
xdotool key ctrl+f
find=$(window_titled '^Find and Replace$')
xdotool windowfocus --sync "$find"
xdotool mousemove --window "$find" 300 30 click 1
xdotool type --delay 20 "beta"
xdotool mousemove --window "$find" 300 80 click 1
xdotool type --delay 20 "BETA"
xdotool mousemove --window "$find" 435 262 click 1
wait_for title_shown '^data\.csv \*$' || fail "Replace All did not mark the window modified"
xdotool key Escape
wait_for no_window_titled '^Find and Replace$' || fail "the Find window did not close"

save "the replacement"
file_is $'2,alpha\n4,BETA\n6,gamma' || fail "Replace All did not replace the word"
xdotool key ctrl+z
wait_for title_shown '^data\.csv \*$' || fail "Ctrl+Z did not undo the replacement"
save "after the undo"
file_is $'2,alpha\n4,beta\n6,gamma' || fail "the undo did not bring the word back"

# File > Quit: the File menu's title at the left end of the menu bar.
pick_menu 20 15 q
wait_for_exit
# The store writes a long value on several lines, each further one after a "+".
stored=$(sed -z 's/\n+//g' "$macros")
grep -q '^double:for (var r = 0; r < _ROWS; ++r) setCell(r, 0, getInt(r, 0) \* 2);$' <<<"$stored" ||
  fail "the macro was not stored"
grep -q '^_\[x\]:println(1);$' <<<"$stored" || fail "the unreadable name was not renamed"
grep -q '^kept:println(2);$' <<<"$stored" || fail "the macro after the unreadable name was lost"
echo "ok"
