#!/usr/bin/env bash
# The recent-file list survives both ways of ending the program: closing its
# last window (Ctrl+W) and File > Quit. Each run opens the second recent
# file with Ctrl+2, which puts it first; the next start must find it there.
# Usage: recent_files_at_exit.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

home="$scratch/home"
prefs="$home/.fltk/org.quillset/quillset.prefs"
mkdir -p "$(dirname "$prefs")"
first="$scratch/first.csv"
second="$scratch/second.csv"
printf 'a,b\n1,2\n' >"$first"
printf 'c,d\n3,4\n' >"$second"
printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: quillset\n\n[.]\n\nrecent_file_0:%s\nrecent_file_1:%s\n' \
  "$first" "$second" >"$prefs"

fail_context() { echo "preferences:"; cat "$prefs"; }

# Starts the program and opens the second recent file into its empty window.
open_second_recent() {
  HOME="$home" USERPROFILE= "$program" &
  pid=$!
  window=$(window_titled '^Empty 1$')
  xdotool mousemove --window "$window" 500 500 click 1
  xdotool key ctrl+2
  window=$(window_titled "^$1\$" "the second recent file, $1, did not open")
}

# --- ended by closing the last window ----------------------------------------
open_second_recent second.csv
xdotool key ctrl+w
wait_for_exit
grep -qx "recent_file_0:$second" "$prefs" || fail "closing the last window did not store the recent files"
grep -qx "recent_file_1:$first" "$prefs" || fail "closing the last window lost the older recent file"

# --- ended by File > Quit ----------------------------------------------------
open_second_recent first.csv
before=$(program_windows)
xdotool key alt+f
wait_for more_program_windows_than "$before" || fail "Alt+F did not open the File menu"
xdotool key q
wait_for_exit
grep -qx "recent_file_0:$first" "$prefs" || fail "Quit did not store the recent files"
grep -qx "recent_file_1:$second" "$prefs" || fail "Quit lost the older recent file"
echo "ok"
