# Picking a scene from the tray menu's wallpaper list shows it on the
# desktop: the screen changes from the previous scene's picture to one in
# the new scene's colours (warm dunes, then blue deep water, then the pale
# dawn of the cherry blossoms).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
# The scene titles in menu order, from the program's own list.
scenes="$(sed -n '/allCasesOf<LiveWallpaperID>()$/,/return cases/p' "$KIVO_SOURCE_DIR/src/Core/LiveWallpaperID.cpp" \
  | sed -nE 's/^ *LiveWallpaperID::([a-z]+),$/\1/p')"
[ "$(echo "$scenes" | grep -c .)" -eq 14 ] || fail "cannot read the scene list from the source"

# Onboarded, every widget off (nothing drawn over the scene), the live
# wallpaper on the dunes, chosen by hand rather than adaptively.
map=""
for kind in $kinds; do map+="\"$kind\":\"off\","; done
placements="$(printf '{%s}' "${map%,}" | base64 -w0)"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"},
  "zelt.background.mode": {"type": "string", "value": "live"},
  "zelt.wallpaper.adaptive": {"type": "bool", "value": false},
  "zelt.wallpaper.live": {"type": "string", "value": "dunes"}}}
JSON
start_kivo

screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
first="$(echo "$screens" | head -n1)"
IFS='x+' read -r fw fh fx fy <<<"$first"
# The upper right of the first screen: sky in every scene, clear of the
# widget column and the panel.
region="$((fw * 2 / 5))x$((fh * 2 / 5))+$((fx + fw / 2))+$((fy + fh / 20))"
shot() {
  xwd -root -silent | convert xwd:- -crop "$region" +repage "$1" 2>/dev/null
}
# Mean red, green and blue (0..1) of an image.
mean_rgb() {
  convert "$1" -resize 1x1\! -format '%[fx:r] %[fx:g] %[fx:b]' info:
}
looks() {
  # $1: shot name; $2: an awk condition on r, g, b.
  shot "$SHOTS/$1.png" || return 1
  mean_rgb "$SHOTS/$1.png" | awk "{ r = \$1; g = \$2; b = \$3; exit !($2) }"
}
changed_pixels() {
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}

wait_until "looks dunes 'r > b + 0.08'" 30 || fail "the dunes never showed (mean $(mean_rgb "$SHOTS/dunes.png"))"
echo "dunes: mean colour $(mean_rgb "$SHOTS/dunes.png")"

wait_until find_tray_icon 20 || fail "no tray icon in the panel"

# Opens the tray menu and picks scene $1 from the wallpaper list with the
# keyboard: the first enabled item is the wallpaper submenu.
pick_scene() {
  local index
  index="$(echo "$scenes" | grep -n -x "$1" | cut -d: -f1)"
  [ -n "$index" ] || fail "no scene $1 in the list"
  open_tray_menu
  xdotool key Down Right
  sleep 0.3
  for _ in $(seq 2 "$index"); do xdotool key Down; done
  xdotool key Return
}

pick_scene jellies
wait_until "looks jellies 'b > r + 0.12 && b > g'" 20 \
  || fail "picking the jellyfish did not show deep blue water (mean $(mean_rgb "$SHOTS/jellies.png"))"
[ "$(changed_pixels "$SHOTS/dunes.png" "$SHOTS/jellies.png")" -gt 10000 ] || fail "the screen hardly changed"
echo "jellies: mean colour $(mean_rgb "$SHOTS/jellies.png")"

pick_scene bloom
wait_until "looks bloom '(r + g + b) / 3 > 0.65 && b > 0.7'" 20 \
  || fail "picking bloom did not show its pale dawn sky (mean $(mean_rgb "$SHOTS/bloom.png"))"
echo "bloom: mean colour $(mean_rgb "$SHOTS/bloom.png")"
grep -q '"zelt.wallpaper.live"' "$XDG_CONFIG_HOME/Zelt/defaults.json" || fail "the pick was not stored"

kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: scenes picked from the tray menu show on the desktop in their own colours"
