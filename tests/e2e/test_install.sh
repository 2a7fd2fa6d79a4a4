# An install puts exactly the program, its calendar reader, its desktop entry
# (registered as the kivo:// handler), its AppStream description and its
# icon under the prefix. The installed program starts at login and answers
# kivo:// links, also where PATH does not lead to it and on the desktop the
# test runs under (KIVO_DESKTOP: xfce opens links its own way); a copy run
# from the build folder writes no login item.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
every_widget_off
build_dir="$(dirname "$(dirname "$KIVO_BIN")")"
prefix="$E2E_HOME/prefix"

cmake --install "$build_dir" --prefix "$prefix" >"$E2E_HOME/install.log" 2>&1 \
  || fail "cmake --install failed: $(cat "$E2E_HOME/install.log")"
files="$(cd "$prefix" && find . -type f -o -type l | sort | tr '\n' ' ')"
expected="./bin/kivo ./libexec/kivo/kivo-ical-reader ./share/applications/kivo.desktop ./share/applications/mimeinfo.cache ./share/icons/hicolor/scalable/apps/kivo.svg ./share/metainfo/kivo.metainfo.xml "
[ "$files" = "$expected" ] || fail "the install holds [$files], expected [$expected]"
desktop-file-validate "$prefix/share/applications/kivo.desktop" || fail "the desktop entry does not validate"
grep -qx "Exec=$prefix/bin/kivo %u" "$prefix/share/applications/kivo.desktop" \
  || fail "the desktop entry does not start the installed program: $(grep Exec "$prefix/share/applications/kivo.desktop")"
grep -q 'x-scheme-handler/kivo=kivo.desktop' "$prefix/share/applications/mimeinfo.cache" \
  || fail "the install did not register the kivo:// handler"
appstream-util validate-relax "$prefix/share/metainfo/kivo.metainfo.xml" >"$E2E_HOME/appstream.log" 2>&1 \
  || fail "the AppStream description does not validate: $(cat "$E2E_HOME/appstream.log")"

autostart="$XDG_CONFIG_HOME/autostart/kivo.desktop"

# (1) From the build folder: runs, and leaves nothing that starts it at login.
start_kivo
wait_until "grep -q 'started' '$KIVO_LOG'" 20 || fail "the build folder's kivo did not start"
sleep 1
[ ! -e "$autostart" ] || fail "a copy run from the build folder wrote a login item: $(cat "$autostart")"
stop_kivo

# (2) The installed copy: its login item points at it. Its folder is not
# on PATH: the desktop entry names it in full.
export XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
[ "$KIVO_DESKTOP" = "xfce" ] && export XDG_CURRENT_DESKTOP=XFCE
KIVO_BIN="$prefix/bin/kivo" start_kivo
wait_until "grep -q 'started' '$KIVO_LOG'" 20 || fail "the installed kivo did not start"
wait_until "[ -e '$autostart' ]" 10 || fail "the installed kivo wrote no login item"
grep -qx "Exec=\"$prefix/bin/kivo\"" "$autostart" || fail "the login item points elsewhere: $(cat "$autostart")"

# (3) A kivo:// link opened as the desktop opens it reaches the running
# instance, which shows its settings window; no second program stays.
settings_shown() {
  local w width
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" --name '^Kivo$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && continue
    width="$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')"
    [ "${width:-0}" -ge 600 ] && return 0
  done
  return 1
}
settings_shown && fail "the settings window was open before the link"
[ "$(xdg-mime query default x-scheme-handler/kivo)" = "kivo.desktop" ] \
  || fail "kivo.desktop is not the kivo:// handler: $(xdg-mime query default x-scheme-handler/kivo)"
timeout 20 xdg-open "kivo://settings" || fail "xdg-open kivo://settings failed"
wait_until settings_shown 15 || fail "kivo://settings opened no settings window"
[ "$(pgrep -c -f "^$prefix/bin/kivo")" -eq 1 ] || fail "a second kivo stayed up: $(pgrep -a -f "^$prefix/bin/kivo")"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS on SIGTERM"
check_log_clean
echo "PASS: the install is complete and minimal, starts at login and answers kivo:// links"
