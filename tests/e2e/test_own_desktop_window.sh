# On a desktop that draws a desktop window of its own (xfdesktop,
# pcmanfm-qt --desktop, plasmashell; scripts/with-desktop starts it through
# KIVO_DESKTOP): Kivo's wallpaper shows over it, the desktop's hidden icons
# take no click, and Kivo stays above when the desktop raises its window.
# Once Kivo quits the desktop shows as it was. Screenshots of each step are
# kept in $SHOTS.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ -n "${KIVO_DESKTOP:-}" ] || fail "run with KIVO_DESKTOP (xfce, lxqt or kde) set"
for tool in xdotool xwd convert xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}/$KIVO_DESKTOP"
mkdir -p "$SHOTS"

# A file on the desktop, so there is an icon of the desktop's own to hide.
touch "$KIVO_DESKTOP_HOME/Desktop/notes.txt"

# The desktop's own window (of the desktop type, not ours).
desktop_window() {
  local w
  for w in $(xprop -root _NET_CLIENT_LIST | sed -E 's/^[^#]*#//; s/,/ /g'); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP || continue
    [ -n "${KIVO_PID:-}" ] && xdotool search --pid "$KIVO_PID" 2>/dev/null | grep -qx "$(printf '%d' "$w")" && continue
    printf '%d\n' "$w"
    return 0
  done
  return 1
}
# A window and the window manager's frames around it, in decimal.
with_frames() {
  local w="$1" parent
  while [ -n "$w" ] && [ "$w" != "0" ]; do
    printf '%d\n' "$w"
    parent="$(xwininfo -id "$w" -children 2>/dev/null | sed -nE 's/^ *Parent window id: (0x[0-9a-f]+).*/\1/p')"
    xwininfo -id "$parent" 2>/dev/null | grep -q '(the root window)' && break
    w="$parent"
  done
}
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/^[^#]*#//; s/,/ /g' | tr ' ' '\n' | grep . | while read -r w; do printf '%d\n' "$w"; done; }
# Whether every desktop window of Kivo lies above the desktop's own.
kivo_above() {
  local order theirs ours w
  order="$(stacking)"
  theirs="$(echo "$order" | grep -nx "$DESK" | cut -d: -f1)"
  [ -n "$theirs" ] || return 1
  for w in "${KIVO_WINDOWS[@]}"; do
    ours="$(echo "$order" | grep -nx "$w" | cut -d: -f1)"
    [ -n "$ours" ] && [ "$ours" -gt "$theirs" ] || return 1
  done
}
shot() { xwd -root -silent | convert xwd:- "$SHOTS/$1.png"; }

DESK="$(desktop_window)" || fail "no desktop window of $KIVO_DESKTOP"
# A point of the first screen away from icons and panels, and one where
# the desktop puts its first icons (top left).
read -r SX SY < <(echo 960 540)
read -r IX IY < <(echo 70 70)
# Each of these desktops paints its window in something other than black;
# Plasma takes its time under load.
wait_until '[ "$(screen_pixel $SX $SY)" != "#000000" ]' 60 || fail "the $KIVO_DESKTOP desktop window never painted"
sleep 2 # and its icons
shot before
DESKTOP_COLOUR="$(screen_pixel "$SX" "$SY")"

write_plain_settings '{}'
start_kivo
wait_until '[ "$(xdotool search --pid "$KIVO_PID" 2>/dev/null | while read -r w; do xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _DESKTOP && echo "$w"; done | grep -c .)" -ge 1 ]' 20 \
  || fail "kivo made no desktop window"
KIVO_WINDOWS=()
for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
  xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP && KIVO_WINDOWS+=("$w")
done

wait_until kivo_above 10 || fail "kivo's windows are not above the desktop's own"
wait_until '[ "$(screen_pixel $SX $SY)" != "$DESKTOP_COLOUR" ]' 15 || fail "kivo's wallpaper does not show over the desktop"
shot kivo

# The icons are hidden: the pointer over one finds Kivo's window, and a
# double-click there reaches nothing of the desktop's.
xdotool mousemove "$IX" "$IY"
sleep 0.3
under="$(xdotool getmouselocation --shell | sed -nE 's/^WINDOW=//p')"
# (Captured first: grep -q leaving early would fail the pipe.)
theirs="$(with_frames "$DESK")"
grep -qx "$under" <<<"$theirs" && fail "the pointer over the hidden icons finds the desktop's window"
found=""
for w in "${KIVO_WINDOWS[@]}"; do
  ours="$(with_frames "$w")"
  grep -qx "$under" <<<"$ours" && found=1
done
[ -n "$found" ] || fail "the pointer over the hidden icons finds window $under, not kivo's"
clients_before="$(xprop -root _NET_CLIENT_LIST)"
xdotool click --repeat 2 1
sleep 1
xdotool click 1
sleep 1
kivo_above || fail "a click on the desktop put the desktop's window above kivo"
[ "$(xprop -root _NET_CLIENT_LIST)" = "$clients_before" ] || fail "a double-click on a hidden icon opened a window"
[ "$(screen_pixel "$SX" "$SY")" != "$DESKTOP_COLOUR" ] || fail "kivo vanished after a click on the desktop"
shot after-clicks

# The desktop raises its own window (as it does when it restarts): Kivo
# comes back above it.
xdotool windowraise "$DESK"
wait_until kivo_above 5 || fail "kivo stayed under the raised desktop window"
wait_until '[ "$(screen_pixel $SX $SY)" != "$DESKTOP_COLOUR" ]' 5 || fail "kivo's wallpaper is hidden after the desktop raised its window"
shot after-raise

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
wait_until '[ "$(screen_pixel $SX $SY)" = "$DESKTOP_COLOUR" ]' 5 || fail "the desktop does not show as before once kivo quit"
shot after-quit
check_log_clean
echo "PASS: on $KIVO_DESKTOP kivo shows over the desktop's window, its hidden icons take no click; shots in $SHOTS"
