# The "transparent" background without a compositing manager: the picture a
# wallpaper tool (feh) put on the root window shows behind the widgets, not
# black, and a new picture replaces it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in feh xwd convert; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}/transparent"
mkdir -p "$SHOTS"

shot() { xwd -root -silent | convert xwd:- "$SHOTS/$1.png"; }
# An 80x80 tile: a green square in the top-left quarter of a magenta one.
convert -size 80x80 xc:'#C03090' -fill '#30C0A0' -draw 'rectangle 0,0 39,39' "$E2E_HOME/tile.png"
convert -size 64x64 xc:'#2040C0' "$E2E_HOME/blue.png"

feh --no-fehbg --bg-tile "$E2E_HOME/tile.png" || fail "feh could not set the picture"

write_plain_settings '{}'
sed -i 's/"zelt.background.mode": {"type": "string", "value": "solid"}/"zelt.background.mode": {"type": "string", "value": "transparent"}/' \
  "$XDG_CONFIG_HOME/Zelt/defaults.json"
grep -q '"transparent"' "$XDG_CONFIG_HOME/Zelt/defaults.json" || fail "could not choose the transparent mode"
start_kivo
wait_until 'xdotool search --pid "$KIVO_PID" >/dev/null' 20 || fail "kivo made no window"

# The widgets are drawn over the picture: much of the first screen is
# neither of its colours. Until the wallpaper window shows, the screen is
# the picture alone, so this also waits for the window.
other=0
widgets_drawn() {
  shot picture || return 1
  other="$(convert "$SHOTS/picture.png" -crop 1920x1080+0+0 -fuzz 3% -fill black -opaque '#C03090' -opaque '#30C0A0' \
    -fill white +opaque black -format '%[fx:mean]' info:)"
  awk -v f="$other" 'BEGIN { exit !(f > 0.005) }'
}
wait_until widgets_drawn 20 || fail "no widgets over the picture (share of other pixels $other)"
# Points low on the right of the first screen, clear of the widgets and the
# panel: one on each colour of the tile (tiles start at the desktop's corner).
wait_until '[ "$(screen_pixel 1640 880)" = "#C03090" ] && [ "$(screen_pixel 1690 880)" = "#30C0A0" ]' 20 \
  || fail "the desktop's picture does not show: $(screen_pixel 1640 880) $(screen_pixel 1690 880)"

feh --no-fehbg --bg-tile "$E2E_HOME/blue.png" || fail "feh could not set the second picture"
wait_until '[ "$(screen_pixel 1640 880)" = "#2040C0" ]' 10 || fail "a new picture does not show: $(screen_pixel 1640 880)"
shot new-picture

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
echo "PASS: the desktop's picture shows behind the widgets without a compositing manager; shots in $SHOTS"
