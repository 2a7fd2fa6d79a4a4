# The wellbeing entries of the tray menu act on the running program: a
# focus session started there is stored and shows on the desktop's focus
# widget, a line typed into the check-in window (opened from the menu) is
# stored as today's entry, and the breathing exercise covers every screen
# until Escape.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
# Only the focus widget on the desktop, over a still solid background.
map=""
for kind in $kinds; do
  [ "$kind" = focus ] && continue
  map+="\"$kind\":\"off\","
done
placements="$(printf '{%s"focus":"always"}' "$map" | base64 -w0)"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  $(storage_alert_shown_today)
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
start_kivo

# A stored data value of defaults.json, decoded.
stored_data() {
  python3 - "$XDG_CONFIG_HOME/Zelt/defaults.json" "$1" <<'PY'
import base64, json, sys
values = json.load(open(sys.argv[1]))["values"]
entry = values.get(sys.argv[2])
print(base64.b64decode(entry["value"]).decode() if entry else "")
PY
}

wait_until find_tray_icon 30 || fail "no tray icon in the panel"

# The enabled entries before the wellbeing ones: the wallpaper list, the
# timer submenu and the sticky note.
to_focus() { xdotool key Down Down Down Down; }

shot() {
  # The focus widget, alone in the column, sits at the top left of the first screen.
  local first fw fh fx fy
  first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
  IFS='x+' read -r fw fh fx fy <<<"$first"
  xwd -root -silent | convert xwd:- -crop "$((fw / 3))x$((fh / 4))+$fx+$fy" +repage "$1" 2>/dev/null
}
changed_pixels() {
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}
sleep 3
shot "$SHOTS/idle.png"

open_tray_menu
to_focus
xdotool key Right
sleep 0.3
xdotool key Down Return # the second length: 25 minutes
wait_until "stored_data zelt.wb.focus.session | grep -q '\"duration\":1500'" 10 \
  || fail "starting a focus session from the menu stored none: $(stored_data zelt.wb.focus.session)"
wait_until "shot $SHOTS/focus.png && [ \$(changed_pixels $SHOTS/idle.png $SHOTS/focus.png) -gt 200 ]" 15 \
  || fail "the focus widget did not change when the session started"

open_tray_menu
to_focus
xdotool key Down Down Down Right # past water and breathing: the check-in submenu
sleep 0.3
xdotool key Down Down Down Down Down Return # past the five moods: "Write today's line…"
wait_until "xdotool search --onlyvisible --name \"Today's line\" | grep -q ." 10 || fail "the check-in window did not open"
sleep 0.5
xdotool type --delay 20 "Tea in the sun"
xdotool key Return
wait_until "stored_data zelt.wb.mood.log | grep -q 'Tea in the sun'" 10 \
  || fail "the typed line was not stored: $(stored_data zelt.wb.mood.log)"

# The breathing exercise covers every screen; Escape ends it.
monitors="$(xrandr --listmonitors | awk 'NR>1' | grep -c .)"
breathe_windows() { xdotool search --onlyvisible --name '^Breathe$' 2>/dev/null | grep -c .; }
open_tray_menu
to_focus
xdotool key Down Down Return
wait_until "[ \$(breathe_windows) -eq $monitors ]" 10 \
  || fail "the breathing overlay showed on $(breathe_windows) of $monitors screens"
sleep 1.5
xdotool key Escape
wait_until "[ \$(breathe_windows) -eq 0 ]" 10 || fail "Escape did not close the breathing overlay"

kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: focus, check-in and breathing from the tray menu work on the desktop"
