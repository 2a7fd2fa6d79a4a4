# A live wallpaper on each screen runs while it can be seen; covering a
# screen with a fullscreen window pauses that screen's wallpaper (no frames
# while covered) and uncovering it resumes.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

make_private_home
tool="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}/tool_wallpaper_window"
[ -x "$tool" ] || fail "no wallpaper tool at $tool"
KIVO_LOG="$E2E_HOME/wallpaper.err"
out="$E2E_HOME/wallpaper.out"
QT_QPA_PLATFORM=xcb "$tool" tide >"$out" 2>"$KIVO_LOG" &
tool_pid=$!
cover_pid=""
cleanup() {
  [ -n "$cover_pid" ] && kill "$cover_pid" 2>/dev/null
  kill "$tool_pid" 2>/dev/null
}
trap cleanup EXIT

frames() { grep "^frames $1 " "$out" | tail -1 | awk '{print $3}'; }
state_count() { grep -c "^screen $1 $2\$" "$out"; }
# Frames painted on screen $1 over $2 seconds. The visible checks wait two
# seconds: software OpenGL on a loaded machine may draw under 5 a second.
frames_during() {
  local before after
  before="$(frames "$1")"
  sleep "$2"
  after="$(frames "$1")"
  echo $(( after - before ))
}

wait_until "grep -q '^screen 0 running' '$out'" 15 || fail "screen 0's wallpaper never started"
wait_until "[ -n \"\$(frames 0)\" ] && [ \"\$(frames 0)\" -gt 5 ]" 10 || fail "no frames on screen 0"
[ "$(frames_during 0 2)" -gt 5 ] || fail "screen 0 paints too few frames while visible"
screens=$(grep -c '^screen [0-9]* running' "$out")

# Cover screen 0 (a fullscreen terminal placed on it).
xterm -fullscreen -geometry 80x24+20+20 -e sleep 600 &
cover_pid=$!
if ! wait_until "grep -q '^screen 0 paused' '$out'" 10; then
  # A window manager that ignores the start-up request: ask it now.
  win="$(xdotool search --sync --pid "$cover_pid" 2>/dev/null | head -1)"
  [ -n "$win" ] && wmctrl -i -r "$win" -b add,fullscreen
  wait_until "grep -q '^screen 0 paused' '$out'" 10 || fail "covering screen 0 did not pause its wallpaper"
fi
sleep 0.3
[ "$(frames_during 0 1.5)" -eq 0 ] || fail "screen 0 painted frames while covered"
if [ "$screens" -ge 2 ]; then
  [ "$(frames_during 1 2)" -gt 5 ] || fail "screen 1 stopped although nothing covers it"
fi

# Uncover: the wallpaper resumes.
kill "$cover_pid" 2>/dev/null
wait "$cover_pid" 2>/dev/null
cover_pid=""
wait_until "[ \$(state_count 0 running) -ge 2 ]" 10 || fail "uncovering screen 0 did not resume its wallpaper"
[ "$(frames_during 0 2)" -gt 5 ] || fail "screen 0 paints too few frames after uncovering"

kill -0 "$tool_pid" 2>/dev/null || fail "the wallpaper tool died"
check_log_clean
echo "PASS: covering a screen pauses its wallpaper, uncovering resumes it"
