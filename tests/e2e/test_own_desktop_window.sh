# On a desktop whose own program draws the icons over its wallpaper
# (xfdesktop, pcmanfm-qt --desktop, plasmashell; scripts/with-desktop starts
# it through KIVO_DESKTOP): Kivo's desktop reaches the screen through the
# desktop's own wallpaper setting, so the icons, their clicks and the
# desktop's menu stay the desktop's. The reactions to a double-click on an
# icon and to a right-click are measured first without Kivo, then expected
# the same with it. The background shows Kivo's picture (its clock read
# back from the screen); no window of Kivo claims the desktop; after Kivo
# quits the user's own wallpaper is back. Where the desktop can hide its
# icons, hiding them puts Kivo's live wallpaper above the desktop's window,
# and the desktop's menu still answers a right-click. Screenshots of each
# step are kept in $SHOTS.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

[ -n "${KIVO_DESKTOP:-}" ] || fail "run with KIVO_DESKTOP (xfce, lxqt or kde) set"
for tool in xdotool xwd convert compare xwininfo wmctrl tesseract; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}/$KIVO_DESKTOP"
mkdir -p "$SHOTS"
# Files on the desktop, so there are icons of the desktop's own.
touch "$KIVO_DESKTOP_HOME/Desktop/notes.txt" "$KIVO_DESKTOP_HOME/Desktop/plan.txt" "$KIVO_DESKTOP_HOME/Desktop/todo.txt"

clients() { xprop -root _NET_CLIENT_LIST | sed -E 's/^[^#]*#//; s/,/ /g' | tr ' ' '\n' | grep . | sort; }
# The desktop's own window (of the desktop type, not ours).
desktop_window() {
  local w
  for w in $(clients); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP || continue
    kivo_window "$w" && continue
    printf '%d\n' "$w"
    return 0
  done
  return 1
}
kivo_window() {
  [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null \
    && xdotool search --pid "$KIVO_PID" 2>/dev/null | grep -qx "$(printf '%d' "$1")"
}
shot() { xwd -root -silent | convert xwd:- "$SHOTS/$1.png"; }
# A part of the screen ($2, WxH+X+Y) as $SHOTS/$1.png.
crop() { xwd -root -silent | convert xwd:- -crop "$2" +repage "$SHOTS/$1.png" 2>/dev/null; }
# Whether two crops differ in more than a few pixels.
differ() {
  local changed
  changed="$(compare -metric AE -fuzz 6% "$SHOTS/$1.png" "$SHOTS/$2.png" null: 2>&1 | sed -E 's/[^0-9].*//')"
  [ "${changed:-0}" -gt 40 ]
}

DESK="$(desktop_window)" || fail "no desktop window of $KIVO_DESKTOP"
read -r SX SY < <(echo 960 540) # away from icons and panels
read -r IX IY < <(echo 70 60) # where the desktop puts its first icon (top left)
ICON_AREA="140x120+0+0"
MENU_AREA="300x300+$SX+$SY" # a context menu opens below and right of the pointer
wait_until '[ "$(screen_pixel $SX $SY)" != "#000000" ]' 60 || fail "the $KIVO_DESKTOP desktop window never painted"
# The icons come after the wallpaper: their names are read back.
icons_shown() { read_screen_text icons "200x700+0+0" && grep -qiE 'notes|plan|todo' "$SHOTS/icons.txt"; }
wait_until icons_shown 30 || fail "the $KIVO_DESKTOP desktop shows no icons for the files on it"

# A double-click on the first icon: what the desktop does is measured as
# the windows it opens and how the icon looks afterwards. Windows it opened
# are closed again and the icon deselected (a click on the empty desktop).
REACTION=""
double_click_icon() {
  local before after name="$1"
  before="$(clients)"
  crop "$name-icon-before" "$ICON_AREA"
  xdotool mousemove "$IX" "$IY" click --repeat 2 --delay 120 1
  wait_until "[ \"\$(clients)\" != \"$before\" ]" 3 || true
  after="$(clients)"
  crop "$name-icon-after" "$ICON_AREA"
  shot "$name-double-click"
  REACTION="windows:$(comm -13 <(echo "$before") <(echo "$after") | grep -c .)"
  for w in $(comm -13 <(echo "$before") <(echo "$after")); do wmctrl -ic "$w" 2>/dev/null; done
  wait_until "[ \"\$(clients)\" = \"$before\" ]" 5 || true
  xdotool mousemove "$SX" "$SY" click 1
}
# A right-click on the empty desktop opens the desktop's menu; Escape closes it.
menu_opens() {
  local name="$1"
  xdotool mousemove "$SX" "$SY"
  crop "$name-menu-before" "$MENU_AREA"
  xdotool click 3
  wait_until "crop $name-menu-after '$MENU_AREA' && differ $name-menu-before $name-menu-after" 5 || return 1
  shot "$name-menu"
  xdotool key Escape
  wait_until "crop $name-menu-closed '$MENU_AREA' && ! differ $name-menu-before $name-menu-closed" 5 || true
}
# No window of Kivo is of the desktop type while the desktop's program
# draws the desktop: nemo-desktop and caja stop drawing for one.
never_claims_the_desktop() {
  local w
  for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_DESKTOP \
      && fail "kivo's window $w claims the desktop (desktop type)"
  done
  return 0
}
# Kivo's windows as the X server and the window manager see them, for a
# failure's message.
kivo_windows() {
  local w
  for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
    echo "window $w: $(xwininfo -id "$w" | grep -E 'Map State|geometry' | tr -s ' ' | tr '\n' ' ')"
    echo "  $(xprop -id "$w" _NET_WM_WINDOW_TYPE _NET_WM_STATE WM_STATE _NET_WM_DESKTOP 2>/dev/null | tr -s ' \t' ' ' | tr '\n' ' ')"
  done
  echo "stacking: $(xprop -root _NET_CLIENT_LIST_STACKING _NET_CURRENT_DESKTOP _NET_SHOWING_DESKTOP | tr '\n' ' ')"
}
users_wallpaper() {
  case "$KIVO_DESKTOP" in
    xfce) xfconf-query -c xfce4-desktop -l -v | grep -E '/last-image ' | sort ;;
    *) screen_pixel "$SX" "$SY" ;;
  esac
}

# --- Without Kivo: what the desktop does of its own.
shot before
DESKTOP_COLOUR="$(screen_pixel "$SX" "$SY")"
USERS_WALLPAPER="$(users_wallpaper)"
double_click_icon alone
EXPECTED_REACTION="$REACTION"
differ alone-icon-before alone-icon-after && EXPECTED_SELECTED=1 || EXPECTED_SELECTED=0
[ "$EXPECTED_REACTION" != "windows:0" ] || [ "$EXPECTED_SELECTED" = 1 ] \
  || fail "the $KIVO_DESKTOP desktop shows no reaction to a double-click on its first icon, even without kivo"
menu_opens alone || fail "the $KIVO_DESKTOP desktop shows no menu on a right-click, even without kivo"
echo "without kivo: a double-click opens $EXPECTED_REACTION (icon changed: $EXPECTED_SELECTED); the menu opens"

# --- With Kivo: the desktop shows Kivo's picture, and stays the desktop's.
only_on_desktop clock
start_kivo
wait_until 'grep -q "desktop: feed" "$KIVO_LOG"' 20 || fail "kivo did not choose the desktop's own wallpaper setting"
wait_until '[ "$(screen_pixel $SX $SY)" != "$DESKTOP_COLOUR" ]' 20 || fail "the desktop does not show kivo's picture"
never_claims_the_desktop
first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
clock_shown() { read_corner clock "$first" && clock_reads_now clock; }
wait_until clock_shown 90 || {
  cat "$SHOTS/clock.txt" >&2
  fail "the desktop's background does not show kivo's clock at the time (shot in $SHOTS/clock.png)"
}
shot kivo-still
[ "$(desktop_window)" = "$DESK" ] || fail "the desktop's own window changed while kivo started"

double_click_icon kivo
[ "$REACTION" = "$EXPECTED_REACTION" ] \
  || fail "a double-click on the icon opens $REACTION with kivo, $EXPECTED_REACTION without"
if [ "$EXPECTED_SELECTED" = 1 ]; then
  differ kivo-icon-before kivo-icon-after || fail "the icon does not react to a double-click with kivo running"
fi
menu_opens kivo || fail "the desktop's menu does not open on a right-click with kivo running"
never_claims_the_desktop

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
wait_until '[ "$(users_wallpaper)" = "$USERS_WALLPAPER" ]' 5 || fail "the user's own wallpaper is not back after kivo quit"
wait_until '[ "$(screen_pixel $SX $SY)" = "$DESKTOP_COLOUR" ]' 5 || fail "the desktop does not look as before once kivo quit"
shot after-quit
check_log_clean

# --- Icons hidden, where the desktop can hide them: the live wallpaper
# lies above the desktop's window, whose menu still answers.
if [ "$KIVO_DESKTOP" = "xfce" ]; then
  only_on_desktop clock
  add_setting zelt.desktop.hideIcons bool true
  start_kivo
  wait_until 'grep -q "desktop: live" "$KIVO_LOG"' 20 || fail "kivo's wallpaper does not go live with the icons hidden"
  wait_until '[ "$(xfconf-query -c xfce4-desktop -p /desktop-icons/style)" = 0 ]' 10 || fail "the icons were not hidden"
  wait_until '[ "$(screen_pixel $SX $SY)" != "$DESKTOP_COLOUR" ]' 20 \
    || fail "kivo's live wallpaper does not show: $(kivo_windows)"
  never_claims_the_desktop
  shot hidden-live
  menu_opens hidden || fail "the desktop's menu does not open over kivo's live wallpaper"
  xdotool windowraise "$DESK"
  wait_until '[ "$(screen_pixel $SX $SY)" != "$DESKTOP_COLOUR" ]' 5 || fail "the desktop raising its window hides kivo's wallpaper"
  stop_kivo
  [ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
  [ "$(users_wallpaper)" = "$USERS_WALLPAPER" ] || fail "the user's wallpaper setting changed in the live mode"
  check_log_clean
fi
echo "PASS: on $KIVO_DESKTOP the icons, their double-click and the desktop's menu stay the desktop's; shots in $SHOTS"
