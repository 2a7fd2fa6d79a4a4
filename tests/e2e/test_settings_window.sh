# The settings window as a person uses it: the tray menu's "Settings" item
# opens it; typing a setting's name in its search and pressing Return
# switches to the setting's tab and scrolls it into view; placing a widget
# from the Widgets tab puts it on the desktop at once; a widget whose
# service is not connected says it is not available and leads to the
# Integrations tab; the photo folders are found on the Permissions tab; the
# window opens on the tab last viewed after a restart; a second launch
# brings it to the desktop being looked at, focused.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xdotool xprop; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds

# Onboarded, a still solid background, and every widget off, so the widget
# area starts empty.
map=""
for kind in $kinds; do map+="\"$kind\":\"off\","; done
placements="$(printf '{%s}' "${map%,}" | base64 -w0)"
cat >"$DEFAULTS" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON

start_kivo

screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
first="$(echo "$screens" | head -n1)"
IFS='x+' read -r fw fh fx fy <<<"$first"

wait_until desktop_windows_up 20 || fail "the desktop windows did not appear"

# (1) The tray menu's "Settings" item opens the window.
# The tray icon comes once the desktop has drawn its first frame.
wait_until find_tray_icon 20 || fail "no tray icon in the panel"
tray="$TRAY"
before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
xdotool mousemove --window "$tray" 12 12 click 1
menu=""
find_menu() {
  menu="$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort) | head -n1)"
  [ -n "$menu" ]
}
wait_until find_menu 10 || fail "the tray menu did not open"
sleep 0.5
read_window "$menu" menu || fail "no picture of the tray menu"
point="$(word_at "$menu" menu '^Settings')" || fail "no Settings item in the tray menu: $(tr '\n' ' ' <"$SHOTS/menu.txt")"
xdotool mousemove $point click 1
wait_until find_settings 10 || fail "the tray menu's Settings item opened no window"
focused() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$settings" ]; }
active_window() {
  local w
  w="$(xdotool getactivewindow 2>/dev/null)" || { echo "none"; return; }
  echo "$w $(xprop -id "$w" WM_NAME _NET_WM_WINDOW_TYPE 2>/dev/null | tr '\n' ' ')"
}
wait_until focused 5 || fail "the settings window $settings did not get the focus (active: $(active_window))"
# A loaded machine can still be drawing the window, or the reader can miss a
# word of it, so the window is read again until its text shows.
on_widgets_tab() {
  read_window "$settings" opened && grep -q "Find a widget\|Choose what you see" "$SHOTS/opened.txt"
}
wait_until on_widgets_tab 10 \
  || fail "the window does not open on the Widgets tab: $(tr '\n' ' ' <"$SHOTS/opened.txt")"
grep -q "meeting titles" "$SHOTS/opened.txt" && fail "the meeting titles switch shows before the search"

# (2) Search and Return: the General tab, scrolled to the switch.
xdotool key ctrl+f
xdotool type --delay 40 "meeting titles"
xdotool key Return
shows_switch() {
  read_window "$settings" jump || return 1
  grep -q "Show meeting titles" "$SHOTS/jump.txt" && grep -qi "Desktop & privacy\|DESKTOP & PRIVACY" "$SHOTS/jump.txt"
}
wait_until shows_switch 8 || fail "Return did not bring the meeting titles switch into view: $(tr '\n' ' ' <"$SHOTS/jump.txt")"
echo "jump: General tab scrolled to \"Show meeting titles\" (screenshot $SHOTS/jump.png)"

# (3) Place a widget from the Widgets tab; the desktop shows it without a
# restart. The widget area of the first screen, left of the window.
area="$((880 - 48))x$((fh - 150))+$((fx + 48))+$((fy + 28))"
area_shot() { xwd -root -silent | convert xwd:- -crop "$area" +repage "$1" 2>/dev/null; }
changed_pixels() { compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'; }
area_shot "$SHOTS/desktop-before.png" || fail "no picture of the widget area"

# $1: what to search, $2: a word of the widget's title, $3: capture name.
# Jumps to the widget's row from the search and presses its "Desktop".
place_from_search() {
  # Seen by row_listed, which wait_until calls without arguments.
  local word="$2" shot="$3"
  xdotool key ctrl+f
  xdotool type --delay 40 "$1"
  xdotool key Return
  row_listed() {
    read_window "$settings" "$shot" || return 1
    word_at "$settings" "$shot" '^Desktop$' "$word" >/dev/null
  }
  wait_until row_listed 8 || fail "the jump did not list the $word row: $(tr '\n' ' ' <"$SHOTS/$shot.txt")"
  xdotool mousemove $(word_at "$settings" "$shot" '^Desktop$' "$word") click 1
}

place_from_search "current app" Current widgets
widget_shown() {
  area_shot "$SHOTS/desktop-after.png" || return 1
  [ "$(changed_pixels "$SHOTS/desktop-before.png" "$SHOTS/desktop-after.png")" -gt 50 ]
}
wait_until widget_shown 10 || fail "placing the current-app widget from the Widgets tab drew nothing on the desktop"
grep -q '"zelt.widgets.placements"' "$DEFAULTS" || fail "the placement was not stored"
echo "placement: $(changed_pixels "$SHOTS/desktop-before.png" "$SHOTS/desktop-after.png") pixels of the desktop changed"

# (3b) A widget whose service is not connected: placed, its row says it is
# not available and its link opens the Integrations tab.
place_from_search "stripe sales" Revenue revenue
revenue_unavailable() {
  read_window "$settings" revenue-placed || return 1
  grep -q "Not available" "$SHOTS/revenue-placed.txt" || return 1
  # The orange link reads best in the blue channel, where it is dark.
  convert "$SHOTS/revenue-placed.png" -channel B -separate -resize 200% "$SHOTS/revenue-link-ocr.png" 2>/dev/null \
    || return 1
  tesseract "$SHOTS/revenue-link-ocr.png" "$SHOTS/revenue-link" --psm 11 tsv >/dev/null 2>&1 || return 1
  word_at "$settings" revenue-link '^Integrations$' >/dev/null
}
wait_until revenue_unavailable 8 \
  || fail "the placed revenue widget is not marked unavailable: $(tr '\n' ' ' <"$SHOTS/revenue-placed.txt")"
point="$(word_at "$settings" revenue-link '^Integrations$')" || fail "no connection link on the revenue row"
xdotool mousemove $point click 1
on_integrations() {
  read_window "$settings" integrations || return 1
  grep -q "own API keys\|no middleman" "$SHOTS/integrations.txt"
}
wait_until on_integrations 8 || fail "the link did not open the Integrations tab: $(tr '\n' ' ' <"$SHOTS/integrations.txt")"
echo "unavailable: the revenue row says so and its link opens the Integrations tab"

# (3c) The folders the photo memories read are on the Permissions tab.
xdotool key ctrl+f
xdotool type --delay 40 "photo folders"
xdotool key Return
shows_folders() {
  read_window "$settings" folders || return 1
  grep -q "Add Folder" "$SHOTS/folders.txt" && grep -q "Pictures" "$SHOTS/folders.txt"
}
wait_until shows_folders 8 || fail "the photo folders card did not come into view: $(tr '\n' ' ' <"$SHOTS/folders.txt")"
echo "folders: the Permissions tab lists the photo folders (screenshot $SHOTS/folders.png)"

# (4) The tab last viewed survives a restart.
xdotool key ctrl+f
xdotool type --delay 40 "check for updates"
xdotool key Return
# Read as JSON: the file is written compact, all on one line.
stored_about() {
  python3 -c 'import json, sys
entry = json.load(open(sys.argv[1]))["values"].get("zelt.settings.tab", {})
sys.exit(0 if entry.get("value") == "about" else 1)' "$DEFAULTS"
}
wait_until stored_about 5 || fail "the About tab was not remembered"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
mv "$KIVO_LOG" "$KIVO_LOG.first"

start_kivo
wait_until desktop_windows_up 20 || fail "the desktop windows did not come back"
QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings" >>"$KIVO_LOG" 2>&1 || fail "the second launch failed"
wait_until find_settings 10 || fail "the second launch opened no settings window"
reopened_on_about() {
  read_window "$settings" restart || return 1
  grep -q "Share anonymous usage stats\|reflects your day" "$SHOTS/restart.txt"
}
wait_until reopened_on_about 8 || fail "after a restart the window is not on the About tab: $(tr '\n' ' ' <"$SHOTS/restart.txt")"

# (5) From another desktop, a second launch brings the window there,
# focused, without taking the user back.
xdotool set_desktop 2
wait_until '[ "$(xdotool get_desktop)" = 2 ]' 5 || fail "could not switch desktops"
QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings" >>"$KIVO_LOG" 2>&1 || fail "the second launch failed"
here() { xprop -id "$settings" _NET_WM_DESKTOP | grep -q '= 2$'; }
wait_until here 5 || fail "the window stayed on $(xprop -id "$settings" _NET_WM_DESKTOP)"
wait_until focused 5 || fail "the window came without the focus (active: $(active_window))"
[ "$(xdotool get_desktop)" = 2 ] || fail "the second launch switched the desktop"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -z "${KIVO_SHOTS_DIR:-}" ] && rm -rf "$E2E_HOME"
echo "PASS: tray menu opens the settings; search jumps and scrolls; a widget placed from the Widgets tab shows; an unconnected one is marked and leads to Integrations; the photo folders are found; the last tab survives a restart; a second launch brings the window to the current desktop"
