# The first launch as a new user meets it: with nothing stored, the wizard
# opens in front of everything; a person clicks a persona, a scene and a
# widget and presses Return through every other step. Behind the wizard
# the desktop follows each choice; after the last step the wizard is gone,
# the tray icon is there and the user is onboarded. A restart shows neither
# wizard nor tour and keeps the choices; a stored tour version of another
# release brings the tour.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

# One OCR thread: the words are few, and on a busy machine more threads
# only wait for each other.
export OMP_THREAD_LIMIT=1

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"

# The stored value of key $1 as text; a placement with $2.
stored() {
  python3 - "$DEFAULTS" "$1" "${2:-}" <<'PY'
import base64, json, sys
values = json.load(open(sys.argv[1]))["values"]
entry = values.get(sys.argv[2])
if entry is None:
    sys.exit(1)
value = entry["value"]
if sys.argv[3]:
    value = json.loads(base64.b64decode(value)).get(sys.argv[3], "")
print(str(value).lower() if isinstance(value, bool) else value)
PY
}
# stored_is KEY [PLACEMENT-KIND] EXPECTED
stored_is() {
  local expected="${!#}"
  [ "$(stored "${@:1:$#-1}" 2>/dev/null)" = "$expected" ]
}

# The shown window titled $1 with the wizard's size (Qt also names smaller
# helper windows of the program after the window they belong to).
window_named() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" --name "^$1\$" 2>/dev/null); do
    if [ "$(geometry_of "$w" | cut -d+ -f1)" = "520x640" ]; then
      echo "$w"
      return
    fi
  done
}

# Reads window $1 into $SHOTS/$2.png and the words OCR finds as $2.tsv. The
# wizard draws light text on a dark backdrop, which OCR reads best inverted.
read_window() {
  xwd -root -silent | convert xwd:- -crop "$(geometry_of "$1")" +repage "$SHOTS/$2.png" 2>/dev/null || return 1
  convert "$SHOTS/$2.png" -colorspace Gray -negate -resize 200% "$SHOTS/$2-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$2-ocr.png" "$SHOTS/$2" --psm 11 tsv >/dev/null 2>&1
}

# Clicks the first word matching regex $2 in window $1.
click_word() {
  local geometry w h x y point
  read_window "$1" "$3" || return 1
  IFS='x+' read -r w h x y <<<"$(geometry_of "$1")"
  point="$(awk -F'\t' -v want="$2" -v ox="$x" -v oy="$y" '
    NR > 1 && $12 ~ want { printf "%d %d\n", ox + ($7 + $9 / 2) / 2, oy + ($8 + $10 / 2) / 2; exit }' \
    "$SHOTS/$3.tsv")"
  [ -n "$point" ] || return 1
  xdotool mousemove $point click 1
}

# Moves on with Return, as the primary button is the default.
next() {
  xdotool key Return
  sleep 0.4
}

# (1) A fresh home: the wizard opens and comes to the front.
start_kivo
WIZARD=""
find_wizard() { WIZARD="$(window_named 'Welcome to Kivo')"; [ -n "$WIZARD" ]; }
wait_until find_wizard 20 || fail "the wizard did not open on the first launch"
is_active() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$WIZARD" ]; }
wait_until is_active 5 || fail "the wizard did not come to the front (active: $(xdotool getactivewindow getwindowname 2>&1))"

# (2) Welcome, then the persona: a click on "Developer" and Return applies it.
next
wait_until "click_word $WIZARD '^Developer' persona" 10 || fail "no Developer row: $(cut -f12 "$SHOTS/persona.tsv" | tr '\n' ' ')"
sleep 0.3
next
wait_until "stored_is zelt.persona developer" 5 || fail "the persona was not applied: $(cat "$DEFAULTS")"
stored_is zelt.widgets.placements github always || fail "the developer desk does not hold the GitHub widget"

# (3) The two permission screens, then the wallpapers page: "Rain".
next
next
wait_until "click_word $WIZARD '^Rain' wallpapers" 10 || fail "no Rain chip: $(cut -f12 "$SHOTS/wallpapers.tsv" | tr '\n' ' ')"
wait_until "stored_is zelt.wallpaper.live rain" 5 || fail "the scene was not stored"
stored_is zelt.background.mode live || fail "the background is not live"

# (4) Notch and wellbeing pages, then the everyday page: "Moon phase".
next
next
next
wait_until "click_word $WIZARD '^Moon' everyday" 10 || fail "no Moon chip: $(cut -f12 "$SHOTS/everyday.tsv" | tr '\n' ' ')"
wait_until "stored_is zelt.widgets.placements moon always" 5 || fail "the moon widget was not placed"

# (5) Pet and numbers pages, the finish screen, and the end.
next
next
next
[ -n "$(window_named 'Welcome to Kivo')" ] || fail "the wizard closed before its finish screen"
next
gone() { [ -z "$(window_named 'Welcome to Kivo')" ]; }
wait_until gone 5 || fail "the wizard stayed open after its last step"
wait_until "stored_is zelt.onboarded true" 5 || fail "zelt.onboarded was not stored"
stored_is zelt.tour.version "$version" || fail "the tour version was not stored"
wait_until find_tray_icon 20 || fail "no tray icon after the wizard"

# (6) The desktop shows the moon widget over the chosen scene.
screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
IFS='x+' read -r fw fh fx fy <<<"$(echo "$screens" | head -n1)"
desktop_words() {
  # The widget column, on the left of the first screen.
  xwd -root -silent | convert xwd:- -crop "$((fw * 2 / 5))x${fh}+${fx}+${fy}" +repage "$SHOTS/desktop.png" 2>/dev/null \
    || return 1
  convert "$SHOTS/desktop.png" -colorspace Gray -negate -resize 200% "$SHOTS/desktop-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/desktop-ocr.png" - --psm 11 2>/dev/null | tr '\n' ' '
}
moon_shown() { desktop_words | grep -qiE 'moon|waxing|waning|crescent|gibbous|quarter'; }
wait_until moon_shown 20 || fail "no moon widget on the desktop: $(desktop_words)"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean

# (7) A restart: no wizard, no tour, the choices kept.
start_kivo
find_tray_icon_soon() { find_tray_icon; }
wait_until find_tray_icon_soon 20 || fail "no tray icon after the restart"
sleep 2
[ -z "$(window_named 'Welcome to Kivo')" ] || fail "the wizard opened again after onboarding"
[ -z "$(window_named "What's new in Kivo")" ] || fail "the tour opened although its version is stored"
stored_is zelt.wallpaper.live rain && stored_is zelt.widgets.placements moon always || fail "the choices were lost"
stop_kivo
check_log_clean

# (8) Another release's tour version brings the tour.
python3 - "$DEFAULTS" <<'PY'
import json, sys
data = json.load(open(sys.argv[1]))
data["values"]["zelt.tour.version"] = {"type": "string", "value": "0.0"}
json.dump(data, open(sys.argv[1], "w"))
PY
start_kivo
find_tour() { [ -n "$(window_named "What's new in Kivo")" ]; }
wait_until find_tour 20 || fail "a changed tour version did not show the tour"
stop_kivo
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: the wizard stores every choice, the desktop follows, and the tour returns after an update"
