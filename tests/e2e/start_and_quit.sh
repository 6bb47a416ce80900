#!/usr/bin/env bash
# Starts the program on the test display in each colour theme, edits a cell
# through the keyboard, checks what the window shows, closes the window as a
# user would and checks that the preferences were written at exit.
# Usage: start_and_quit.sh PROGRAM   (DISPLAY must name a running X server)
set -euo pipefail
source "$(dirname "$0")/support/common.bash"

fail_context() { echo "(theme $theme)"; }

declare -A window_background=(
  [Bright]="#F0F0F0" [Dark]="#323232" ["Solarized Bright"]="#FDF6E3" ["Solarized Dark"]="#002B36")
declare -A cell_background=(
  [Bright]="#FFFFFF" [Dark]="#323232" ["Solarized Bright"]="#FDF6E3" ["Solarized Dark"]="#073642")

for theme in "Bright" "Dark" "Solarized Bright" "Solarized Dark"; do
  home="$scratch/home-${theme// /_}"
  prefs="$home/.fltk/org.quillset/quillset.prefs"
  mkdir -p "$(dirname "$prefs")"
  printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: quillset\n\n[.]\n\nmyTheme:%s\n' \
    "$theme" >"$prefs"
  shot="$scratch/${theme// /_}.png"

  HOME="$home" USERPROFILE= "$program" &
  pid=$!
  window=$(window_titled '^Empty 1$')
  eval "$(xdotool getwindowgeometry --shell "$window")"

  # Cell B2: row header 80, columns 150, column header 25, rows 25; grid at (10, 65).
  xdotool mousemove --window "$window" $((10 + 80 + 150 + 75)) $((65 + 25 + 25 + 12)) click 1
  xdotool type --delay 20 "hello"
  xdotool key Return
  wait_for xdotool search --name '^Empty 1 \*$' || fail "typing did not edit the cell (no modified mark)"

  import -window root "$shot"
  colours=$(identify -format '%k' "$shot")
  ((colours >= 8)) || fail "the screen shows only $colours colours"
  # The window background (right of the toolbar) and an untouched cell (D5).
  [[ $(pixel $((X + WIDTH - 15)) $((Y + 45))) == "${window_background[$theme]}" ]] ||
    fail "window background is $(pixel $((X + WIDTH - 15)) $((Y + 45)))"
  [[ $(pixel $((X + 10 + 80 + 3 * 150 + 20)) $((Y + 65 + 25 + 4 * 25 + 12))) == "${cell_background[$theme]}" ]] ||
    fail "cell background is $(pixel $((X + 10 + 80 + 3 * 150 + 20)) $((Y + 65 + 25 + 4 * 25 + 12)))"
  cp "$shot" "${QUILLSET_SCREENSHOT_DIR:-$scratch}/" 2>/dev/null || true

  xdotool key ctrl+w
  # The edited window asks whether to save: "No" (the middle of the three buttons) closes it.
  question=$(window_titled '^Confirmation$' "closing the edited window did not ask whether to save")
  xdotool mousemove --window "$question" 310 102 click 1
  wait_for_exit

  grep -qx "myTheme:$theme" "$prefs" || fail "myTheme was not kept"
  grep -qx "showedOnboarding:MY_VERSION" "$prefs" || fail "showedOnboarding was not written at exit"
  grep -qx "gridTextFont:Menlo" "$prefs" || fail "gridTextFont was not written at exit"
  grep -q "^myWorkDir:" "$prefs" || fail "myWorkDir was not written at exit"
  echo "ok: $theme"
done
