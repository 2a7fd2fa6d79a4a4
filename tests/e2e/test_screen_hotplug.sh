# A live scene on every screen with a widget over it: the widget shows over
# the moving scene, and a screen unplugged and plugged again gets its
# desktop window back with the scene moving on it.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
command -v tesseract >/dev/null || fail "tesseract is missing"

monitors="$(xrandr --listmonitors | awk 'NR>1' | grep -c .)"
[ "$monitors" -ge 2 ] || { echo "SKIP: one screen only (no Xorg dummy with two outputs here)"; exit 0; }

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS"
E2E_BACKGROUND=live only_on_desktop storage
add_setting zelt.wallpaper.adaptive bool false
add_setting zelt.wallpaper.live string '"tide"'
start_kivo

screens_now() { xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g'; }
desktop_window_count() {
  local count=0 w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && count=$((count + 1))
  done
  echo "$count"
}
# Distinct colours at a 5x5 grid of points inside geometry $2 of shot $1.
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
# The scene on geometry $1 shows a picture and moves: two shots a second
# apart differ there.
scene_moves_on() {
  local geometry="$1"
  xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$SHOTS/a.png" 2>/dev/null || return 1
  sleep 1
  xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$SHOTS/b.png" 2>/dev/null || return 1
  [ "$(distinct_samples "$SHOTS/b.png" "${geometry%%+*}+0+0")" -ge 8 ] || return 1
  [ "$(compare -metric AE "$SHOTS/a.png" "$SHOTS/b.png" null: 2>&1 | awk '{print int($1)}')" -gt 0 ]
}

wait_until "[ \"\$(desktop_window_count)\" -ge 2 ]" 20 || fail "no desktop window on each screen"
first="$(screens_now | head -n1)"
second="$(screens_now | sed -n 2p)"
output="$(xrandr | awk '/ connected/ {print $1}' | sed -n 2p)"
[ -n "$output" ] || fail "no second output to unplug"

# The widget column over the moving scene.
storage_shown() {
  read_screen_text storage "$first" || return 1
  grep -qi "storage" "$SHOTS/storage.txt"
}
# The first frame waits for the software rasteriser to compile its shaders,
# which takes long on a loaded machine.
wait_until storage_shown 90 || {
  cat "$SHOTS/storage.txt" >&2
  fail "the storage widget does not show over the scene (screenshot in $SHOTS/storage.png)"
}
wait_until "scene_moves_on $first" 20 || fail "the scene does not move on the first screen"
wait_until "scene_moves_on $second" 20 || fail "the scene does not move on the second screen"

# Unplugged: its window goes. Plugged again: a window and the scene come back.
xrandr --output "$output" --off || fail "could not unplug $output"
wait_until "[ \"\$(desktop_window_count)\" -eq 1 ]" 20 || fail "the unplugged screen's window stayed"
xrandr --output "$output" --mode 1280x800_kivo --right-of "$(xrandr | awk '/ connected/ {print $1}' | head -n1)" \
  || fail "could not plug $output in again"
wait_until "[ \"\$(desktop_window_count)\" -ge 2 ]" 20 || fail "the screen plugged in again got no window"
second="$(screens_now | sed -n 2p)"
wait_until "scene_moves_on $second" 20 || fail "the screen plugged in again shows no moving scene"
wait_until storage_shown 20 || fail "the storage widget went after the screens changed"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died while the screens changed"
echo "PASS: the widget shows over the scene; a screen plugged in again gets its moving wallpaper back"
