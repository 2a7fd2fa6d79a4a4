# The notch panel and the toasts on the virtual desktop: a posted notice
# drops from the top centre of the primary screen and hides again; with a
# widget placed in the notch, the pointer at the top centre opens the panel
# after the dwell and it shows the widget, a click on its content reaches
# the widget, and moving away closes it. The active window keeps the
# keyboard focus throughout, and the notch windows stay out of the task bar
# on every desktop.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xdotool >/dev/null || fail "xdotool is missing"
command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
command -v xterm >/dev/null || fail "xterm is missing"

make_private_home
T0="$(date +%s%N)"
# Seconds since the start, so a slow step shows in the output.
mark() { echo "[$(( ($(date +%s%N) - T0) / 1000000 )) ms] $*"; }
SHOTS="${KIVO_E2E_SHOTS:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt" "$E2E_HOME/bin"
# Only the storage widget, in the notch; a plain background.
only_in_notch storage

# The storage widget's settings button starts a disk usage analyser; this
# one only says it was started.
CLICKED="$E2E_HOME/clicked"
printf '#!/bin/sh\ntouch "%s"\n' "$CLICKED" >"$E2E_HOME/bin/baobab"
chmod +x "$E2E_HOME/bin/baobab"
export PATH="$E2E_HOME/bin:$PATH"

notch_position

# A terminal holds the keyboard focus; nothing of the notch may take it.
xterm -geometry 40x10+20+700 -title e2e-focus &
TERM_PID=$!
trap 'stop_kivo; kill $TERM_PID 2>/dev/null; rm -rf "$E2E_HOME"' EXIT
wait_until "xdotool search --name '^e2e-focus$'" 10 || fail "the terminal did not appear"
TERM_WIN="$(xdotool search --name '^e2e-focus$' | head -n1)"
xdotool windowactivate --sync "$TERM_WIN" 2>/dev/null
active() { xprop -root _NET_ACTIVE_WINDOW | sed -E 's/.*# *//'; }
wait_until "[ \"\$(( \$(active) ))\" = \"$TERM_WIN\" ]" 5 || fail "the terminal did not become active"
ACTIVE="$(active)"
keeps_focus() {
  [ "$(active)" = "$ACTIVE" ] || fail "$1: the active window changed from $ACTIVE to $(active)"
}

mark "terminal active"
xdotool mousemove "$((PX + 200))" "$((PY + PH / 2))"
KIVO_E2E_TOAST="internaldrive|Your computer is running low on space|1.2 GB left. Storage settings can help free some up.|orange" \
KIVO_E2E_TOAST_DELAY_MS=4000 start_kivo

root_shot() { xwd -root -silent | convert xwd:- "$@"; }
# Black pixels in a band under the top centre, in percent.
black_share() {
  local shot="$1" w="$2" h="$3"
  convert "$shot" -crop "${w}x${h}+$((CX - w / 2))+$((TOP + 2))" +repage -fuzz 6% -fill white +opaque black \
    -fill black -opaque black -format '%[fx:100*(1-mean)]' info:
}
# Distinct colours in that band (text and icons bring many).
band_colours() {
  local shot="$1" w="$2" h="$3"
  convert "$shot" -crop "${w}x${h}+$((CX - w / 2))+$((TOP + 2))" +repage -format '%k' info:
}
# xdotool's mousemove warps the pointer, which makes no raw motion; a
# relative step through XTest afterwards moves it as a mouse would.
point_to() { xdotool mousemove "$1" "$2" mousemove_relative 1 0 mousemove_relative -- -1 0; }
# The window manager sets the states as it takes the window on, which a
# busy one does some time after the window shows.
has_panel_states() {
  local states state
  states="$(xprop -id "$1" _NET_WM_STATE)"
  for state in ABOVE SKIP_TASKBAR SKIP_PAGER; do
    echo "$states" | grep -q "_NET_WM_STATE_$state" || return 1
  done
}
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

mark "kivo started"
# (a) The notice drops from the notch and hides again.
wait_until "[ -n \"\$(window_named 'Kivo toast')\" ]" 20 || fail "no toast window appeared"
TOAST_WIN="$(window_named 'Kivo toast')"
sleep 1
root_shot "$SHOTS/toast.png"
share="$(black_share "$SHOTS/toast.png" 300 50)"
awk -v s="$share" 'BEGIN { exit !(s > 50) }' || fail "no black toast under the notch ($share % black)"
colours="$(band_colours "$SHOTS/toast.png" 300 50)"
[ "$colours" -gt 8 ] || fail "the toast shows no text ($colours colours)"
keeps_focus "toast shown"
# (b) The toast window's manners, while it is mapped (the window manager
# drops the states of a hidden window, and the teardown destroys it).
wait_until "has_panel_states $TOAST_WIN" 5 \
  || fail "the toast window lacks a state: $(xprop -id "$TOAST_WIN" _NET_WM_STATE)"
wait_until "[ -z \"\$(window_named 'Kivo toast')\" ]" 12 || fail "the toast window was not removed"
root_shot "$SHOTS/after-toast.png"
share="$(black_share "$SHOTS/after-toast.png" 300 50)"
awk -v s="$share" 'BEGIN { exit !(s < 5) }' || fail "the toast left black behind ($share %)"

mark "toast checked"
# (c) Hover: peek, then open after the dwell, showing the widget.
root_shot "$SHOTS/before-hover.png"
point_to "$CX" "$((TOP + 5))"
wait_until "[ -n \"\$(window_named 'Kivo notch')\" ]" 5 || fail "the panel window did not appear on hover"
PANEL_WIN="$(window_named 'Kivo notch')"
sleep 1.2
root_shot "$SHOTS/open.png"
share="$(black_share "$SHOTS/open.png" 280 80)"
awk -v s="$share" 'BEGIN { exit !(s > 40) }' || fail "the panel did not open ($share % black under the notch)"
colours="$(band_colours "$SHOTS/open.png" 280 140)"
[ "$colours" -gt 20 ] || fail "the open panel shows no widget ($colours colours)"
keeps_focus "panel open"
wait_until "has_panel_states $PANEL_WIN" 5 \
  || fail "the panel window lacks a state: $(xprop -id "$PANEL_WIN" _NET_WM_STATE)"
props="$(xprop -id "$PANEL_WIN")"
echo "$props" | grep -q '_NET_WM_DESKTOP(CARDINAL) = 4294967295' || fail "the panel is not on every desktop"
echo "$props" | grep -A1 'WM_HINTS' | grep -q 'accept input: False' \
  || echo "$props" | grep -q 'Client accepts input or input focus: False' || fail "the panel window accepts the input focus"

mark "panel open"
# (d) A click on the content reaches the widget: walk the open panel's
# black shape until the storage widget's settings button starts the
# analyser.
# The panel's own shape (the window manager's frame around it may be drawn
# in black over the whole window where nothing composites).
read -r PWX PWY < <(xwininfo -id "$PANEL_WIN" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
read -r BW BH BX BY < <(xwininfo -shape -id "$PANEL_WIN" | sed -nE 's/.*Window shape extents: *([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+).*/\1 \2 \3 \4/p')
[ -n "${BW:-}" ] || fail "cannot find the open panel's shape"
BX=$((BX + PWX)); BY=$((BY + PWY))
echo "open panel shape: ${BW}x${BH} at $BX,$BY"
# xdotool waits 100 ms after each click unless told otherwise; 25 ms keeps
# the clicks apart and the walk short. A walk that never hits the button
# must end long before the test's time-out, and say so.
found=""
clicks=0
walk_end=$((SECONDS + 30))
for y in $(seq $((BY + 30)) 8 $((BY + BH - 6))); do
  [ "$SECONDS" -lt "$walk_end" ] || break
  row=()
  for x in $(seq $((BX + 20)) 10 $((BX + BW - 20))); do
    row+=(mousemove "$x" "$y" mousemove_relative 1 0 click --delay 25 1)
    clicks=$((clicks + 1))
  done
  xdotool "${row[@]}"
  sleep 0.05
  if [ -e "$CLICKED" ]; then found="row $y"; break; fi
done
echo "$clicks clicks on the panel"
wait_until "[ -e '$CLICKED' ]" 2 || fail "no click on the panel reached the storage widget's settings button"
echo "the settings button answered in $found"
keeps_focus "after clicks on the panel"

mark "click reached the widget"
# (e) Moving away closes it and removes its content.
point_to "$((PX + 200))" "$((PY + PH / 2))"
wait_until "[ -z \"\$(window_named 'Kivo notch')\" ]" 5 || fail "the panel did not close when the pointer left"
sleep 0.3
root_shot "$SHOTS/closed.png"
share="$(black_share "$SHOTS/closed.png" 280 80)"
awk -v s="$share" 'BEGIN { exit !(s < 5) }' || fail "the closed panel left black behind ($share %)"
keeps_focus "panel closed"

mark "panel closed"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited"
check_log_clean
echo "PASS: notch panel and toasts"
