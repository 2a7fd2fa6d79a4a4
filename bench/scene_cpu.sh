#!/usr/bin/env bash
# CPU the whole program uses while a live scene plays on one screen (1920x1080
# unless KIVO_SCREEN_SIZE says otherwise), no widgets placed: starts the
# built program in a private home under a virtual desktop with the scene
# picked, lets it settle for 10 s, then reads utime+stime from /proc over
# 60 s and prints the share of one core: the whole program, each kind of
# thread (the main thread, Qt's scene-graph render thread, Mesa's llvmpipe
# threads, the rest) and the X server beside it, since showing a frame is
# part of its cost; the frames per second reached and each kind of
# thread's CPU per frame; then the resident memory, split by what holds it
# (anonymous memory, the OpenGL driver's libraries, shared memory with the
# X server, the rest), and the time from launch to the first frame.
#
# Usage: bench/scene_cpu.sh SCENE [path/to/kivo]   (default: build/src/kivo)
#   SCENE is a raw value ("aurora", "jellies", ...).
#   KIVO_SCENE_SETTLE / KIVO_SCENE_SECONDS change the 10 s / 60 s.
#   KIVO_RENDERER=gpu|cpu picks the compositor (llvmpipe serves the GPU path
#   on a machine without one).
#   KIVO_SCENE_SMAPS=FILE keeps the program's memory map (/proc/PID/smaps)
#   as it was at the end.
#   KIVO_SCENE_LOG=FILE keeps the program's log (a line per tick and frame).
#   KIVO_SCENE_PERF=FILE then records the scene-graph render thread for 20 s
#   more with perf (DWARF call graphs) into FILE and splits its time
#   (bench/render_thread_split.py) into Qt, Mesa and the presentation copy.
#   KIVO_SCENE_VIDEO=FILE plays FILE beside the scene, looped by mpv with
#   software decoding in an X server of its own of the same size, and
#   measures mpv and that server over the same seconds: the two figures
#   then share whatever load the machine carries. (bench/scene_vs_video.sh
#   makes the clip and runs every scene so.)
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  scene="${1:-}"
  [ -n "$scene" ] || { echo "usage: $0 SCENE [path/to/kivo]" >&2; exit 2; }
  bin="${2:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "scene_cpu: no program at $bin" >&2; exit 2; }
  KIVO_SCREENS=1 KIVO_SCENE="$scene" KIVO_RENDERER="${KIVO_RENDERER:-}" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"

settle="${KIVO_SCENE_SETTLE:-10}"
seconds="${KIVO_SCENE_SECONDS:-60}"

make_private_home
trap 'stop_kivo; rm -rf "$E2E_HOME"' EXIT
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
map=""
for kind in $kinds; do map+="\"$kind\":\"off\","; done
placements="$(printf '{%s}' "${map%,}" | base64 -w0)"
mkdir -p "$XDG_CONFIG_HOME/Zelt"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"},
  "zelt.background.mode": {"type": "string", "value": "live"},
  "zelt.wallpaper.adaptive": {"type": "bool", "value": false},
  "zelt.wallpaper.live": {"type": "string", "value": "$KIVO_SCENE"}}}
JSON

# The desktop's X server, as with-desktop names it: the newest X server on
# the machine may be another program's (a test's running beside), whose
# work would then be counted, or which may end before the measurement does.
server_pid="${KIVO_X_SERVER_PID:?with-desktop names its X server}"
video_pid=""
video_server_pid=""
if [ -n "${KIVO_SCENE_VIDEO:-}" ]; then
  [ -r "$KIVO_SCENE_VIDEO" ] || fail "no video at $KIVO_SCENE_VIDEO"
  command -v mpv >/dev/null || fail "mpv is missing (scripts/setup --benchmarks installs it)"
  screen_size="${KIVO_SCREEN_SIZE:-1920x1080}"
  video_display_file="$E2E_HOME/video.display"
  Xvfb -displayfd 3 -screen 0 "${screen_size}x24" -nolisten tcp >/dev/null 2>&1 3>"$video_display_file" &
  video_server_pid=$!
  for _ in $(seq 1 100); do [ -s "$video_display_file" ] && break; sleep 0.1; done
  [ -s "$video_display_file" ] || fail "the video's X server did not start"
  # A window the size of the screen and of the clip, without a window
  # manager: the x11 output converts the colours and copies each frame to
  # the server, as a player shows a video on a machine without a GPU.
  DISPLAY=":$(tr -d '[:space:]' <"$video_display_file")" mpv --no-config --vo=x11 --hwdec=no --no-audio \
    --loop-file=inf --geometry="${screen_size}+0+0" --no-border --no-osc --really-quiet "$KIVO_SCENE_VIDEO" &
  video_pid=$!
  trap 'stop_kivo; kill $video_pid $video_server_pid 2>/dev/null; rm -rf "$E2E_HOME"' EXIT
fi

# One log line per frame, stamped with the time since launch.
export QT_LOGGING_RULES="kivo.wallpaper.frames.debug=true"
export QT_MESSAGE_PATTERN="%{time process} %{category}: %{message}"
frames_so_far() { grep -c 'kivo.wallpaper.frames: frame' "$KIVO_LOG" 2>/dev/null; }
# The frame timer's firings: a tick whose scene moved no pixel draws no frame.
ticks_so_far() { grep -c 'kivo.wallpaper.frames: tick' "$KIVO_LOG" 2>/dev/null; }
start_kivo
sleep "$settle"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"

# Fields 14 and 15 of a /proc stat file, counted after the parenthesised name.
ticks_of() {
  sed -E 's/^.*\) //' "$1" 2>/dev/null | awk '{print $12 + $13}'
}
# Ticks per kind of thread: main, render (the scene-graph thread), llvmpipe,
# other.
# One pass over the threads' stat files, so the reading takes a moment,
# not the seconds a few programs per thread took on two loaded cores. The
# name is the one in parentheses (as in comm, at most 15 characters).
thread_ticks() {
  awk -v main="$KIVO_PID" '
    {
      name = $0; sub(/^[^(]*\(/, "", name); sub(/\) [^)]*$/, "", name)
      rest = $0; sub(/^.*\) /, "", rest); split(rest, f, " ")
      ticks = f[12] + f[13]
      if ($1 == main) m += ticks
      else if (name ~ /^QSGRenderThread/) r += ticks
      else if (name ~ /^llvmpipe-/) l += ticks
      else o += ticks
    }
    END { print m + 0, r + 0, l + 0, o + 0 }' /proc/"$KIVO_PID"/task/*/stat 2>/dev/null
}
hz="$(getconf CLK_TCK)"
# The main thread's own time in nanoseconds as well: its frames cost
# about a millisecond, finer than a tick.
main_ns() { awk '{print $1}' "/proc/$KIVO_PID/task/$KIVO_PID/schedstat" 2>/dev/null; }
read -r m0 r0 l0 o0 <<<"$(thread_ticks)"
mn0="$(main_ns)"
x0="$(ticks_of "/proc/$server_pid/stat")"
if [ -n "$video_pid" ]; then
  kill -0 "$video_pid" 2>/dev/null || fail "mpv exited during start-up"
  v0="$(ticks_of "/proc/$video_pid/stat")"
  vx0="$(ticks_of "/proc/$video_server_pid/stat")"
fi
start_ns="$(date +%s%N)"
# The frames are counted over their own seconds: dividing them by the
# whole window would count the reading of every figure at its end as time
# without frames.
f0="$(frames_so_far)"
t0="$(ticks_so_far)"
frames_start_ns="$(date +%s%N)"
lines0="$(wc -l <"$KIVO_LOG")"
sleep "$seconds"
frames_end_ns="$(date +%s%N)"
f1="$(frames_so_far)"
t1="$(ticks_so_far)"
lines1="$(wc -l <"$KIVO_LOG")"
read -r m1 r1 l1 o1 <<<"$(thread_ticks)"
mn1="$(main_ns)"
x1="$(ticks_of "/proc/$server_pid/stat")"
if [ -n "$video_pid" ]; then
  v1="$(ticks_of "/proc/$video_pid/stat")"
  vx1="$(ticks_of "/proc/$video_server_pid/stat")"
fi
end_ns="$(date +%s%N)"
# On the scene graph, each frame's own work on the GUI thread (bringing the
# scene forward, handing it over): the median of the frames in the window,
# which leaves out the odd frame a timer of the program's landed in.
frame_gui_ms="$(sed -n "$((lines0 + 1)),${lines1}p" "$KIVO_LOG" \
  | sed -nE 's/.*kivo.wallpaper.frames: presented after ([0-9.e+-]+) ms of the GUI thread.*/\1/p' | sort -g \
  | awk '{ v[NR] = $1 } END { if (NR) print v[int((NR + 1) / 2)]; else print 0 }')"
# The gaps between ticks: the median (the pacer's interval) and how many
# came more than half an interval late, which is where a rate falls short.
tick_gaps="$(sed -n "$((lines0 + 1)),${lines1}p" "$KIVO_LOG" | awk '/kivo.wallpaper.frames: tick/ { print $1 }' \
  | awk 'NR > 1 { printf "%.1f\n", 1000 * ($1 - last) } { last = $1 }' | sort -g \
  | awk '{ v[NR] = $1 } END {
      if (!NR) { print "0 0 0"; exit }
      m = v[int((NR + 1) / 2)]; late = 0
      for (i = 1; i <= NR; ++i) if (v[i] > 1.5 * m) ++late
      print m, late, v[NR] }')"
read -r gap_median gaps_late gap_longest <<<"$tick_gaps"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during the measurement"
rss_kb="$(awk '/^VmRSS/ {print $2}' "/proc/$KIVO_PID/status")"
# Resident kB by what the mapping is: anonymous (the heap, malloc's arenas,
# the driver's buffers), the OpenGL driver's libraries, memory shared with
# the X server, other files.
rss_split="$(awk '
  /^[0-9a-f]+-[0-9a-f]+ / { name = $6; for (i = 7; i <= NF; ++i) name = name " " $i; next }
  /^Rss:/ {
    kind = "files"
    if (name == "" || name ~ /^\[(heap|stack|anon)/) kind = "anonymous"
    else if (name ~ /libLLVM|_dri\.so|libgallium|swrast|libGL|libEGL|libglapi/) kind = "driver"
    else if (name ~ /SYSV|\/dev\/shm|memfd:/) kind = "shared"
    kb[kind] += $2
  }
  END { printf "%d %d %d %d", kb["anonymous"], kb["driver"], kb["shared"], kb["files"] }' "/proc/$KIVO_PID/smaps" 2>/dev/null)"
read -r anon_kb driver_kb shared_kb files_kb <<<"${rss_split:-0 0 0 0}"
[ -z "${KIVO_SCENE_SMAPS:-}" ] || cp "/proc/$KIVO_PID/smaps" "$KIVO_SCENE_SMAPS"
[ -z "${KIVO_SCENE_LOG:-}" ] || cp "$KIVO_LOG" "$KIVO_SCENE_LOG"
first_frame="$(grep -m1 'kivo.wallpaper.frames: frame' "$KIVO_LOG" | awk '{print $1}')"
renderer="$(grep -m1 -o 'the wallpaper is drawn on the [A-Za-z]*' "$KIVO_LOG" 2>/dev/null | awk '{print $NF}')"

awk -v s="$KIVO_SCENE" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v r="${renderer:-?}" \
  -v m="$((m1 - m0))" -v rt="$((r1 - r0))" -v l="$((l1 - l0))" -v o="$((o1 - o0))" -v x="$((x1 - x0))" \
  -v fg="${frame_gui_ms:-0}" -v rss="$rss_kb" -v anon="$anon_kb" -v driver="$driver_kb" -v shared="$shared_kb" -v files="$files_kb" -v frames="$((f1 - f0))" -v ticks="$((t1 - t0))" -v fns="$((frames_end_ns - frames_start_ns))" -v gm="$gap_median" -v gl="$gaps_late" -v gx="$gap_longest" -v first="${first_frame:-?}" 'BEGIN {
  wall = ns / 1e9
  printf "%s (%s): %.2f %% of one core over %.1f s\n", s, r, 100 * (m + rt + l + o) / hz / wall, wall
  printf "  main %.2f %%, render thread %.2f %%, llvmpipe %.2f %%, other threads %.2f %%\n", \
    100 * m / hz / wall, 100 * rt / hz / wall, 100 * l / hz / wall, 100 * o / hz / wall
  printf "  program without llvmpipe %.2f %%, X server %.2f %%, program and X server %.2f %%\n", \
    100 * (m + rt + o) / hz / wall, 100 * x / hz / wall, 100 * (m + rt + l + o + x) / hz / wall
  printf "  resident memory %.1f MB: anonymous %.1f, OpenGL driver %.1f, shared with X %.1f, other files %.1f\n", \
    rss / 1024, anon / 1024, driver / 1024, shared / 1024, files / 1024
  printf "  %.1f frames per second drawn, %.1f ticks per second\n", frames / (fns / 1e9), ticks / (fns / 1e9)
  if (ticks > 1)
    printf "  ticks %s ms apart (median), %d of them more than half of that late, the longest gap %s ms\n", \
      gm, gl, gx
  if (frames > 0) {
    perFrame = 1000 / hz / frames
    printf "  CPU ms per frame: main %.2f, render thread %.2f, program without llvmpipe %.2f, whole program %.2f\n", \
      m * perFrame, rt * perFrame, (m + rt + o) * perFrame, (m + rt + l + o) * perFrame
  }
  if (fg > 0)
    printf "  GUI thread per frame, from bringing the scene forward to handing it over: %.3f ms (median)\n", fg
  printf "  first frame %s s after launch\n", first
}'
if [ -n "$video_pid" ]; then
  kill -0 "$video_pid" 2>/dev/null || fail "mpv exited during the measurement"
  awk -v hz="$hz" -v ns="$((end_ns - start_ns))" -v v="$((v1 - v0))" -v vx="$((vx1 - vx0))" \
    -v k="$((m1 - m0 + r1 - r0 + l1 - l0 + o1 - o0))" -v x="$((x1 - x0))" 'BEGIN {
    wall = ns / 1e9
    own = 100 * v / hz / wall; server = 100 * vx / hz / wall
    kivo = 100 * (k + x) / hz / wall
    printf "  mpv beside it: %.2f + X server %.2f = %.2f %% of one core; the scene costs %.2fx that\n", \
      own, server, own + server, ((own + server) > 0 ? kivo / (own + server) : 0)
  }'
fi
# One line for scripts to read: the figures above, unrounded.
awk -v hz="$hz" -v ns="$((end_ns - start_ns))" -v s="$KIVO_SCENE" -v r="${renderer:-?}" -v frames="$((f1 - f0))" -v ticks="$((t1 - t0))" -v fns="$((frames_end_ns - frames_start_ns))" \
  -v mn="$((${mn1:-0} - ${mn0:-0}))" -v k="$((m1 - m0 + r1 - r0 + l1 - l0 + o1 - o0))" -v x="$((x1 - x0))" \
  -v v="${v1:-0}" -v v0="${v0:-0}" -v vx="${vx1:-0}" -v vx0="${vx0:-0}" -v fg="${frame_gui_ms:-0}" 'BEGIN {
  wall = ns / 1e9
  printf "result scene=%s renderer=%s own=%.3f server=%.3f video=%.3f video_server=%.3f fps=%.3f tps=%.3f main_ms=%.4f frame_gui_ms=%s\n", \
    s, r, 100 * k / hz / wall, 100 * x / hz / wall, 100 * (v - v0) / hz / wall, 100 * (vx - vx0) / hz / wall, \
    frames / (fns / 1e9), ticks / (fns / 1e9), (frames > 0 ? mn / 1e6 / frames : 0), fg
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

if [ -n "${KIVO_SCENE_PERF:-}" ]; then
  render_tid=""
  for task in /proc/"$KIVO_PID"/task/*; do
    [[ "$(cat "$task/comm" 2>/dev/null)" == QSGRenderThread* ]] && render_tid="${task##*/}"
  done
  if [ -n "$render_tid" ]; then
    perf record -q -t "$render_tid" --call-graph dwarf,32768 -F 499 -o "$KIVO_SCENE_PERF" -- sleep 20 2>/dev/null
    echo "perf: render thread $render_tid recorded into $KIVO_SCENE_PERF"
    python3 "$KIVO_SOURCE_DIR/bench/render_thread_split.py" "$KIVO_SCENE_PERF"
  else
    echo "perf: no scene-graph render thread (the processor's compositor runs)"
  fi
fi
