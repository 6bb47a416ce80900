#!/usr/bin/env bash
# Starts the program with three preference files that crash the toolkit's
# reader: group lines it cannot place, random bytes and deeply nested
# groups, then a pipe. The program must start, say on standard error and in one notice
# which files it set aside and where, keep the originals there, and write
# readable files at exit; the next start is quiet.
# Usage: broken_preferences.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

home="$scratch/home"
folder="$home/.fltk/org.quillset"
mkdir -p "$folder" "$scratch/originals"
printf '[x]\nk:v\n[./a/b/c]\n[\n]' >"$folder/quillset.prefs"
head -c 200000 /dev/urandom >"$folder/files.prefs"
{
  printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: macros\n[.]\n'
  path=.
  for _ in $(seq 599); do
    path="$path/a"
    printf '[%s]\n' "$path"
  done
} >"$folder/macros.prefs"
cp "$folder"/*.prefs "$scratch/originals/"
errors="$scratch/stderr"

fail_context() {
  echo "standard error:"
  cat "$errors"
  ls -la "$folder"
}

HOME="$home" USERPROFILE= "$program" 2>"$errors" &
pid=$!
notice=$(window_titled '^Preference Files$' "no notice of the files set aside")
window_titled '^Empty 1$' >/dev/null
for name in quillset macros files; do
  aside=$(ls "$folder/$name.prefs.broken-"* 2>/dev/null) || fail "$name.prefs was not set aside"
  cmp -s "$aside" "$scratch/originals/$name.prefs" || fail "$aside does not hold the original $name.prefs"
  grep -qF "$folder/$name.prefs could not be read safely. It was set aside as $aside" "$errors" ||
    fail "standard error does not say where $name.prefs went"
done

# Enter closes the notice.
xdotool windowfocus --sync "$notice"
xdotool mousemove --window "$notice" 20 20 click 1
xdotool key Return
wait_for no_window_titled '^Preference Files$' || fail "the notice did not close"
window=$(window_titled '^Empty 1$')
xdotool mousemove --window "$window" 400 300 click 1
xdotool key ctrl+w
wait_for_exit
grep -qx "showedOnboarding:MY_VERSION" "$folder/quillset.prefs" || fail "the settings were not written at exit"

: >"$errors"
HOME="$home" USERPROFILE= "$program" 2>"$errors" &
pid=$!
window=$(window_titled '^Empty 1$')
xdotool mousemove --window "$window" 400 300 click 1
xdotool key ctrl+w
wait_for_exit
! grep -q "could not be read safely" "$errors" || fail "the second start found broken files again"
[[ $(ls "$folder" | grep -c broken) == 3 ]] || fail "the second start set files aside again"

# A pipe in the place of a file would stop the reading at start.
rm "$folder/macros.prefs"
mkfifo "$folder/macros.prefs"
HOME="$home" USERPROFILE= "$program" 2>"$errors" &
pid=$!
notice=$(window_titled '^Preference Files$' "a pipe in the place of the macro file stopped the start")
[[ -p $(ls -t "$folder/macros.prefs.broken-"* | head -n1) ]] || fail "the pipe was not set aside"
xdotool windowfocus --sync "$notice"
xdotool mousemove --window "$notice" 20 20 click 1
xdotool key Return
window=$(window_titled '^Empty 1$')
xdotool mousemove --window "$window" 400 300 click 1
xdotool key ctrl+w
wait_for_exit
echo "ok"
