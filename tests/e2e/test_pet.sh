# The desktop pet: switched on from the tray menu it appears along the
# bottom of the screen and moves; clicks pass through it; switched off it
# goes. Under a compositing manager (picom here) the pet has see-through
# windows of its own; with E2E_NO_COMPOSITOR=1 none runs, and the pet walks
# inside the wallpaper windows instead.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in import convert compare picom xdotool wmctrl; do
  command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 0; }
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
# Onboarded, every widget off, a plain still background: only the pet moves.
every_widget_off

if [ "${E2E_NO_COMPOSITOR:-0}" != 1 ]; then
  picom --backend xrender >"$E2E_HOME/picom.log" 2>&1 &
  PICOM_PID=$!
  trap 'kill "$PICOM_PID" 2>/dev/null' EXIT
  # picom takes a moment to claim the compositing selection; the pet window
  # looks for it when it is made.
  sleep 4
fi
start_kivo

first="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | head -n1)"
IFS='x+' read -r fw fh fx fy <<<"$first"
# The strip along the bottom of the first screen where the pet walks.
strip_h=260
region="${fw}x${strip_h}+${fx}+$((fy + fh - strip_h))"
# ImageMagick's import reads what the compositor shows; xwd -root reads the
# root window beneath it, where a see-through window never appears.
shot() {
  import -window root -crop "$region" +repage "$1" 2>/dev/null
}
changed_pixels() {
  compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{print int($1)}'
}

tray=""
find_tray() {
  for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
    if xwininfo -id "$w" | grep -q 'Width: 24' && xwininfo -id "$w" | grep -q 'Height: 24'; then
      tray="$w"
    fi
  done
  [ -n "$tray" ]
}
wait_until find_tray 20 || fail "no tray icon in the panel"
sleep 2
shot "$SHOTS/pet-before.png" || fail "no screenshot"

# "Desktop Pet" is the sixth enabled entry from the bottom of the tray menu
# (above "Share my day…", Settings, the tour, updates and Quit).
toggle_pet() {
  local before
  before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
  xdotool mousemove --window "$tray" 12 12 click 1
  wait_until "comm -13 <(echo \"$before\") <(xdotool search --onlyvisible --pid $KIVO_PID 2>/dev/null | sort) | grep -q ." 10 \
    || fail "the tray menu did not open"
  sleep 0.3
  xdotool key Up Up Up Up Up Up Return
}

pet_shown() {
  shot "$SHOTS/pet-on.png" || return 1
  [ "$(changed_pixels "$SHOTS/pet-before.png" "$SHOTS/pet-on.png")" -gt 800 ]
}
toggle_pet
wait_until pet_shown 15 || fail "switching the pet on showed nothing along the bottom of the screen (defaults: $(cat "$XDG_CONFIG_HOME/Zelt/defaults.json" | grep -o "zelt.pet[^}]*"))"

# The horizontal middle of what differs between two shots of the strip.
changed_middle() {
  compare -metric AE -fuzz 3% "$1" "$2" -compose Src -highlight-color white -lowlight-color black \
    "$SHOTS/middle-diff.png" >/dev/null 2>&1
  convert "$SHOTS/middle-diff.png" -trim -format '%[fx:page.x + w / 2]' info: | cut -d. -f1
}
# A new pet starts 30 % of the way along its range, which keeps 1.2 pet
# heights (84 points at the default size) free at either end; it may have
# taken a few steps by the time it is seen.
start_x="$(changed_middle "$SHOTS/pet-before.png" "$SHOTS/pet-on.png")"
expected_x="$(awk -v w="$fw" 'BEGIN {m = 1.2 * 84; printf "%d", m + 0.3 * (w - 2 * m)}')"
echo "the new pet stands at x $start_x (30 % along its range: $expected_x)"
[ "$start_x" -gt $((expected_x - 250)) ] && [ "$start_x" -lt $((expected_x + 250)) ] \
  || fail "a new pet started at x $start_x, not near 30 % along its range ($expected_x)"

shot "$SHOTS/pet-a.png"
sleep 1
shot "$SHOTS/pet-b.png"
moved="$(changed_pixels "$SHOTS/pet-a.png" "$SHOTS/pet-b.png")"
echo "pixels changed in a second: $moved"
[ "$moved" -gt 20 ] || fail "the pet did not move in a second"

# Where the pet stands, a click goes through to what lies below: the
# window under the pointer is none of the pet's.
read -r px py < <(compare -metric AE -fuzz 3% "$SHOTS/pet-before.png" "$SHOTS/pet-b.png" -compose Src \
  -highlight-color white -lowlight-color black "$SHOTS/pet-diff.png" 2>/dev/null;
  convert "$SHOTS/pet-diff.png" -trim -format '%[fx:page.x + w / 2] %[fx:page.y + h / 2]' info:)
px="${px%.*}"; py="${py%.*}"
xdotool mousemove "$((fx + px))" "$((fy + fh - strip_h + py))"
sleep 0.2
under="$(xdotool getmouselocation --shell | sed -n 's/^WINDOW=//p')"
for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
  [ "$w" != "$under" ] || fail "the pet window takes the pointer at $px,$py"
done
xdotool click 1
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died on a click through the pet"

pet_gone() {
  shot "$SHOTS/pet-off.png" || return 1
  [ "$(changed_pixels "$SHOTS/pet-before.png" "$SHOTS/pet-off.png")" -lt 50 ]
}

# Shown on the second desktop alone: it goes from the first and is there on
# the second (a layer of the wallpaper window, without a compositor, as much
# as a window of its own).
add_setting zelt.pet.desktop.selection string '"2"'
wait_until pet_gone 15 || fail "the pet stayed on desktop 1 with \"Show the pet on desktops\" set to desktop 2"
wmctrl -s 1
wait_until pet_shown 15 || fail "the pet is not on desktop 2, the one it is chosen for"
wmctrl -s 0
wait_until pet_gone 15 || fail "the pet came back to desktop 1"
add_setting zelt.pet.desktop.selection string '"all"'
wait_until pet_shown 15 || fail "the pet did not come back when chosen for every desktop"

toggle_pet
wait_until pet_gone 15 || fail "switching the pet off left it on the screen"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: the pet starts 30 % along the bottom, moves, lets clicks through, keeps to its desktops and goes when switched off"
