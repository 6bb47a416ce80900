#!/usr/bin/env bash
# Runs an endless macro from Macro > Execute Macro on a small file and stops
# it with the Escape key from the X server: the program answers again, the
# window's modified mark that the run set goes away with the restored
# table, the macro window stays open (the Escape went to the run), and the
# file is unchanged.
# Usage: macro_stop.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

home_with_macros_and_data $'1,alpha\n2,beta\n' $'endless:setCell(0, 0, 9); while (true) {}\n'
fail_context() { cat "$scratch/stderr.txt"; }

start_with_data_and_macro_window
# "Execute" at (588, 282), 100 x 24.
xdotool mousemove --window "$macro" 638 294 click 1
wait_for title_shown '^data\.csv \*$' || fail "the macro did not start"
xdotool key Escape
wait_for title_shown '^data\.csv$' || fail "Escape did not stop the macro and restore the table"
title_shown '^Macro$' >/dev/null || fail "the Escape that stopped the run closed the macro window"
xdotool key Escape
wait_for no_window_titled '^Macro$' || fail "the macro window did not close after the run"

pick_menu 20 15 q
wait_for_exit
[[ $(cat "$data") == $'1,alpha\n2,beta' ]] || fail "the file changed"
echo "ok"
