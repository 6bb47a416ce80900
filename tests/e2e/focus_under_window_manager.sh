#!/usr/bin/env bash
# Under a window manager, which gives the focus to a document window itself
# (its empty grid takes none), refreshing that window's menus must not run
# again inside itself until the stack overflows: switch windows through the
# window manager, switch undo off and on from the Edit menu (each a refresh
# while the window holds the focus), open a recent file into the focused
# window, and close windows with Ctrl+W, which acts on the focused one.
# Usage: focus_under_window_manager.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/window_manager.bash"
start_window_manager

file="$scratch/sales.csv"
printf 'region,amount\nnorth,12\nsouth,7\n' >"$file"
home="$scratch/home"
write_recent_files "$home/.fltk/org.quillset/quillset.prefs" "$file"

alive() { kill -0 "$pid" 2>/dev/null || fail "the program ended (see its standard error above)"; }
fail_context() {
  echo "windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
  echo "active: $(active_title)"
  tail -n 5 "$scratch/stderr.txt" 2>/dev/null
}

# Gives the window titled $1 the focus through the window manager.
activate() {
  window=$(window_titled "^$1\$")
  xdotool windowactivate --sync "$window"
  wait_for active_title_is "$1" || fail "the window manager did not focus $1"
}

# Down from the Edit menu's title to "Disable Undo ...", 17 items down; to
# "Enable Undo" one fewer, as the greyed "Undo" is passed over.
disable_keys=($(printf 'Down %.0s' $(seq 17)) Return)
enable_keys=($(printf 'Down %.0s' $(seq 16)) Return)

# Edit > Disable Undo ..., answered Yes with Enter, then Edit > Enable Undo,
# which asks nothing.
switch_undo_off_and_on() {
  local before
  before=$(program_windows)
  xdotool mousemove --window "$window" 55 14 click 1
  wait_for more_program_windows_than "$before" || fail "the Edit menu did not open"
  for key in "${disable_keys[@]}"; do xdotool key "$key"; done
  question=$(window_titled '^Confirmation$' "Disable Undo asked nothing")
  wait_for active_title_is "Confirmation" || fail "the question did not get the focus"
  xdotool key Return
  wait_for no_window_titled '^Confirmation$' || fail "Enter did not answer the question"
  wait_for active_title_is "$1" || fail "the focus did not come back to $1"
  pick_menu 55 14 "${enable_keys[@]}"
  alive
}

HOME="$home" USERPROFILE= "$program" 2>"$scratch/stderr.txt" &
pid=$!
window_titled '^Empty 1$' >/dev/null
wait_for active_title_is "Empty 1" || fail "the first window did not get the focus"
xdotool key ctrl+n
window_titled '^Empty 2$' >/dev/null
wait_for active_title_is "Empty 2" || fail "the new window did not get the focus"

for title in "Empty 1" "Empty 2" "Empty 1"; do
  activate "$title"
  switch_undo_off_and_on "$title"
done

# The recent file goes into the focused empty window, whose menus are
# refreshed after the read.
activate "Empty 2"
xdotool key ctrl+1
window_titled '^sales\.csv$' "the recent file did not open" >/dev/null
no_window_titled '^Empty 2$' || fail "the file did not go into the focused window"
wait_for active_title_is "sales.csv" || fail "the window with the file lost the focus"
alive

# Ctrl+W closes the window that has the focus, and the focus goes on.
activate "Empty 1"
xdotool key ctrl+w
wait_for no_window_titled '^Empty 1$' || fail "Ctrl+W did not close the focused window"
window_titled '^sales\.csv$' >/dev/null
wait_for active_title_is "sales.csv" || fail "the remaining window did not get the focus"
alive
xdotool key ctrl+w
wait_for_exit
echo "ok"
