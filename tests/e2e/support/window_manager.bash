# Runs the sourcing script on a private display of its own with openbox
# managing it, as a desktop does: focus moves when windows map and unmap,
# and `xdotool getactivewindow` works. The other scripts and the in-process
# tests keep their bare display. Source after common.bash.

wm_scratch=""
wm_xvfb_pid=""
wm_pid=""

stop_window_manager() {
  [[ -n "$wm_pid" ]] && kill "$wm_pid" 2>/dev/null || true
  [[ -n "$wm_xvfb_pid" ]] && kill "$wm_xvfb_pid" 2>/dev/null || true
  wm_pid=""
  wm_xvfb_pid=""
  [[ -n "$wm_scratch" ]] && rm -rf "$wm_scratch"
  wm_scratch=""
}

# The program's own windows end before the display does.
trap 'cleanup; stop_window_manager' EXIT

wm_managing() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Starts Xvfb and openbox and points DISPLAY at them; fails the script when
# either does not come up within 30 seconds.
start_window_manager() {
  command -v openbox >/dev/null || fail "openbox is not installed (scripts/setup installs it)"
  wm_scratch=$(mktemp -d)
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$wm_scratch/display" 2>"$wm_scratch/xvfb.log" &
  wm_xvfb_pid=$!
  wait_for test -s "$wm_scratch/display" || fail "Xvfb did not start: $(cat "$wm_scratch/xvfb.log")"
  export DISPLAY=":$(head -n1 "$wm_scratch/display")"
  # No session manager, and no user's configuration: the defaults.
  HOME="$wm_scratch" openbox --sm-disable >"$wm_scratch/openbox.log" 2>&1 &
  wm_pid=$!
  wait_for wm_managing || fail "openbox did not start: $(cat "$wm_scratch/openbox.log")"
}

# Writes the main preference file $1 of a HOME of the script's own with the
# recent files $2...: "recent_file_0" the first.
write_recent_files() {
  local prefs=$1 n=0 path
  shift
  mkdir -p "$(dirname "$prefs")"
  printf '; FLTK preferences file format 1.0\n; vendor: org.quillset\n; application: quillset\n\n[.]\n\n' >"$prefs"
  for path in "$@"; do
    echo "recent_file_$n:$path" >>"$prefs"
    n=$((n + 1))
  done
}

# The title of the window that has the focus ("" for an untitled one).
active_title() { xdotool getactivewindow getwindowname 2>/dev/null; }
active_title_is() { [[ $(active_title) == "$1" ]]; }

# The id of a visible, untitled window of the program that is $1 pixels
# wide: the message windows have no title.
untitled_window() {
  local id
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    [[ -z $(xdotool getwindowname "$id" 2>/dev/null) ]] || continue
    eval "$(xdotool getwindowgeometry --shell "$id")"
    ((WIDTH == $1)) && { echo "$id"; return 0; }
  done
  return 1
}

# Whether the message window $1 shows text: its text area, right of the
# icon, holds more than the background's colour.
message_drawn() {
  local x y
  # xwininfo, not xdotool: under a window manager xdotool counts the frame in.
  x=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left X: *//p')
  y=$(xwininfo -id "$1" | sed -n 's/.*Absolute upper-left Y: *//p')
  import -window root "$shot"
  (($(convert "$shot" -crop "300x30+$((x + 80))+$((y + 20))" -format '%k' info:) > 2))
}
