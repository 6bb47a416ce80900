#!/usr/bin/env bash
# The per-file preference file keeps the newest 10,000 records: the program
# starts with 10,000 older ones, closing its window writes one more (for the
# empty path), and the file written at exit holds 10,000 again, without the
# oldest.
# Usage: file_records_limit.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

home="$scratch/home"
prefs="$home/.fltk/org.quillset/files.prefs"
mkdir -p "$(dirname "$prefs")"
{
  printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: files\n\n[.]\n\n'
  # Keys need not be hashes here; the stamps lie far before any clock today.
  awk 'BEGIN { for (i = 0; i < 10000; i++)
    printf "%d:{\"col-widths\":[90],\"header-set\":false,\"path\":\"/p/%d\",\"timestamp\":\"%d\"}\n", 1000 + i, i, 100 + i }'
} >"$prefs"
records() { grep -c '^[0-9]*:' "$prefs"; }

fail_context() { echo "$(records) records"; }

HOME="$home" USERPROFILE= "$program" &
pid=$!
window=$(window_titled '^Empty 1$')
xdotool mousemove --window "$window" 400 300 click 1
xdotool key ctrl+w
wait_for_exit

[[ $(records) == 10000 ]] || fail "the file holds $(records) records"
grep -q '^14695981039346656037:' "$prefs" || fail "the record of the closed window is missing"
! grep -q '^1000:' "$prefs" || fail "the oldest record was kept"
grep -q '^1001:' "$prefs" || fail "the second oldest record was dropped"
echo "ok"
