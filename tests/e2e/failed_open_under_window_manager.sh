#!/usr/bin/env bash
# Under a window manager, whose focus events arrive while a menu lets go of
# the keyboard and while windows map and unmap, a failed open closes only
# the window it made for itself, and its notice is drawn and waits for its
# answer: File > Open Recent of a file that another window holds (by mouse
# and by keyboard), and File > Open with all ten windows in use.
# Usage: failed_open_under_window_manager.sh PROGRAM
set -euo pipefail
source "$(dirname "$0")/support/common.bash"
source "$(dirname "$0")/support/window_manager.bash"
start_window_manager

r2="$scratch/r2.csv"
b2="$scratch/b2.csv"
other="$scratch/other.csv"
printf 'a,b\n1,2\n' >"$r2"
printf 'c,d\n3,4\n' >"$b2"
printf 'e,f\n5,6\n' >"$other"
home="$scratch/home"
write_recent_files "$home/.fltk/org.quillset/quillset.prefs" "$r2" "$b2"
shot="$scratch/shot.png"

fail_context() {
  echo "windows: $(xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | tr '\n' '|')"
  echo "active: $(active_title)"
  cp "$shot" "${QUILLSET_SCREENSHOT_DIR:-$scratch}/failed_open.png" 2>/dev/null || true
}

# The notice (an untitled message window, 500 wide) comes, is drawn and is
# still up once drawn; Enter answers it. $1 says which notice.
notice_answered() {
  local notice
  wait_for untitled_window 500 || fail "no notice came: $1"
  notice=$(untitled_window 500)
  shot_until message_drawn "$notice" || fail "the notice was never drawn: $1"
  untitled_window 500 >/dev/null || fail "the notice went before it was answered: $1"
  xdotool windowactivate --sync "$notice"
  xdotool key Return
  wait_for no_untitled_window 500 || fail "Enter did not answer the notice: $1"
}
no_untitled_window() { ! untitled_window "$1" >/dev/null; }

# The program's visible windows, one id a line.
program_window_ids() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | sort; }

# Waits for a menu popup that is not among the ids $1 (a menu's title box,
# 28 high, is not one) and sets X, Y, WIDTH and HEIGHT to its geometry.
new_popup() {
  local id
  for ((tries = 0; tries < 600; tries++)); do
    for id in $(comm -13 <(echo "$1") <(program_window_ids)); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      ((HEIGHT > 30)) && return 0
    done
    sleep 0.05
  done
  return 1
}

# File > Open Recent > the second item, by the mouse: menu items are 21 pixels
# high, the first one's middle 11 below the popup's top; "Open Recent" is
# the fifth item of the File menu.
open_second_recent_by_mouse() {
  local before
  before=$(program_window_ids)
  xdotool mousemove --window "$window" 15 14 click 1
  new_popup "$before" || fail "the File menu did not open"
  before=$(program_window_ids)
  # Pointing at a submenu's title opens it; a click might come too early.
  xdotool mousemove $((X + 40)) $((Y + 11 + 4 * 21 - 3))
  xdotool mousemove $((X + 40)) $((Y + 11 + 4 * 21))
  new_popup "$before" || fail "the Open Recent submenu did not open"
  xdotool mousemove $((X + 30)) $((Y + 11 + 21)) click 1
}

# The same by keyboard: Alt+F, down to "Open Recent", into it, down to the
# second item, Enter.
open_second_recent_by_keyboard() {
  local before
  before=$(program_windows)
  xdotool key alt+f
  wait_for more_program_windows_than "$before" || fail "Alt+F did not open the File menu"
  for key in Down Down Down Down Down Right Down Return; do xdotool key "$key"; done
}

HOME="$home" USERPROFILE= "$program" 2>"$scratch/stderr.txt" &
pid=$!
window_titled '^Empty 1$' >/dev/null
wait_for active_title_is "Empty 1" || fail "the first window did not get the focus"
xdotool key ctrl+1
window_titled '^r2\.csv$' "r2.csv did not open" >/dev/null
wait_for active_title_is "r2.csv" || fail "r2.csv did not keep the focus"
xdotool key ctrl+2
window=$(window_titled '^b2\.csv$' "b2.csv did not open in a second window")
wait_for active_title_is "b2.csv" || fail "the b2.csv window did not get the focus"

# --- Open Recent > r2.csv from the b2.csv window, which holds a document ----
for way in mouse keyboard; do
  xdotool windowactivate --sync "$window"
  wait_for active_title_is "b2.csv" || fail "the b2.csv window did not get the focus ($way)"
  "open_second_recent_by_$way"
  notice_answered "File is already open! ($way)"
  wait_for at_most_program_windows 2 || fail "the window made for the open stayed ($way)"
  title_shown '^b2\.csv$' >/dev/null || fail "the b2.csv window went with the failed open ($way)"
  title_shown '^r2\.csv$' >/dev/null || fail "the r2.csv window went ($way)"
  wait_for active_title_is "b2.csv" || fail "the focus did not come back to b2.csv ($way)"
done

# --- File > Open with all ten windows in use ----------------------------------
# Numbers only grow: the two windows made for the failed opens had 3 and 4.
for n in 5 6 7 8 9 10 11 12; do
  xdotool key ctrl+n
  window_titled "^Empty $n\$" >/dev/null
  wait_for active_title_is "Empty $n" || fail "Empty $n did not get the focus"
done
xdotool windowactivate --sync "$window"
wait_for active_title_is "b2.csv" || fail "the b2.csv window did not get the focus back"
before=$(program_windows)
xdotool mousemove --window "$window" 15 14 click 1
wait_for more_program_windows_than "$before" || fail "the File menu did not open"
xdotool key Down Down Return
answer_file_chooser "Pick a file" "$other"
notice_answered "Maximum number of windows already open."
wait_for at_most_program_windows 10 || fail "a window stayed after the notice"
(($(program_windows) == 10)) || fail "a window went with the failed open"
no_window_titled '^other\.csv$' || fail "the file opened in an eleventh window"

xdotool windowactivate --sync "$window"
pick_menu 15 14 q   # File > Quit closes every window
wait_for_exit
echo "ok"
