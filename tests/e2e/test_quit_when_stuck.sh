# A logout sends SIGTERM and kills the program a few seconds later: Kivo
# leaves within 5 s of SIGTERM, with a setting changed just before saved,
# even while background work is stuck or slow: a media player whose artwork
# is a FIFO that never delivers, a wallpaper SVG whose picture is such a
# FIFO, and an animated wallpaper SVG of 20,000 shapes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xdotool xprop xwininfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
tools="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}"
[ -x "$tools/tool_fake_mpris_player" ] || fail "tool_fake_mpris_player is not built in $tools"

helpers=()
cleanup() {
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
  exec 4>&- 2>/dev/null
  stop_kivo
}
trap cleanup EXIT

# A FIFO that a reader opens at once and then waits on for ever: this
# script holds both its ends and never writes.
make_silent_fifo() {
  mkfifo "$1" || fail "cannot make the FIFO $1"
  exec 4<>"$1"
}

# An imported SVG wallpaper ($1: the SVG's text, $2: whether it is
# animated), chosen as the background.
use_svg_wallpaper() {
  local id="0C6D7C5E-2B1A-4F3E-9D8C-7B6A5F4E3D2C" folder="$XDG_DATA_HOME/Zelt/Wallpapers"
  mkdir -p "$folder"
  printf '%s' "$1" >"$folder/$id.svg"
  printf '[{"id": "%s", "name": "Stuck", "fileName": "%s.svg", "kind": "svg", "added": 800000000, "animated": %s}]' \
    "$id" "$id" "$2" >"$folder/library.json"
  E2E_BACKGROUND=custom every_widget_off "\"zelt.wallpaper.custom\": {\"type\": \"string\", \"value\": \"$id\"},"
}

# Asks the running Kivo for its settings on the About tab, which it keeps
# as the tab to open next time, then sends SIGTERM and expects it gone
# within 5 s with that setting on the disk.
quit_within_five_seconds() {
  local name="$1" began elapsed_ms
  QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings/about" >>"$KIVO_LOG" 2>&1 || fail "$name: the second launch failed"
  wait_until find_settings 20 || fail "$name: the settings window did not open"
  began=$(date +%s%N)
  kill -TERM "$KIVO_PID"
  for _ in $(seq 1 300); do
    kill -0 "$KIVO_PID" 2>/dev/null || break
    sleep 0.02
  done
  elapsed_ms=$((($(date +%s%N) - began) / 1000000))
  if kill -0 "$KIVO_PID" 2>/dev/null; then
    kill -KILL "$KIVO_PID"
    fail "$name: kivo still ran ${elapsed_ms} ms after SIGTERM"
  fi
  wait "$KIVO_PID" 2>/dev/null
  KIVO_STATUS=$?
  [ "$elapsed_ms" -le 5000 ] || fail "$name: kivo took ${elapsed_ms} ms to quit on SIGTERM"
  [ "$KIVO_STATUS" -eq 0 ] || fail "$name: kivo exited with status $KIVO_STATUS on SIGTERM"
  python3 - "$XDG_CONFIG_HOME/Zelt/defaults.json" <<'PY' || fail "$name: the settings were not saved"
import json, sys
values = json.load(open(sys.argv[1]))["values"]
assert values["zelt.settings.tab"]["value"] == "about", values.get("zelt.settings.tab")
PY
  echo "$name: quit ${elapsed_ms} ms after SIGTERM, settings saved"
  exec 4>&-
  [ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
}

# --- A media player whose artwork never arrives. ---
make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
only_on_desktop nowPlaying
make_silent_fifo "$E2E_HOME/art.fifo"
"$tools/tool_fake_mpris_player" e2e "Quiet Harbour" "Ada Lovelace" "file://$E2E_HOME/art.fifo" \
  >"$E2E_HOME/player.log" 2>&1 &
helpers+=($!)
wait_until "grep -q ready '$E2E_HOME/player.log'" 10 || fail "the stand-in player did not start"
start_kivo
# The artwork is asked for with the track, which is shown with it.
wait_until "screen_text playing 2 && grep -q 'Quiet Harbour' '$SHOTS/playing.txt'" 60 \
  || fail "the player's title never showed (shot in $SHOTS/playing.png)"
quit_within_five_seconds "a player's artwork in a FIFO"
kill "${helpers[@]}" 2>/dev/null
helpers=()

# --- A wallpaper SVG whose picture never arrives. ---
make_private_home
make_silent_fifo "$E2E_HOME/picture.fifo"
use_svg_wallpaper "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" \
width=\"1920\" height=\"1080\"><rect width=\"1920\" height=\"1080\" fill=\"#204060\"/>\
<image x=\"0\" y=\"0\" width=\"800\" height=\"600\" xlink:href=\"$E2E_HOME/picture.fifo\"/></svg>" false
start_kivo
wait_until desktop_windows_up 30 || fail "the desktop windows did not appear"
quit_within_five_seconds "a wallpaper's picture in a FIFO"

# --- An animated wallpaper SVG of 20,000 shapes. ---
make_private_home
shapes="$(python3 -c '
import random
random.seed(7)
print("".join("<rect x=\"%d\" y=\"%d\" width=\"12\" height=\"12\" fill=\"#%06x\"><animate attributeName=\"x\" values=\"%d;%d;%d\" dur=\"%ds\" repeatCount=\"indefinite\"/></rect>"
    % (x, y, random.randrange(1 << 24), x, x + 40, x, 2 + i % 5) for i, (x, y) in
    enumerate((random.randrange(1900), random.randrange(1060)) for _ in range(20000))))
')"
use_svg_wallpaper "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1920\" height=\"1080\">$shapes</svg>" true
start_kivo
wait_until desktop_windows_up 30 || fail "the desktop windows did not appear"
quit_within_five_seconds "an animated wallpaper of 20,000 shapes"
echo "PASS: kivo quits within 5 s of SIGTERM, its settings saved, whatever background work is stuck"
