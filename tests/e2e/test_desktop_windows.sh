# One desktop-type, click-through window per screen on all desktops (no
# compositing manager runs here, so the pet walks inside the wallpaper
# windows rather than in see-through windows of its own; test_pet.sh covers
# those); a second launch with a kivo:// URL opens the settings in the
# running instance.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
# The pet on: still no window of its own without a compositor.
mkdir -p "$XDG_CONFIG_HOME/Zelt"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {"zelt.pet.enabled": {"type": "bool", "value": true}}}
JSON
start_kivo
wait_until 'xdotool search --name "Welcome to Kivo"' 15 || fail "the wizard did not open"

# Monitor geometries as WxH+X+Y ("1920/508x1080/286+0+0" loses its millimetres).
screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
expected=$(echo "$screens" | grep -c .)

# The wizard can show before the wallpaper windows do (on a busy machine
# the GPU ones take a while to set up), so they are waited for.
find_desktop_windows() {
  desktop_windows=()
  for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP'; then
      desktop_windows+=("$w")
    fi
  done
  [ "${#desktop_windows[@]}" -eq "$expected" ]
}
wait_until find_desktop_windows 10 \
  || fail "expected $expected desktop windows (one per screen), found ${#desktop_windows[@]}"

for w in "${desktop_windows[@]}"; do
  xprop -id "$w" _NET_WM_DESKTOP | grep -q '4294967295' || fail "window $w is not on all desktops"
  geometry="$(xwininfo -id "$w" | awk '/Width:/ {w=$2} /Height:/ {h=$2} /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {print w "x" h "+" x "+" y}')"
  echo "$screens" | grep -qxF "$geometry" || fail "window $w at $geometry matches no screen ($screens)"
done

# A click on the desktop must reach what is below, not our windows.
xdotool mousemove 200 200 click 1
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died on a desktop click"

# The tray icon sits in the panel and opens its menu on a click.
# The tray icon comes once the desktop has drawn its first frame.
wait_until find_tray_icon 20 || fail "no tray icon in the panel"
tray="$TRAY"
before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
xdotool mousemove --window "$tray" 12 12 click 1
menu_opened() {
  comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort) | grep -q .
}
wait_until menu_opened 10 || fail "the tray menu did not open"
xdotool key Escape

# The second launch forwards its URL and leaves at once.
QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings" >>"$KIVO_LOG" 2>&1
[ $? -eq 0 ] || fail "the second launch did not exit cleanly"
wait_until 'xdotool search --pid '"$KIVO_PID"' --name "^Kivo$"' 10 || fail "the settings window did not open"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
echo "PASS: desktop windows per screen, settings opened through a second launch"
