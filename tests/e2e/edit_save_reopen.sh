#!/usr/bin/env bash
# Opens a file through File > Open and the file chooser, edits a cell from
# the keyboard, saves with Ctrl+S, quits through the File menu, starts the
# program again, opens the file once more and checks that the edit was
# written and read back (a second edit saved beside it keeps the first).
# Usage: edit_save_reopen.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

fail_context() { [[ -f "$data" ]] && { echo "--- $data:"; cat "$data"; }; }

start_program() {
  HOME="$scratch/home" USERPROFILE= "$program" &
  pid=$!
  window=$(window_titled '^Empty [0-9]+$' "no empty window after start")
}

# Types text into a cell of column A.
edit_cell() {
  local row=$1 text=$2
  type_into_cell "$row" "$text"
  wait_for title_shown '^data\.csv \*$' || fail "typing '$text' did not mark the window modified"
}

save() {
  xdotool key ctrl+s
  wait_for title_shown '^data\.csv$' || fail "Ctrl+S did not clear the modified mark"
}

quit_through_menu() {
  # The File menu's title sits at the left end of the menu bar.
  pick_menu 20 15 q
  wait_for_exit
}

mkdir -p "$scratch/home/.local/share" "$scratch/files"
data="$scratch/files/data.csv"
printf '1,2,3\n4,5,6\n7,8,9\n' >"$data"

start_program
open_through_chooser "$data"
edit_cell 1 "edited"
save
[[ $(cat "$data") == $'1,2,3\nedited,5,6\n7,8,9' ]] || fail "the saved file does not hold the edit"
quit_through_menu

start_program
open_through_chooser "$data"
edit_cell 2 "again"
save
quit_through_menu
[[ $(cat "$data") == $'1,2,3\nedited,5,6\nagain,8,9' ]] || fail "the second start did not read the first edit back"
echo "ok"
