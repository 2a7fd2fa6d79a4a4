# The media tools on the virtual desktop: a player on the session bus shows
# its title and artist in the now-playing widget; text copied by another
# program shows in the clipboard widget, and so does a big picture; a
# one-minute timer started from the tray menu counts down on the desktop and
# its "Time's up" notice drops from the notch when it ends; placed in the
# notch instead, now playing shows as the bar across the top of the panel
# when it opens. Read back from screenshots.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_programs xwd convert tesseract xrandr xdotool xwininfo
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus"
need_test_tools tool_fake_mpris_player tool_clipboard_owner

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
# $1: where now playing goes ("always" is the desktop, or "notch").
write_settings() {
  local map="" kind
  for kind in $kinds; do
    case "$kind" in
      nowPlaying) map+="\"$kind\":\"$1\"," ;;
      clipboard | timers) map+="\"$kind\":\"always\"," ;;
      *) map+="\"$kind\":\"off\"," ;;
    esac
  done
  cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  $(storage_alert_shown_today)
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$(printf '{%s}' "${map%,}" | base64 -w0)"}}}
JSON
}
write_settings always

helpers=()
cleanup() {
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done
  stop_kivo
}
trap cleanup EXIT

"$tools/tool_fake_mpris_player" e2e "Quiet Harbour" "Ada Lovelace" >"$E2E_HOME/player.log" 2>&1 &
helpers+=($!)
wait_until "grep -q ready '$E2E_HOME/player.log'" 10 || fail "the stand-in player did not start"

start_kivo

first="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | head -n1)"
[ -n "$first" ] || fail "xrandr lists no monitors"
IFS='x+' read -r fw fh fx fy <<<"$first"
# $1: shot name; $2: the region read (WxH+X+Y). The reader makes out text
# best in a part of the screen, inverted (dark on white) and enlarged.
read_region() {
  xwd -root -silent | convert xwd:- -crop "$2" +repage "$SHOTS/$1.png" 2>/dev/null || return 1
  convert "$SHOTS/$1.png" -colorspace Gray -negate -resize 200% "$SHOTS/$1-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$1-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$1.txt"
}
# The widget column, at the top left of the first screen.
column="$((fw * 2 / 5))x$((fh / 2))+$fx+$fy"
shows() { read_region "$1" "$column" && grep -q "$2" "$SHOTS/$1.txt"; }

wait_until "shows playing 'Quiet Harbour'" 60 || fail "the player's title never showed (shot in $SHOTS/playing.png)"
grep -q "Ada Lovelace" "$SHOTS/playing.txt" || fail "the artist does not show (shot in $SHOTS/playing.png)"
echo "now playing: Quiet Harbour by Ada Lovelace"

# Copying waits a moment, so the history listens by then.
"$tools/tool_clipboard_owner" "Lighthouse keeper notes" >"$E2E_HOME/clipboard.log" 2>&1 &
helpers+=($!)
wait_until "shows copied 'Lighthouse keeper'" 60 || fail "the copied text never showed (shot in $SHOTS/copied.png)"
echo "clipboard: the copied text shows"
# A big picture comes from its program in many pieces; the history shows it
# with its size once they are all in.
kill "${helpers[-1]}"
"$tools/tool_clipboard_owner" --picture 2040 1460 >"$E2E_HOME/picture.log" 2>&1 &
helpers+=($!)
wait_until "shows picture 'Image 2040'" 60 || fail "the copied picture never showed (shot in $SHOTS/picture.png)"
echo "clipboard: the copied picture shows"

open_tray_menu
# Wallpaper, then Timer; its submenu opens on the first preset, one minute.
xdotool key Down Down Right
sleep 0.3
xdotool key Return
# The reader takes the label's 1 for an I or an l at times.
wait_until "shows counting '[1Il|] min'" 30 || fail "the started timer does not show (shot in $SHOTS/counting.png)"
echo "timer: counting down"
# The notice shows for a few seconds only: wait for its window, then read it.
wait_until "[ -n \"\$(window_named 'Kivo toast')\" ]" 90 || fail "no notice when the timer ended"
sleep 1
toast="$(window_named 'Kivo toast')"
read -r tx ty tw th < <(window_place "$toast")
read_region done "${tw}x${th}+${tx}+${ty}"
grep -q "Time's up" "$SHOTS/done.txt" || fail "the notice does not say the time is up (shot in $SHOTS/done.png)"
echo "timer: the notice dropped from the notch"

stop_kivo
check_log_clean

# Now playing placed in the notch: the panel opened by the pointer shows the
# player's title in its top bar.
write_settings notch
start_kivo
notch_position
panel_shows() {
  local panel
  panel="$(window_named 'Kivo notch')"
  if [ -z "$panel" ]; then
    point_to "$CX" "$((TOP + 5))"
    return 1
  fi
  read -r px py pw ph < <(window_place "$panel")
  read_region panel "${pw}x${ph}+${px}+${py}" && grep -q "$1" "$SHOTS/panel.txt"
}
wait_until "panel_shows 'Quiet Harbour'" 60 || fail "the notch bar does not show the title (shot in $SHOTS/panel.png)"
echo "notch bar: the player's title shows"
stop_kivo
check_log_clean
