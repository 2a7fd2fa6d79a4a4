# Wayland sessions whose compositor shows X11 programs' desktop windows as
# ordinary windows (weston and sway, headless with XWayland), and Wayland
# sessions without X11. Under sway Kivo runs and hands its wallpaper to
# sway's own background (the output's bg, drawn by swaybg), with no window
# of its own in sway's tree. Under weston, which has no background to feed,
# and without X11, Kivo says in its log that the session is not supported
# and leaves at once, instead of covering the user's work. Each also with
# DISPLAY alone (no WAYLAND_DISPLAY, no XDG_SESSION_TYPE): the X server
# tells it is XWayland. Under KWin's Wayland session, whose window manager
# for X11 programs knows desktop windows, Kivo runs and its wallpaper lies
# beneath every other window.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
KIVO_ALLOWED_WARNINGS="$KIVO_ALLOWED_WARNINGS|unsupported session"
unset DISPLAY
STARTED=""
trap '[ -n "$STARTED" ] && kill $STARTED 2>/dev/null' EXIT
tried=0

# Runs Kivo as the given user (the compositor's) with the session's
# variables and no platform chosen, and expects it to refuse the session.
# $1 the case's name, then env assignments.
expect_refusal() {
  local name="$1" user="$2" status
  shift 2
  : >"$KIVO_LOG"
  chmod 666 "$KIVO_LOG"
  (setpriv --reuid="$user" --regid="$user" --clear-groups \
     env -u QT_QPA_PLATFORM HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/.config" XDG_DATA_HOME="$RUN_HOME/.local/share" \
     XDG_CACHE_HOME="$RUN_HOME/.cache" XDG_STATE_HOME="$RUN_HOME/.local/state" KIVO_INSTANCE_NAME="kivo-wl-$$-$tried" \
     "$@" timeout 30 "$KIVO_BIN" >>"$KIVO_LOG" 2>&1)
  status=$?
  tried=$((tried + 1))
  [ "$status" -eq 1 ] || fail "$name: kivo exited with status $status, not 1 (refused)"
  grep -q "unsupported session" "$KIVO_LOG" || fail "$name: the log does not say the session is unsupported"
  grep -qE 'Kivo [0-9.]+ started' "$KIVO_LOG" && fail "$name: kivo started anyway"
  echo "$name: refused ($(grep -o 'unsupported session.*' "$KIVO_LOG" | head -1 | cut -c1-90)...)"
}

# Runs Kivo as the given user under sway (socket $3), onboarded with no
# widget, and expects it to run with its wallpaper handed to sway's
# background and no window of its own in sway's tree; SIGTERM puts sway's
# own background back. $1 the case's name, $2 the user, $3 sway's socket,
# then env assignments.
expect_feed() {
  local name="$1" user="$2" socket="$3" pid views
  shift 3
  : >"$KIVO_LOG"
  chmod 666 "$KIVO_LOG"
  (export HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/.config"; every_widget_off)
  chown -R "$user" "$RUN_HOME/.config"
  setpriv --reuid="$user" --regid="$user" --clear-groups \
    env -u QT_QPA_PLATFORM HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/.config" XDG_DATA_HOME="$RUN_HOME/.local/share" \
    XDG_CACHE_HOME="$RUN_HOME/.cache" XDG_STATE_HOME="$RUN_HOME/.local/state" KIVO_INSTANCE_NAME="kivo-wl-$$-$tried" \
    "$@" "$KIVO_BIN" >>"$KIVO_LOG" 2>&1 &
  pid=$!
  tried=$((tried + 1))
  wait_until "grep -q 'desktop: feed' '$KIVO_LOG'" 20 || fail "$name: kivo did not hand its wallpaper to sway"
  wait_until "pgrep -a swaybg | grep -q '$RUN_HOME/.local/share/Zelt/Desktop/'" 20 \
    || fail "$name: sway's background is not kivo's picture ($(pgrep -a swaybg))"
  # Every view in sway's tree that belongs to Kivo: there must be none.
  views() {
    setpriv --reuid="$user" --regid="$user" --clear-groups swaymsg -s "$socket" -t get_tree \
      | python3 -c 'import json,sys
def walk(n):
    yield n
    for c in n.get("nodes", []) + n.get("floating_nodes", []): yield from walk(c)
print(sum(1 for n in walk(json.load(sys.stdin)) if n.get("pid") == int(sys.argv[1])))' "$1"
  }
  views="$(views "$pid")"
  [ "$views" = "0" ] || fail "$name: kivo has $views windows in sway's tree"
  kill -TERM "$pid"
  wait_until "! kill -0 $pid" 5 || fail "$name: kivo did not quit on SIGTERM"
  wait "$pid"
  [ "$?" -eq 0 ] || fail "$name: kivo exited with a failure"
  wait_until "! pgrep -a swaybg | grep -q '$RUN_HOME/.local/share/Zelt/Desktop/'" 10 \
    || fail "$name: sway still shows kivo's picture after it quit"
  grep -q "unsupported session" "$KIVO_LOG" && fail "$name: kivo refused the session"
  echo "$name: runs; its picture is sway's background; no window of its own; sway's background back at quit"
}

# A home and runtime folder the user owns.
prepare_user() {
  RUN_HOME="$E2E_HOME/home-$1"
  RUNTIME="$E2E_HOME/runtime-$1"
  install -d -o "$1" -g "$1" -m 700 "$RUN_HOME" "$RUNTIME"
  chmod 755 "$E2E_HOME"
}

if command -v weston >/dev/null && command -v Xwayland >/dev/null; then
  user="$(id -u)"
  prepare_user "$user"
  XDG_RUNTIME_DIR="$RUNTIME" weston --backend=headless-backend.so --xwayland --socket=kivo-weston \
    --width=1920 --height=1080 >"$E2E_HOME/weston.log" 2>&1 &
  STARTED="$!"
  wait_until "grep -q 'xserver listening on display' '$E2E_HOME/weston.log'" 15 || fail "weston did not start: $(tail -5 "$E2E_HOME/weston.log")"
  xdisplay="$(grep -o 'listening on display :[0-9]*' "$E2E_HOME/weston.log" | tail -1 | sed 's/.*display //')"
  expect_refusal "weston with XWayland" "$user" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=kivo-weston DISPLAY="$xdisplay"
  expect_refusal "weston, DISPLAY alone" "$user" XDG_RUNTIME_DIR="$RUNTIME" DISPLAY="$xdisplay"
  expect_refusal "weston without X11" "$user" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY=kivo-weston
  kill $STARTED
  wait $STARTED 2>/dev/null
  STARTED=""
fi

if command -v sway >/dev/null && command -v Xwayland >/dev/null; then
  # Sway refuses to run as root.
  user=65534
  prepare_user "$user"
  cat >"$RUN_HOME/config" <<CONF
xwayland force
exec env > $RUN_HOME/session.env
CONF
  chown "$user" "$RUN_HOME/config"
  setpriv --reuid="$user" --regid="$user" --clear-groups env -i PATH="$PATH" HOME="$RUN_HOME" XDG_RUNTIME_DIR="$RUNTIME" \
    WLR_BACKENDS=headless WLR_LIBINPUT_NO_DEVICES=1 WLR_RENDERER=pixman sway -c "$RUN_HOME/config" >"$E2E_HOME/sway.log" 2>&1 &
  STARTED="$!"
  wait_until "grep -q '^DISPLAY=' '$RUN_HOME/session.env' 2>/dev/null" 15 || fail "sway did not start: $(tail -5 "$E2E_HOME/sway.log")"
  sleep 1 # XWayland comes up
  wayland="$(sed -n 's/^WAYLAND_DISPLAY=//p' "$RUN_HOME/session.env")"
  xdisplay="$(sed -n 's/^DISPLAY=//p' "$RUN_HOME/session.env")"
  socket="$(ls "$RUNTIME"/sway-ipc.*.sock 2>/dev/null | head -1)"
  [ -n "$socket" ] || fail "sway left no IPC socket in $RUNTIME"
  expect_feed "sway with XWayland" "$user" "$socket" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY="$wayland" DISPLAY="$xdisplay"
  expect_feed "sway, DISPLAY alone" "$user" "$socket" XDG_RUNTIME_DIR="$RUNTIME" DISPLAY="$xdisplay"
  expect_refusal "sway without X11" "$user" XDG_RUNTIME_DIR="$RUNTIME" WAYLAND_DISPLAY="$wayland"
  kill $STARTED
  wait $STARTED 2>/dev/null
  STARTED=""
fi

if command -v kwin_wayland >/dev/null && command -v Xwayland >/dev/null; then
  user="$(id -u)"
  prepare_user "$user"
  kwin="$(command -v kwin_wayland)"
  # Installed with file capabilities, which a container may not grant: a
  # copy runs without them.
  if ! "$kwin" --version >/dev/null 2>&1; then
    cp "$kwin" "$E2E_HOME/kwin_wayland"
    kwin="$E2E_HOME/kwin_wayland"
  fi
  printf '#!/bin/sh\nenv >"%s/session.env"\nexec sleep 120\n' "$RUN_HOME" >"$RUN_HOME/session.sh"
  chmod +x "$RUN_HOME/session.sh"
  HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/.config" XDG_RUNTIME_DIR="$RUNTIME" QT_QPA_PLATFORM=offscreen \
    "$kwin" --virtual --xwayland --socket kivo-kwin --width 1920 --height 1080 \
    --exit-with-session "$RUN_HOME/session.sh" >"$E2E_HOME/kwin.log" 2>&1 &
  STARTED="$!"
  wait_until "grep -q '^DISPLAY=' '$RUN_HOME/session.env' 2>/dev/null" 20 || fail "kwin_wayland did not start: $(tail -5 "$E2E_HOME/kwin.log")"
  xdisplay="$(sed -n 's/^DISPLAY=//p' "$RUN_HOME/session.env")"
  xauthority="$(sed -n 's/^XAUTHORITY=//p' "$RUN_HOME/session.env")"
  : >"$KIVO_LOG"
  env -u QT_QPA_PLATFORM HOME="$RUN_HOME" XDG_CONFIG_HOME="$RUN_HOME/.config" XDG_DATA_HOME="$RUN_HOME/.local/share" \
    XDG_CACHE_HOME="$RUN_HOME/.cache" XDG_STATE_HOME="$RUN_HOME/.local/state" XDG_RUNTIME_DIR="$RUNTIME" \
    KIVO_INSTANCE_NAME="kivo-wl-$$-kwin" WAYLAND_DISPLAY=kivo-kwin DISPLAY="$xdisplay" XAUTHORITY="$xauthority" \
    "$KIVO_BIN" >"$KIVO_LOG" 2>&1 &
  KIVO_PID=$!
  wait_until "grep -qE 'Kivo [0-9.]+ started' '$KIVO_LOG'" 30 || fail "kwin_wayland: kivo did not start"
  stacking() { DISPLAY="$xdisplay" XAUTHORITY="$xauthority" xprop -root _NET_CLIENT_LIST_STACKING | sed -E 's/^[^#]*#//; s/,/ /g'; }
  # The wallpaper is the lowest window, under the welcome window.
  bottom_is_desktop() {
    local first
    first="$(stacking | awk '{print $1}')"
    [ "$(stacking | wc -w)" -ge 2 ] && DISPLAY="$xdisplay" XAUTHORITY="$xauthority" xprop -id "$first" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DESKTOP
  }
  wait_until bottom_is_desktop 20 || fail "kwin_wayland: kivo's wallpaper is not the lowest window ($(stacking))"
  stop_kivo
  [ "$KIVO_STATUS" -eq 0 ] || fail "kwin_wayland: kivo exited with status $KIVO_STATUS"
  grep -q "unsupported session" "$KIVO_LOG" && fail "kwin_wayland: kivo refused the session"
  check_log_clean
  echo "kwin_wayland with XWayland: runs, the wallpaper lies beneath the other windows"
  kill $STARTED
  wait $STARTED 2>/dev/null
  STARTED=""
  tried=$((tried + 1))
fi

[ "$tried" -gt 0 ] || fail "no Wayland compositor (weston, sway, kwin_wayland with Xwayland) is installed"
echo "PASS: kivo never shows its wallpaper as an ordinary window in a Wayland session"
