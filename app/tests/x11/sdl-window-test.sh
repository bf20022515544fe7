#!/usr/bin/env bash
# The program in its SDL window on a private X server with a window manager, driven by
# real X input: a click on a country of the globe, a drag on the globe, keys typed into
# the search field, the program's own minimise button, the window manager's iconify and
# restore, and a close request. Each effect is checked on screenshots of the X screen and
# on the window's state; the screenshots are kept for a person to look at.
#   sdl-window-test.sh TERROX TEST_DATA SCREENSHOTS
set -euo pipefail
program=$1 data=$2 shots=$3
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
rc=$here/openbox-rc.xml

for tool in Xvfb openbox xdotool xprop xwininfo xwd convert compare; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not installed (tools/install-deps.sh installs it)"; exit 1; }
done
[ -f "$data/.stamp" ] || { echo "FAIL: no test data in $data"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/terrox_x11.XXXXXX")
xvfb_pid='' wm_pid='' program_pid=''
cleanup() {
  for pid in "$program_pid" "$wm_pid" "$xvfb_pid"; do
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
      kill "$pid" 2>/dev/null || true
      wait "$pid" 2>/dev/null || true
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "FAIL: $*"
  [ -f "$work/program.log" ] && { echo "--- the program's output:"; cat "$work/program.log"; }
  exit 1
}

# Runs the command until it succeeds, every 0.1 s for at most $1 seconds.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ! "$@"; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# The X server, on a display number it picks itself and writes when it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
display_written() { [ -s "$work/display" ] && grep -q '^[0-9]' "$work/display"; }
wait_for 20 display_written || { cat "$work/xvfb.log"; fail "Xvfb did not start"; }
export DISPLAY=":$(head -n1 "$work/display")"
echo "X server on $DISPLAY"

# The window manager, with its own settings and none of the user's.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_CACHE_HOME=$work/home/.cache
export XDG_RUNTIME_DIR=$work/run
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
openbox --sm-disable --config-file "$rc" >"$work/wm.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 20 wm_running || { cat "$work/wm.log"; fail "the window manager did not start"; }

# The program's folder: the test data linked in, the settings file copied, as the
# end-to-end tests do, so nothing is written into the shared test data.
folder=$work/program
mkdir -p "$folder" "$work/windows"
for entry in "$data"/* "$data"/.stamp; do
  name=$(basename "$entry")
  if [ "$name" = tx97_95.log ]; then cp "$entry" "$folder/$name"; else ln -s "$entry" "$folder/$name"; fi
done

rm -rf "$shots"
mkdir -p "$shots"
(cd "$folder" && exec env -u TERROX_HEADLESS TERROX_BACKEND=sdl TERROX_WINDOWS_DIR="$work/windows" \
  LSAN_OPTIONS="suppressions=$here/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}" "$program") \
  >"$work/program.log" 2>&1 &
program_pid=$!

# The program's visible top-level X window.
window=''
find_window() {
  kill -0 "$program_pid" 2>/dev/null || fail "the program ended at start"
  window=$(xdotool search --onlyvisible --pid "$program_pid" 2>/dev/null | head -n1)
  [ -n "$window" ]
}
wait_for 60 find_window || fail "the program's window did not appear"
echo "the program's window: $window"

# The window's state as the window manager set it: Normal or Iconic.
wm_state() { xprop -id "$window" WM_STATE 2>/dev/null | sed -n 's/^[[:space:]]*window state: //p'; }
is_state() { [ "$(wm_state)" = "$1" ]; }

# The client area's place on the X screen.
client_origin() {
  local info
  info=$(xwininfo -id "$window")
  origin_x=$(sed -n 's/^ *Absolute upper-left X: *//p' <<<"$info")
  origin_y=$(sed -n 's/^ *Absolute upper-left Y: *//p' <<<"$info")
}

# A screenshot of the X screen, as $work/NAME.png (and kept as SCREENSHOTS/NAME.png);
# of the program's 800x600 screen alone when the window is shown.
shot() {
  xwd -root -silent >"$work/screen.xwd"
  convert "xwd:$work/screen.xwd" "$work/root-$1.png"
  if [ "${2:-}" = screen ]; then
    client_origin
    convert "$work/root-$1.png" -crop "800x600+$origin_x+$origin_y" +repage "$work/$1.png"
    cp "$work/$1.png" "$shots/$1.png"
  else
    cp "$work/root-$1.png" "$shots/$1.png"
  fi
}

# The colour of a pixel of a screenshot as "R,G,B".
pixel() { convert "$work/$1.png" -format "%[fx:int(255*p{$2,$3}.r)],%[fx:int(255*p{$2,$3}.g)],%[fx:int(255*p{$2,$3}.b)]" info:; }

# How many pixels of a rectangle (W H X Y of the program's screen) differ between two
# screenshots.
differing() {
  convert "$work/$1.png" -crop "$3x$4+$5+$6" +repage "$work/a.png"
  convert "$work/$2.png" -crop "$3x$4+$5+$6" +repage "$work/b.png"
  compare -metric AE "$work/a.png" "$work/b.png" null: 2>&1 || true
}

# Waits until a rectangle of the program's screen differs from a screenshot in more than
# MIN pixels, or is equal to it (MIN = 0, within 1% of the area): NAME OLD MIN W H X Y.
wait_change() {
  local name=$1 old=$2 min=$3 w=$4 h=$5 x=$6 y=$7
  changed() {
    shot "$name" screen
    local n
    n=$(differing "$old" "$name" "$w" "$h" "$x" "$y")
    if [ "$min" -eq 0 ]; then [ "$n" -le $((w * h / 100)) ]; else [ "$n" -gt "$min" ]; fi
  }
  wait_for 20 changed
}

# Real pointer and key events at a point of the program's 800x600 screen.
click_at() {
  client_origin
  xdotool mousemove "$((origin_x + $1))" "$((origin_y + $2))" click 1
}

# The main window is up when its caption bar is drawn in its active colour and the globe
# panel shows the globe.
caption_at() { [ "$(pixel "$1" 400 49)" = "$2" ]; }
started() { shot start screen && caption_at start "0,0,128" && [ "$(pixel start 280 340)" != "0,0,0" ]; }
wait_for 60 started || fail "the main window was not drawn (caption $(pixel start 400 49))"
is_state Normal || fail "the window is not in the normal state at start: $(wm_state)"
echo "started: the main window is drawn"

# A click on Africa picks the country there: the info panel shows it, and the globe
# outlines it.
click_at 300 420
wait_change click start 200 160 85 530 338 || fail "a click on a country changed nothing in the info panel"
echo "click: the info panel shows the country"

# A press on the globe dragged out to its edge turns the globe towards the pointer while
# the button is held.
client_origin
xdotool mousemove "$((origin_x + 280))" "$((origin_y + 340))" mousedown 1 \
  mousemove "$((origin_x + 340))" "$((origin_y + 340))" mousemove "$((origin_x + 425))" "$((origin_y + 340))"
turned=0
wait_change drag click 5000 300 300 130 190 && turned=1
xdotool mouseup 1
[ "$turned" = 1 ] || fail "a drag on the globe did not turn it"
echo "drag: the globe turned"

# Keys typed into the search field complete a name there and move the list to it.
click_at 612 187
xdotool type --delay 50 "Ja"
wait_change keys drag 300 175 130 527 178 || fail "typing into the search field changed nothing"
echo "keys: the search field and the list follow the typed letters"

# Iconifies the window by the command given (NAME COMMAND...), checks that it left the X
# screen, restores it as a task bar would and checks that the program's screen is back
# as it was before (the screenshot BEFORE).
iconify_and_restore() {
  local name=$1 before=$2
  shift 2
  client_origin
  local x=$((origin_x + 400)) y=$((origin_y + 49))
  "$@"
  wait_for 20 is_state Iconic ||
    { shot "$name-not-iconified" screen; fail "$name: the window was not iconified: $(wm_state)"; }
  shot "iconified-by-$name"
  [ "$(pixel "root-iconified-by-$name" "$x" "$y")" != "0,0,128" ] || fail "$name: the iconified window still shows"
  xdotool windowactivate "$window" 2>/dev/null || xdotool windowmap "$window"
  wait_for 20 is_state Normal || fail "$name: the window was not restored: $(wm_state)"
  wait_change "restored-from-$name" "$before" 0 800 600 0 0 ||
    fail "$name: after the restore the main window is not back (caption $(pixel "restored-from-$name" 400 49))"
  echo "$name: the window was iconified, and its restore brought the main window back"
}

# The window manager iconifies the window (the program minimises its main window), and
# then the main window's own minimise button does (the program iconifies the window).
iconify_and_restore wm keys xdotool windowminimize "$window"
iconify_and_restore button restored-from-wm click_at 675 49

# A close request from the window manager ends the program with exit code 0.
xdotool windowactivate "$window" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 60 ended || { shot close-request; fail "the program did not end on a close request"; }
status=0
wait "$program_pid" || status=$?
program_pid=''
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
echo "close request: the program ended with exit code 0"
grep -q . "$work/program.log" && { echo "--- the program's output:"; cat "$work/program.log"; }
echo "screenshots in $shots"
