#!/usr/bin/env bash
# Opens a file, inserts a column from the toolbar, types a number into each
# of its cells, sorts by it from the column header's right-click and the
# Sort By window, saves and checks the sorted file; then undoes the sort,
# the typing and the insertion, saves again and compares the file with the
# original byte for byte.
# Usage: insert_sort_undo.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

fail_context() { [[ -f "$data" ]] && { echo "--- $data:"; od -c "$data" | head -20; }; }


mkdir -p "$scratch/home/.local/share" "$scratch/files"
data="$scratch/files/data.csv"
original="$scratch/original.csv"
# Numbers in the first row: it is no header row.
printf 'b,10\na,20\nc,30\n' >"$data"
cp "$data" "$original"

HOME="$scratch/home" USERPROFILE= "$program" &
pid=$!
window=$(window_titled '^Empty [0-9]+$' "no empty window after start")

open_through_chooser "$data"

# The toolbar starts at (20, 25) with 28-pixel buttons 6 apart; the seventh
# is "Add Column Left". The new column 0 takes the first column's width,
# half the grid, which stands at (10, 65) behind an 80-pixel row header.
xdotool mousemove --window "$window" $((20 + 6 * 34 + 14)) 45 click 1
wait_for title_shown '^data\.csv \*$' || fail "Add Column Left did not change the table"

type_into_cell 0 3
type_into_cell 1 1
type_into_cell 2 2

# Right-click on the new column's header, the button held a moment as a
# hand holds it, then Enter in the Sort By window (its Type starts on
# "Numeric": the column holds digits only).
xdotool mousemove --window "$window" $((10 + 80 + 40)) $((65 + 12)) mousedown 3
sleep 0.2
xdotool mouseup 3
sort_window=$(window_titled '^Sort By$' "the right-click on the column header did not open the Sort By window")
xdotool windowfocus --sync "$sort_window"
xdotool mousemove --window "$sort_window" 400 150 click 1
xdotool key Return
wait_for no_window_titled '^Sort By$' || fail "Enter did not end the Sort By window"
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 600 15

xdotool key ctrl+s
wait_for title_shown '^data\.csv$' || fail "Ctrl+S did not clear the modified mark"
[[ $(cat "$data") == $'1,a,20\n2,c,30\n3,b,10' ]] || fail "the saved file is not sorted by the typed column"

# Sort, three typed cells and the insertion: five steps back.
for _ in 1 2 3 4 5; do xdotool key ctrl+z; done
wait_for title_shown '^data\.csv \*$' || fail "undoing did not mark the window modified"
xdotool key ctrl+s
wait_for title_shown '^data\.csv$' || fail "the second Ctrl+S did not clear the modified mark"
cmp "$data" "$original" || fail "after undoing everything the file differs from the original"

kill "$pid"
wait "$pid" 2>/dev/null || true
pid=""
echo "ok"
