# A focus session started from the tray menu turns the live wallpaper to the
# calm scene while it runs (the adaptive wallpaper and the calm-scene setting
# on, as they are by default), also after the program is started again
# while the session runs.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS"
# The dunes, warm in every light, so the cool calm scene tells apart.
E2E_BACKGROUND=live every_widget_off '
  "zelt.wallpaper.adaptive": {"type": "bool", "value": true},
  "zelt.wallpaper.live": {"type": "string", "value": "dunes"},'
start_kivo

first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
IFS='x+' read -r fw fh fx fy <<<"$first"
# The upper right of the first screen: sky in every scene, clear of the panel.
region="$((fw * 2 / 5))x$((fh * 2 / 5))+$((fx + fw / 2))+$((fy + fh / 20))"
shot() { import -window root -crop "$region" +repage "$1" 2>/dev/null; }
mean_rgb() { convert "$1" -resize 1x1\! -format '%[fx:r] %[fx:g] %[fx:b]' info:; }
looks() {
  # $1: shot name; $2: an awk condition on r, g, b.
  shot "$SHOTS/$1.png" || return 1
  mean_rgb "$SHOTS/$1.png" | awk "{ r = \$1; g = \$2; b = \$3; exit !($2) }"
}

wait_until "looks dunes 'r > b + 0.08'" 30 || fail "the dunes never showed (mean $(mean_rgb "$SHOTS/dunes.png"))"

# The enabled entries before the wellbeing ones: the wallpaper list, the
# timer submenu and the sticky note; then "Focus" and its first length.
open_tray_menu
xdotool key Down Down Down Down Right
sleep 0.3
xdotool key Return
wait_until "grep -q 'live wallpaper: ripple (you.re focusing)' '$KIVO_LOG'" 10 \
  || fail "starting a focus session did not choose the calm scene"
wait_until "looks calm 'b > r + 0.03'" 20 || fail "the calm scene did not show (mean $(mean_rgb "$SHOTS/calm.png"))"
echo "dunes: $(mean_rgb "$SHOTS/dunes.png"); calm: $(mean_rgb "$SHOTS/calm.png")"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS on SIGTERM"
check_log_clean

# The session runs on after a relaunch, and so does the calm scene.
start_kivo
wait_until "grep -q 'live wallpaper: ripple (you.re focusing)' '$KIVO_LOG'" 20 \
  || fail "the focus session restored after a relaunch did not choose the calm scene"
wait_until "looks relaunched 'b > r + 0.03'" 20 \
  || fail "the calm scene did not show after a relaunch (mean $(mean_rgb "$SHOTS/relaunched.png"))"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS on SIGTERM after the relaunch"
check_log_clean
echo "PASS: a focus session shows the calm scene, also after a relaunch"
