# Photo memories refused, then allowed: the user answers "Don't Allow" to
# the photo question, and the widget says where to allow the photos.
# Placing the widget again asks again; the Photos row of the Permissions
# tab allows them, and the day's photo shows.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_programs xwd convert tesseract xdotool xprop xwininfo xrandr python3

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$HOME/Pictures/2024"
write_photo_taken_two_years_ago "$HOME/Pictures/2024/IMG_0001.jpg" || fail "cannot write the photo"

hint_shown() {
  screen_text hint 4
  grep -q 'Permissions settings' "$SHOTS/hint.txt"
}
# Nothing drawn at the top left of the first screen, where the widget sits:
# only the background, whose shades differ little.
column_empty() {
  local first fw fh fx fy range
  first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
  IFS='x+' read -r fw fh fx fy <<<"$first"
  range="$(xwd -root -silent | convert xwd:- -crop "400x140+$fx+$fy" +repage -colorspace Gray \
    -format '%[fx:maxima.r-minima.r]' info: 2>/dev/null)"
  awk -v r="${range:-1}" 'BEGIN { exit !(r < 0.15) }'
}
question_up() { xdotool search --onlyvisible --name '^Photo memories$' >/dev/null 2>&1; }
# Answers the photo question with a click on "Don't Allow" (the window
# manager need not give the question the keyboard).
refuse() {
  local box point
  wait_until question_up 30 || fail "$1: the photo question was not asked"
  box="$(xdotool search --onlyvisible --name '^Photo memories$' | head -n1)"
  find_refusal() {
    read_window "$box" question || return 1
    point="$(word_at "$box" question "^Don")"
  }
  wait_until find_refusal 20 || fail "$1: no Don't Allow on the photo question: $(tr '\n' ' ' <"$SHOTS/question.txt")"
  xdotool mousemove $point click 1
  wait_until '! question_up' 10 || fail "$1: the photo question did not close"
}
# Places the memories widget ($1: "always" or "off") in the settings file,
# as another program writing it would; Kivo takes it up while it runs.
place_memories() {
  python3 - "$XDG_CONFIG_HOME/Zelt/defaults.json" "$1" <<'PY'
import base64, json, os, sys
path, where = sys.argv[1:3]
data = json.load(open(path))
entry = data["values"]["zelt.widgets.placements"]
placements = json.loads(base64.b64decode(entry["value"]))
placements["memories"] = where
entry["value"] = base64.b64encode(json.dumps(placements).encode()).decode()
json.dump(data, open(path + ".new", "w"))
os.replace(path + ".new", path)
PY
}

only_on_desktop memories
start_kivo
refuse "at start"
wait_until hint_shown 30 || fail "the widget does not say where to allow the photos; read: $(cat "$SHOTS/hint.txt")"
place_memories off
wait_until column_empty 30 || fail "the widget did not go when placed off"
place_memories always
refuse "placed again"
echo "refused twice: asked at start and again when the widget was placed again"

QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings/privacy" >>"$KIVO_LOG" 2>&1 || fail "the second launch failed"
wait_until find_settings 20 || fail "the settings window did not open"
xdotool windowactivate --sync "$settings" 2>/dev/null
xdotool key ctrl+f
xdotool type --delay 40 "photo folders"
xdotool key Return
photos_row() {
  read_window "$settings" permissions || return 1
  # The button sits level with the row's first line of detail, which ends
  # "in past years".
  point="$(word_at "$settings" permissions '^Allow$' '^years')"
}
wait_until photos_row 20 || fail "no Photos row with Allow in the Permissions tab: $(tr '\n' ' ' <"$SHOTS/permissions.txt")"
# The search's jump scrolls smoothly: read the place again once it stopped.
sleep 1
photos_row || fail "the Photos row went from sight: $(tr '\n' ' ' <"$SHOTS/permissions.txt")"
xdotool mousemove $point click 1
wait_until memory_shown 40 || fail "allowed in the Permissions tab, no memory shows; read: $(cat "$SHOTS/memory.txt")"
echo "allowed from the Permissions tab: the memory shows"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: a refusal is asked again when the widget is placed again and undone in the Permissions tab"
