# The live background takes a new scene or motion setting from the stored
# settings without starting over: a new scene cross-fades (a screenshot
# during the 0.8 s shows both scenes blended) and shows its own still frame
# at the still time; turning motion on goes on from the still time (the
# scene is not restarted), and turning it off fades back to the still frame.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
render="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}/tool_render_scene"
[ -x "$render" ] || fail "no scene renderer at $render"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds

# The settings as a second writer stores them (a new file moved over the
# old): live background, scene $1, motion $2, no widgets.
write_defaults() {
  local map="" placements tmp
  for kind in $kinds; do
    map+="\"$kind\":\"off\","
  done
  placements="$(printf '{%s}' "${map%,}" | base64 -w0)"
  tmp="$(mktemp "$XDG_CONFIG_HOME/Zelt/.defaults.XXXXXX")"
  cat >"$tmp" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "live"},
  "zelt.wallpaper.live": {"type": "string", "value": "$1"},
  "zelt.wallpaper.adaptive": {"type": "bool", "value": false},
  "zelt.wallpaper.motion": {"type": "bool", "value": $2},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
  mv -f "$tmp" "$DEFAULTS"
}

write_defaults tide false
start_kivo

screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
first="$(echo "$screens" | head -n1)"
IFS='x+' read -r sw sh sx sy <<<"$first"
# The upper part of the first screen, clear of the panel.
area="$((sw / 2))x$((sh / 2))+$((sx + sw / 4))+$((sy + sh / 8))"
crop="$((sw / 2))x$((sh / 2))+$((sw / 4))+$((sh / 8))"

desktop_window_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && return 0
  done
  return 1
}
wait_until desktop_window_up 20 || fail "the desktop window did not appear"

shot() {
  xwd -root -silent | convert xwd:- -crop "$area" +repage "$1"
}
# Scene $1 at scene time $2 as the renderer draws it, cropped like a shot.
expected() {
  "$render" "$1" "$sw" "$sh" "$2" "$SHOTS/full.png" || fail "cannot render $1 at $2"
  convert "$SHOTS/full.png" -crop "$crop" +repage "$3"
}
# Root-mean-square difference of two pictures, 0 to 1.
rmse() {
  compare -metric RMSE "$1" "$2" null: 2>&1 | sed -E 's/.*\((.*)\).*/\1/'
}
mean() {
  convert "$1" -colorspace Gray -format '%[fx:mean]' info:
}
close_to() { # shot, picture, limit
  awk -v d="$(rmse "$1" "$2")" -v l="$3" 'BEGIN { exit !(d < l) }'
}

expected tide 1000 "$SHOTS/tide-still.png"
expected bloom 1000 "$SHOTS/bloom-still.png"
close_to "$SHOTS/tide-still.png" "$SHOTS/bloom-still.png" 0.05 && fail "the two scenes look alike; the blend below would prove nothing"

# Motion off: the tide's still frame, scene time 1000 s.
tide_shown() { shot "$SHOTS/now.png" && close_to "$SHOTS/now.png" "$SHOTS/tide-still.png" 0.02; }
wait_until tide_shown 20 || fail "the tide's still frame is not shown (difference $(rmse "$SHOTS/now.png" "$SHOTS/tide-still.png"))"

# A new scene: shots as fast as they come for two seconds.
write_defaults bloom false
start_ns="$(date +%s%N)"
i=0
while [ $(( ($(date +%s%N) - start_ns) / 1000000 )) -lt 2000 ]; do
  xwd -root -silent >"$SHOTS/burst-$i.xwd"
  i=$((i + 1))
done
bloom_shown() { shot "$SHOTS/now.png" && close_to "$SHOTS/now.png" "$SHOTS/bloom-still.png" 0.02; }
wait_until bloom_shown 10 || fail "the new scene's still frame (scene time 1000 s) is not shown (difference $(rmse "$SHOTS/now.png" "$SHOTS/bloom-still.png"))"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"

# Somewhere in the burst, a blend of both: neither picture, and as close to
# their mix at its own share as each is to itself.
from="$(mean "$SHOTS/tide-still.png")"
to="$(mean "$SHOTS/bloom-still.png")"
blended=""
for ((k = 0; k < i; k++)); do
  convert "xwd:$SHOTS/burst-$k.xwd" -crop "$area" +repage "$SHOTS/burst-$k.png" 2>/dev/null || continue
  share="$(awk -v m="$(mean "$SHOTS/burst-$k.png")" -v a="$from" -v b="$to" 'BEGIN { printf "%.3f", (m - a) / (b - a) }')"
  if awk -v s="$share" 'BEGIN { exit !(s > 0.1 && s < 0.9) }'; then
    convert "$SHOTS/tide-still.png" "$SHOTS/bloom-still.png" -fx "u * (1 - $share) + v * $share" "$SHOTS/mix.png"
    if close_to "$SHOTS/burst-$k.png" "$SHOTS/mix.png" 0.03; then
      blended="$k at share $share"
      break
    fi
  fi
done
[ -n "$blended" ] || fail "no shot during the change shows the two scenes blended ($i shots)"
echo "cross-fade: shot $blended of $i"

# Motion on: the clock goes on from the still time, so a second later the
# scene is near 1001 s, far from a scene started afresh.
write_defaults bloom true
sleep 1.2
shot "$SHOTS/running.png"
expected bloom 1001.2 "$SHOTS/bloom-1001.png"
expected bloom 1.2 "$SHOTS/bloom-1.png"
near_on="$(rmse "$SHOTS/running.png" "$SHOTS/bloom-1001.png")"
near_fresh="$(rmse "$SHOTS/running.png" "$SHOTS/bloom-1.png")"
awk -v a="$near_on" -v b="$near_fresh" 'BEGIN { exit !(a < b) }' \
  || fail "after motion came on the scene looks started afresh ($near_on from 1001 s, $near_fresh from 1 s)"
echo "motion on: $near_on from scene time 1001 s, $near_fresh from 1 s"

# Motion off again: back to the still frame.
write_defaults bloom false
wait_until bloom_shown 10 || fail "turning motion off did not return to the still frame"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: a new scene cross-fades and shows at its still time; motion goes on from the still time"
