# The wallpaper settings as a person uses them: on the Wallpaper tab the
# "Add wallpaper file" tile opens a file dialog; the PNG chosen there becomes
# the background of the desktop at once (its colour shows, dimmed under the
# widgets' scrim); a live scene picked in the tab's gallery then replaces it
# on the desktop.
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
map=""
for kind in $kinds; do map+="\"$kind\":\"off\","; done
placements="$(printf '{%s}' "${map%,}" | base64 -w0)"
# A solid background, no widgets, and the settings window on the Wallpaper tab.
cat >"$DEFAULTS" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.settings.tab": {"type": "string", "value": "wallpaper"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON

# A picture of one colour no scene or background of ours has.
PICTURE="$E2E_HOME/Magenta Field.png"
convert -size 320x200 xc:'#ff00ff' "$PICTURE" || fail "cannot make the picture"

start_kivo
desktop_windows_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && return 0
  done
  return 1
}
wait_until desktop_windows_up 20 || fail "the desktop windows did not appear"

# The colour of the desktop at the first screen's bottom-left corner, where
# neither the settings window nor a widget sits.
first="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | head -n1)"
IFS='x+' read -r fw fh fx fy <<<"$first"
corner_colour() {
  xwd -root -silent | convert xwd:- -crop "40x40+$((fx + 4))+$((fy + fh - 44))" +repage -scale 1x1\! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null
}
magenta() {
  local r g b
  read -r r g b <<<"$(corner_colour)"
  [ "$r" -gt $((g + 40)) ] && [ "$b" -gt $((g + 40)) ]
}
magenta && fail "the desktop is magenta before anything was imported"

QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings" >>"$KIVO_LOG" 2>&1 || fail "the second launch failed"
wait_until find_settings 10 || fail "no settings window"
# Keep the window off the corner the test reads.
xdotool windowmove "$settings" $((fx + fw - 1000)) $((fy + 10))
sleep 1

# The centre on the root of the rightmost word matching $3 in capture $2 of
# window $1: the pane lies right of the sidebar, whose search field and
# results repeat the words searched for.
word_at() {
  local geometry w h x y
  geometry="$(geometry_of "$1")"
  IFS='x+' read -r w h x y <<<"$geometry"
  awk -F'\t' -v want="$3" -v ox="$x" -v oy="$y" '
    NR > 1 && $12 ~ want && (!found || $7 > best) { best = $7; px = ($7 + $9 / 2) / 2; py = ($8 + $10 / 2) / 2; found = 1 }
    END { if (!found) exit 1; printf "%d %d\n", ox + px, oy + py }' "$SHOTS/$2.tsv"
}

# (1) The add tile, reached through the search, opens the file dialog.
# Searches for $1 and jumps to the first result; on a busy machine the pane
# may still be laying out when the jump scrolls, so a second jump is allowed
# before $2 (a check) must hold.
jump_until() {
  local attempt
  for attempt in 1 2; do
    xdotool windowactivate --sync "$settings" 2>/dev/null
    xdotool key ctrl+f
    xdotool key ctrl+a
    xdotool type --delay 40 "$1"
    xdotool key Return
    if wait_until "$2" 10; then
      # The jump scrolls smoothly: read the place again once it has stopped.
      sleep 1
      eval "$2" && return 0
    fi
  done
  return 1
}
tile_shown() {
  read_window "$settings" tab || return 1
  word_at "$settings" tab '^wallpaper$' >/dev/null && grep -q "HEIC" "$SHOTS/tab.tsv"
}
jump_until "your own wallpaper" tile_shown || fail "the add tile is not in view: $(awk -F'\t' 'NR>1 {printf "%s ", $12}' "$SHOTS/tab.tsv")"
point="$(word_at "$settings" tab '^HEIC$')"
before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
xdotool mousemove $point click 1
dialog=""
find_dialog() {
  dialog="$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort) | head -n1)"
  [ -n "$dialog" ]
}
wait_until find_dialog 10 || fail "the add tile opened no file dialog"
sleep 1
xdotool windowactivate --sync "$dialog" 2>/dev/null
xdotool type --delay 20 "$PICTURE"
xdotool key Return

# (2) The picture is the background at once.
wait_until magenta 15 || fail "the imported picture is not the desktop background (corner: $(corner_colour))"
xwd -root -silent | convert xwd:- "$SHOTS/imported.png" 2>/dev/null
grep -q '"zelt.background.mode": *{"type": *"string", *"value": *"custom"}\|"custom"' "$DEFAULTS" \
  || fail "the custom mode was not stored"
ls "$XDG_DATA_HOME/Zelt/Wallpapers/"*.png >/dev/null 2>&1 || fail "no copy in the wallpaper folder"
echo "import: the desktop corner is $(corner_colour) (screenshot $SHOTS/imported.png)"

# (3) A scene picked in the gallery replaces it.
card_shown() {
  read_window "$settings" gallery || return 1
  word_at "$settings" gallery '^Orbit$' >/dev/null
}
jump_until "Orbit" card_shown || fail "the gallery's Orbit card is not in view: $(awk -F'\t' 'NR>1 {printf "%s ", $12}' "$SHOTS/gallery.tsv")"
# The caption sits under the picture; click the picture above it.
read -r cx cy <<<"$(word_at "$settings" gallery '^Orbit$')"
xdotool mousemove "$cx" $((cy - 40)) click 1
stored_orbit() {
  python3 -c 'import json, sys
v = json.load(open(sys.argv[1]))["values"]
ok = v.get("zelt.wallpaper.live", {}).get("value") == "orbit" and v.get("zelt.background.mode", {}).get("value") == "live"
sys.exit(0 if ok else 1)' "$DEFAULTS"
}
wait_until stored_orbit 10 || fail "picking Orbit did not store the live scene"
not_magenta() { ! magenta; }
wait_until not_magenta 10 || fail "the desktop still shows the imported picture after picking a scene"
xwd -root -silent | convert xwd:- "$SHOTS/scene.png" 2>/dev/null
echo "scene: the desktop corner is $(corner_colour) (screenshot $SHOTS/scene.png)"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -z "${KIVO_SHOTS_DIR:-}" ] && rm -rf "$E2E_HOME"
echo "PASS: a PNG chosen through the wallpaper tab's file dialog becomes the desktop background; a scene picked in the gallery replaces it"
