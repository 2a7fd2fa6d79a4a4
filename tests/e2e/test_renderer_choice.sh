# The compositor of the live wallpaper is chosen at start and said once in
# the log: on this desktop's software OpenGL (llvmpipe) the processor's own;
# under an X server without GLX the processor's too (Qt then reaches OpenGL
# through EGL, or finds none at all); forced onto the GPU path the scene
# plays there (its frames keep coming while the screen is seen).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

tool="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}/tool_wallpaper_window"
[ -x "$tool" ] || fail "no wallpaper tool at $tool"

# How many times the log names the compositor, and that it names $1.
said_once() {
  local lines
  lines="$(grep -c 'the wallpaper is drawn on the' "$KIVO_LOG")"
  [ "$lines" -eq 1 ] || fail "the compositor was named $lines times: $(cat "$KIVO_LOG")"
  grep -q "$1" "$KIVO_LOG" || fail "the log does not say '$1': $(cat "$KIVO_LOG")"
}

# The choice is made beside the start-up and may be said after it.
choice_said() { grep -q 'the wallpaper is drawn on the' "$KIVO_LOG"; }

# (a) Software OpenGL: the processor's compositor, and why.
make_private_home
start_kivo
wait_until "grep -q started \"\$KIVO_LOG\"" 20 || fail "kivo did not start"
wait_until choice_said 20 || fail "the compositor was never named: $(cat "$KIVO_LOG")"
if glxinfo -B 2>/dev/null | grep -q 'renderer string: llvmpipe'; then
  said_once 'drawn on the processor: OpenGL runs on the processor (llvmpipe'
fi
# OpenGL was asked in a copy of the program: neither the software
# rasteriser nor its threads stay in this one.
mapped="$(grep -o -E '[^/]*(libLLVM|swrast|_dri)[^/]*\.so[^ ]*$' "/proc/$KIVO_PID/maps" | sort -u | tr '\n' ' ')"
[ -z "$mapped" ] || fail "the processor path maps the OpenGL driver: $mapped"
grep -q llvmpipe /proc/"$KIVO_PID"/task/*/comm 2>/dev/null && fail "the processor path runs llvmpipe threads"
stop_kivo
check_log_clean

# (b) No GLX at all: a server of its own without the extension.
nogl_display_file="$E2E_HOME/nogl.display"
Xvfb -displayfd 3 -extension GLX -screen 0 1280x800x24 -nolisten tcp 3>"$nogl_display_file" 2>/dev/null &
nogl_pid=$!
trap 'kill "$nogl_pid" 2>/dev/null; stop_kivo' EXIT
wait_until "[ -s \"$nogl_display_file\" ]" 10 || fail "the X server without GLX did not start"
make_private_home
DISPLAY=":$(cat "$nogl_display_file")" start_kivo
wait_until "grep -q started \"\$KIVO_LOG\"" 20 || fail "kivo did not start without GLX"
wait_until choice_said 20 || fail "the compositor was never named without GLX: $(cat "$KIVO_LOG")"
said_once 'drawn on the processor: \(no OpenGL context could be made\|OpenGL runs on the processor\)'
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS without GLX"
kill "$nogl_pid" 2>/dev/null

# (c) Forced onto the GPU path, a scene's frames keep coming.
out="$E2E_HOME/wallpaper.out"
KIVO_LOG="$E2E_HOME/wallpaper.err"
KIVO_RENDERER=gpu QT_QPA_PLATFORM=xcb "$tool" tide >"$out" 2>"$KIVO_LOG" &
tool_pid=$!
trap 'kill "$tool_pid" 2>/dev/null' EXIT
frames() { grep "^frames 0 " "$out" | tail -1 | awk '{print $3}'; }
wait_until "[ -n \"\$(frames)\" ] && [ \"\$(frames)\" -gt 5 ]" 20 || fail "no frames on the GPU path"
before="$(frames)"
sleep 2
after="$(frames)"
# Software OpenGL on a busy machine draws few frames a second; the test is
# that they keep coming, not how fast.
[ $((after - before)) -ge 4 ] || fail "the GPU path painted $((after - before)) frames in 2 s"
kill "$tool_pid"
echo "PASS: the compositor is chosen, said once, and the GPU path plays"
