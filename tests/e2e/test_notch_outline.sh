# The notch surfaces cover only their own outline, with and without a
# compositing manager: xclocks under the transparent rest of the toast
# window and of the open panel's window stay in sight. Two toasts in a row
# (the second reuses the window and shrinks its shape), then the panel
# opened by hover; without a compositing manager, with picom running, and
# with picom gone after the panel's window was made for it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xdotool import convert xclock xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_E2E_SHOTS:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
only_in_notch storage

notch_position

CLOCKS=()
COMPOSITOR=""
cleanup() {
  stop_kivo
  [ -n "$COMPOSITOR" ] && kill "$COMPOSITOR" 2>/dev/null
  for pid in "${CLOCKS[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$E2E_HOME"
}
trap cleanup EXIT

# The screen as it is. xwd, seeing windows of more than one visual (the
# desktop windows are 32-bit), pieces its picture together from each
# window's whole rectangle, and a shaped window's pixels outside its shape
# come out black there though the screen shows what lies beneath.
root_shot() { import -window root "$@"; }
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }
point_to() { xdotool mousemove "$1" "$2" mousemove_relative 1 0 mousemove_relative -- -1 0; }
client_at() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}
# A white xclock with its client area at X Y (W x H). Prints X Y W H as
# placed.
start_clock() {
  local name="$1" x="$2" y="$3" w="$4" h="$5" id cx cy
  xclock -bg white -fg black -hd black -hl black -update 60 -geometry "${w}x${h}+${x}+${y}" -title "$name" \
    >/dev/null 2>&1 &
  CLOCKS+=($!)
  wait_until "[ -n \"\$(window_named '$name')\" ]" 10 || fail "$name did not appear"
  id="$(window_named "$name")"
  # The window manager puts its frame where the client was asked to be;
  # move the frame so the client itself lands there.
  for _ in 1 2; do
    read -r cx cy _ _ < <(client_at "$id")
    [ "$cx" = "$x" ] && [ "$cy" = "$y" ] && break
    xdotool windowmove --sync "$id" "$((2 * x - cx))" "$((2 * y - cy))" 2>/dev/null
    sleep 0.3
  done
  client_at "$id"
}
# Mean brightness (0..100) of a rectangle X Y W H of a screenshot.
brightness() {
  convert "$1" -crop "$4x$5+$2+$3" +repage -colorspace Gray -format '%[fx:100*mean]' info:
}
# Fails unless the clock's face, away from its edges, is seen.
clock_seen() {
  local shot="$1" what="$2" x="$3" y="$4" w="$5" h="$6" b
  b="$(brightness "$shot" $((x + 4)) $((y + 4)) $((w - 8)) $((h - 8)))"
  awk -v b="$b" 'BEGIN { exit !(b > 60) }' \
    || fail "$what: the clock under the transparent part of the window is hidden ($b % bright; $shot)"
}
# Fails unless the top centre is black: a toast or the panel is out.
notch_out() {
  local shot="$1" what="$2" b
  b="$(brightness "$shot" $((CX - 60)) $((TOP + 30)) 120 30)"
  awk -v b="$b" 'BEGIN { exit !(b < 40) }' || fail "$what: nothing black under the notch ($b % bright; $shot)"
}

# Clocks under the bottom-left corner of the 648 x 164 toast window, where
# no toast (at most 580 x 120, centred) reaches, and inside the panel's
# window far beside the storage widget's open panel.
place_clocks() {
  read -r TX TY TW TH < <(start_clock "toast-clock-$1" $((CX - 318)) $((TOP + 128)) 80 30)
  read -r QX QY QW QH < <(start_clock "panel-clock-$1" $((CX - 600)) $((TOP + 300)) 90 60)
}

toasts() {
  local label="$1"
  wait_until "[ -n \"\$(window_named 'Kivo toast')\" ]" 20 || fail "$label: no toast window appeared"
  sleep 1.2
  root_shot "$SHOTS/$label-toast.png"
  notch_out "$SHOTS/$label-toast.png" "$label, toast"
  clock_seen "$SHOTS/$label-toast.png" "$label, toast" "$TX" "$TY" "$TW" "$TH"
  # The second notice, 0.55 s after the first (6.5 s) went.
  sleep 6.5
  root_shot "$SHOTS/$label-toast2.png"
  notch_out "$SHOTS/$label-toast2.png" "$label, second toast"
  clock_seen "$SHOTS/$label-toast2.png" "$label, second toast" "$TX" "$TY" "$TW" "$TH"
  wait_until "[ -z \"\$(window_named 'Kivo toast')\" ]" 15 || fail "$label: the toast window was not removed"
}

open_panel() {
  local label="$1"
  point_to "$CX" "$((TOP + 5))"
  wait_until "[ -n \"\$(window_named 'Kivo notch')\" ]" 5 || fail "$label: the panel did not appear on hover"
  sleep 1.2
  root_shot "$SHOTS/$label-open.png"
  notch_out "$SHOTS/$label-open.png" "$label, open panel"
  clock_seen "$SHOTS/$label-open.png" "$label, open panel" "$QX" "$QY" "$QW" "$QH"
  point_to "$((PX + 200))" "$((PY + PH / 2))"
  wait_until "[ -z \"\$(window_named 'Kivo notch')\" ]" 5 || fail "$label: the panel did not close"
}

start_compositor() {
  picom --backend xrender --no-fading-openclose >"$E2E_HOME/picom.log" 2>&1 &
  COMPOSITOR=$!
  sleep 1.5
  kill -0 "$COMPOSITOR" 2>/dev/null || fail "picom did not start: $(cat "$E2E_HOME/picom.log")"
}
stop_compositor() {
  kill "$COMPOSITOR" 2>/dev/null
  wait "$COMPOSITOR" 2>/dev/null
  COMPOSITOR=""
  sleep 1
}

# A long notice, then a short one in the same window.
TOASTS="internaldrive|Your computer is running low on space, very low indeed this time|1.2 GB left. Storage settings can help free some up before it fills.|orange
cloud.rain|Rain in 15 min|Take an umbrella|blue"

round() {
  local label="$1"
  xdotool mousemove "$((PX + 200))" "$((PY + PH / 2))"
  KIVO_E2E_TOAST="$TOASTS" KIVO_E2E_TOAST_DELAY_MS=3000 start_kivo
  toasts "$label"
  [ "${2:-}" = "compositor-leaves" ] && stop_compositor
  open_panel "$label"
  kill -0 "$KIVO_PID" 2>/dev/null || fail "$label: kivo exited"
  check_log_clean
  stop_kivo
}

place_clocks plain
round plain
if command -v picom >/dev/null; then
  start_compositor
  round composited
  # The panel's window was made while picom ran, to be blended; picom goes
  # before the panel first opens.
  round composited-then-gone compositor-leaves
else
  echo "picom is not installed; the composited rounds are left out"
fi

echo "PASS: notch surfaces cover only their outline"
