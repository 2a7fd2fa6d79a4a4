# The desktop windows' composition: in the default live mode every screen
# shows the ambient picture (a gradient with glows, never one flat colour),
# and a widget placed through the stored settings appears in the widget area
# of the running program, without a restart.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"

# Every widget kind's stored name, from the program's own list.
read_widget_kinds

# Writes the settings the way a second writer would: a whole new file moved
# over the old one, so the program never reads half of it. Every widget is
# off but the current-app widget, whose stored placement is $1.
write_defaults() {
  local placements tmp map=""
  for kind in $kinds; do
    [ "$kind" = currentApp ] && continue
    map+="\"$kind\":\"off\","
  done
  placements="$(printf '{%s"currentApp":"%s"}' "$map" "$1" | base64 -w0)"
  tmp="$(mktemp "$XDG_CONFIG_HOME/Zelt/.defaults.XXXXXX")"
  cat >"$tmp" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
  mv -f "$tmp" "$DEFAULTS"
}

# The whole root window as an image. xwd, not import: import reads the
# 32-bit desktop windows as black when no compositor runs.
root_shot() {
  xwd -root -silent | convert xwd:- "$@"
}

# Every widget off, so the widget area starts empty.
write_defaults off
start_kivo

# Monitor geometries as WxH+X+Y.
screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
[ -n "$screens" ] || fail "xrandr lists no monitors"
first="$(echo "$screens" | head -n1)"

desktop_windows_up() {
  local count=0 w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && count=$((count + 1))
  done
  [ "$count" -ge "$(echo "$screens" | grep -c .)" ]
}
wait_until desktop_windows_up 20 || fail "the desktop windows did not appear"

# Distinct colours at a 5x5 grid of points inside geometry $2 of shot $1
# (one convert call: it is slow to start).
distinct_samples() {
  local shot="$1" geometry="$2" w h x y i j format=""
  IFS='x+' read -r w h x y <<<"$geometry"
  for i in 1 2 3 4 5; do
    for j in 1 2 3 4 5; do
      format+="%[pixel:p{$((x + w * i / 6)),$((y + h * j / 6))}]\n"
    done
  done
  convert "$shot" -format "$format" info: | sort -u | wc -l
}

# (a) Each screen shows the ambient picture. The windows paint once they are
# mapped, so wait until the samples vary rather than sleeping.
ambient_everywhere() {
  root_shot "$SHOTS/ambient.png" 2>/dev/null || return 1
  local geometry
  for geometry in $screens; do
    [ "$(distinct_samples "$SHOTS/ambient.png" "$geometry")" -ge 8 ] || return 1
  done
}
wait_until ambient_everywhere 20 || fail "a screen shows no ambient gradient (screens: $screens)"
for geometry in $screens; do
  # Also a gradient across the screen, not one colour with a spot on it.
  IFS='x+' read -r w h x y <<<"$geometry"
  std="$(convert "$SHOTS/ambient.png" -crop "$geometry" +repage -colorspace Gray -format '%[fx:standard_deviation]' info:)"
  awk -v s="$std" 'BEGIN { exit !(s > 0.005) }' || fail "screen $geometry is a flat colour (deviation $std)"
  echo "screen $geometry: $(distinct_samples "$SHOTS/ambient.png" "$geometry") of 25 samples distinct, deviation $std"
done

# (b) The widget area of the first screen, clear of the panel at the bottom.
IFS='x+' read -r fw fh fx fy <<<"$first"
area="$((fw - 96))x$((fh - 120))+$((fx + 48))+$((fy + 28))"
widget_area_shot() {
  root_shot -crop "$area" +repage "$1" 2>/dev/null
}
widget_area_shot "$SHOTS/before.png" || fail "no screenshot of the widget area"
# Still empty: nothing changes while nothing is placed.
sleep 1
widget_area_shot "$SHOTS/still.png" || fail "no screenshot of the widget area"
changed_pixels() {
  compare -metric AE "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}
[ "$(changed_pixels "$SHOTS/before.png" "$SHOTS/still.png")" -eq 0 ] \
  || fail "the widget area changes while nothing is placed; the comparison below would prove nothing"

write_defaults always
widget_shown() {
  widget_area_shot "$SHOTS/after.png" || return 1
  [ "$(changed_pixels "$SHOTS/before.png" "$SHOTS/after.png")" -gt 50 ]
}
wait_until widget_shown 15 || fail "placing the current-app widget through the stored settings drew nothing"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo restarted or died"
echo "widget area: $(changed_pixels "$SHOTS/before.png" "$SHOTS/after.png") pixels changed by the placement"

# And off again: the area returns to its empty picture.
write_defaults off
widget_gone() {
  widget_area_shot "$SHOTS/gone.png" || return 1
  [ "$(changed_pixels "$SHOTS/before.png" "$SHOTS/gone.png")" -eq 0 ]
}
wait_until widget_gone 15 || fail "removing the widget through the stored settings left it drawn"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: ambient background on every screen; a placement in the stored settings re-renders the widgets"
