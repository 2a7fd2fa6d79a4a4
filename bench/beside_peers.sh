#!/usr/bin/env bash
# What Kivo costs while nothing changes, measured beside the programs people
# compare it with, in one run so the machine's load weighs on both alike:
#   idle      Kivo at rest (solid background, the widgets placed by default,
#             onboarding done) beside Conky showing a clock to the second:
#             share of a core, wake-ups a minute, resident memory;
#   pet       the desktop pet (cat, natural, medium) awake while the user
#             is active, beside oneko chasing a moving pointer; then both
#             asleep (the user away, the pointer still). Each with the CPU
#             its X server spends drawing it;
#   start     time from launch to Kivo's first pixels on screen;
#   memory    resident and proportional memory at rest, with a live
#             wallpaper, and with every feature on.
# Kivo runs in the virtual desktop of scripts/with-desktop (one 1920x1080
# screen); each peer runs in an X server of its own beside it, so the two X
# servers' CPU tells what each program makes its server do. Programs and X
# servers are pinned to the same cores (0 and 1 unless KIVO_PEERS_CORES says
# otherwise). After a settle, three windows are measured and the medians
# printed, with the ratio Kivo / peer.
#
# Usage: bench/beside_peers.sh [path/to/kivo]   (default: build/src/kivo)
#   KIVO_PEERS_ROWS      the groups to run (default "idle pet start memory")
#   KIVO_PEERS_SETTLE    seconds before the first idle window (45)
#   KIVO_PEERS_WINDOW    seconds a window lasts (60)
#   KIVO_PEERS_WINDOWS   windows a measure takes (3)
#   KIVO_PEERS_CORES     cores for the programs and X servers (0,1)
# The peers install with `scripts/setup --benchmarks` (Conky and oneko).
# Wake-ups are voluntary context switches: a thread that went to sleep and
# was woken, which preemption by a loaded machine does not add to.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  bin="${1:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "beside_peers: no program at $bin" >&2; exit 2; }
  bin_dir="$(cd "$(dirname "$bin")" && pwd)"
  tool="${KIVO_FIRST_PIXELS:-$source_dir/build/tests/tool_first_pixels}"
  missing=""
  command -v conky >/dev/null 2>&1 || missing+=" conky"
  command -v oneko >/dev/null 2>&1 || [ -x /usr/games/oneko ] || missing+=" oneko"
  if [ -n "$missing" ]; then
    echo "beside_peers: missing the peers:$missing; installing them (scripts/setup --benchmarks)" >&2
    "$source_dir/scripts/setup" --benchmarks || exit 2
  fi
  KIVO_SCREENS=1 KIVO_SCREEN_SIZE=1920x1080 KIVO_BIN="$bin_dir/$(basename "$bin")" KIVO_FIRST_PIXELS="$tool" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"
export PATH="$PATH:/usr/games"

rows="${KIVO_PEERS_ROWS:-idle pet start memory}"
settle="${KIVO_PEERS_SETTLE:-45}"
window="${KIVO_PEERS_WINDOW:-60}"
windows="${KIVO_PEERS_WINDOWS:-3}"
cores="${KIVO_PEERS_CORES:-0,1}"
hz="$(getconf CLK_TCK)"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
KIVO_X_PID="${KIVO_X_SERVER_PID:?with-desktop names its X server}"

PEER_PID=""
PEER_X_PID=""
MOVER_PID=""
cleanup() {
  # The start group launches Kivo through its own tool: no Kivo to stop.
  [ -n "${KIVO_PID:-}" ] && stop_kivo
  [ -n "$MOVER_PID" ] && kill "$MOVER_PID" 2>/dev/null
  [ -n "$PEER_PID" ] && kill "$PEER_PID" 2>/dev/null
  [ -n "$PEER_X_PID" ] && kill "$PEER_X_PID" 2>/dev/null
  [ -n "${E2E_HOME:-}" ] && rm -rf "$E2E_HOME"
  [ -n "${PEER_WORK:-}" ] && rm -rf "$PEER_WORK"
}
trap cleanup EXIT

# --- measuring ------------------------------------------------------------

# utime + stime of a process and of its children that ended (the calendar
# reader counts: the user pays for it), in clock ticks.
ticks() {
  sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{print $12 + $13 + $14 + $15}'
}
# Voluntary context switches of every thread, one "tid name count" a line.
thread_wakeups() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(tr ' ' '_' 2>/dev/null <"$task/comm")" \
      "$(awk '/^voluntary_ctxt_switches/ {print $2}' "$task/status" 2>/dev/null)"
  done
}
wakeups() { thread_wakeups "$1" | awk '{n += $3} END {print n + 0}'; }
# Resident and proportional memory in MB, and the thread count.
memory_of() {
  awk '/^Rss:/ {rss = $2} /^Pss:/ {pss = $2} END {printf "%.0f %.0f", rss / 1024, pss / 1024}' "/proc/$1/smaps_rollup"
  printf ' %s\n' "$(ls "/proc/$1/task" | wc -l)"
}
median() { sort -g | awk '{v[NR] = $1} END {if (NR == 0) print "nan"; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2fx", a / b; else print "-"}'; }

# One window over the given processes: prints, per process, its share of a
# core (%) and its wake-ups a minute, "cpu wakeups" a line, in order. The
# Kivo process's threads' wake-ups go to $E2E_HOME/threads.<n>.
measure_window() {
  local n="$1"
  shift
  local pid start_ns end_ns
  declare -A t0 w0
  for pid in "$@"; do
    t0[$pid]="$(ticks "$pid")"
    w0[$pid]="$(wakeups "$pid")"
  done
  thread_wakeups "$KIVO_PID" >"$E2E_HOME/threads.before"
  start_ns="$(date +%s%N)"
  sleep "$window"
  end_ns="$(date +%s%N)"
  thread_wakeups "$KIVO_PID" >"$E2E_HOME/threads.after"
  for pid in "$@"; do
    kill -0 "$pid" 2>/dev/null || fail "process $pid ended during the measurement"
    awk -v t="$(($(ticks "$pid") - t0[$pid]))" -v w="$(($(wakeups "$pid") - w0[$pid]))" -v hz="$hz" \
      -v ns="$((end_ns - start_ns))" 'BEGIN {s = ns / 1e9; printf "%.3f %.0f\n", 100 * t / hz / s, w * 60 / s}'
  done
  # Threads come and go (pool threads): a thread counts what it did while
  # it lived within the window, and a name sums its threads.
  awk -v ns="$((end_ns - start_ns))" 'NR == FNR {before[$1] = $3; next}
    {n = $3 - ($1 in before ? before[$1] : 0); if (n > 0) sum[$2] += n}
    END {for (k in sum) printf "%s %.0f\n", k, sum[k] * 60e9 / ns}' \
    "$E2E_HOME/threads.before" "$E2E_HOME/threads.after" >"$E2E_HOME/threads.$n"
}

# Runs $windows windows over Kivo, its X server, the peer and the peer's X
# server; sets K_CPU K_WAKE KX_CPU P_CPU P_WAKE PX_CPU to the medians and
# prints the Kivo threads' median wake-ups a minute under the label $1.
measure() {
  local label="$1" i
  : >"$E2E_HOME/samples"
  for i in $(seq 1 "$windows"); do
    measure_window "$i" "$KIVO_PID" "$KIVO_X_PID" "$PEER_PID" "$PEER_X_PID" | paste -sd' ' >>"$E2E_HOME/samples"
  done
  K_CPU="$(awk '{print $1}' "$E2E_HOME/samples" | median)"
  # Kivo's wake-ups are summed over its threads, counting those that ended
  # within the window too (its pool's threads come and go).
  K_WAKE="$(for i in $(seq 1 "$windows"); do awk '{n += $2} END {print n + 0}' "$E2E_HOME/threads.$i"; done | median)"
  KX_CPU="$(awk '{print $3}' "$E2E_HOME/samples" | median)"
  P_CPU="$(awk '{print $5}' "$E2E_HOME/samples" | median)"
  P_WAKE="$(awk '{print $6}' "$E2E_HOME/samples" | median)"
  PX_CPU="$(awk '{print $7}' "$E2E_HOME/samples" | median)"
  echo "  $label: Kivo's wake-ups a minute by thread (medians of $windows windows):"
  cat "$E2E_HOME"/threads.[0-9]* | awk '{print $1}' | sort -u | while read -r name; do
    printf '    %-18s %s\n' "$name" "$(cat "$E2E_HOME"/threads.[0-9]* | awk -v n="$name" '$1 == n {print $2}' | median)"
  done | sort -k2 -g -r
}

# --- the programs ---------------------------------------------------------

# A settings file of an onboarded user; $1 gives the background and further
# entries (a solid background unless given).
SOLID='"zelt.background.mode": {"type": "string", "value": "solid"}'
write_settings() {
  local entries="${1:-$SOLID}"
  make_private_home
  mkdir -p "$XDG_CONFIG_HOME/Zelt"
  cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  $(storage_alert_shown_today)
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  $entries}}
JSON
  python3 -m json.tool "$XDG_CONFIG_HOME/Zelt/defaults.json" >/dev/null || fail "the benchmark wrote bad settings"
}
PET_SETTINGS="$SOLID,"'
  "zelt.pet.enabled": {"type": "bool", "value": true},
  "zelt.pet.kind": {"type": "string", "value": "cat"},
  "zelt.pet.style": {"type": "string", "value": "natural"},
  "zelt.pet.size": {"type": "string", "value": "medium"}'

launch_kivo() {
  QT_QPA_PLATFORM=xcb taskset -c "$cores" "$KIVO_BIN" >"$KIVO_LOG" 2>&1 &
  KIVO_PID=$!
  wait_until 'grep -q "Kivo .* started" "$KIVO_LOG"' 20 || fail "kivo did not start"
}
end_kivo() {
  stop_kivo
  rm -rf "$E2E_HOME"
}

# The peers' own X server, without a window manager: Conky and oneko need none.
PEER_WORK="$(mktemp -d "${TMPDIR:-/tmp}/kivo-peers.XXXXXX")"
taskset -c "$cores" Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$PEER_WORK/xvfb.out" 2>&1 \
  3>"$PEER_WORK/display" &
PEER_X_PID=$!
for _ in $(seq 1 100); do [ -s "$PEER_WORK/display" ] && break; sleep 0.1; done
PEER_DISPLAY=":$(tr -d '[:space:]' <"$PEER_WORK/display")"
wait_until 'DISPLAY="$PEER_DISPLAY" xdpyinfo' 10 || fail "the peers' X server did not start"
taskset -a -p -c "$cores" "$KIVO_X_PID" >/dev/null
export DISPLAY

start_peer() {
  DISPLAY="$PEER_DISPLAY" taskset -c "$cores" "$@" >"$PEER_WORK/peer.log" 2>&1 &
  PEER_PID=$!
  sleep 1
  kill -0 "$PEER_PID" 2>/dev/null || fail "$1 did not run: $(tail -n 3 "$PEER_WORK/peer.log")"
}
end_peer() {
  kill "$PEER_PID" 2>/dev/null
  wait "$PEER_PID" 2>/dev/null
  PEER_PID=""
}

echo "Kivo $(git -C "$KIVO_SOURCE_DIR" describe --always --dirty 2>/dev/null) beside its peers; cores $cores; load $(cut -d' ' -f1-3 /proc/loadavg)"
table=()
row() { table+=("$(printf '| %s | %s | %s | %s | %s |' "$@")"); }

# --- idle -----------------------------------------------------------------
if [[ " $rows " == *" idle "* ]]; then
  cat >"$PEER_WORK/conkyrc" <<'CONKY'
conky.config = {
  out_to_x = true, own_window = true, own_window_type = 'desktop', background = false,
  update_interval = 1.0, double_buffer = true, use_xft = true, font = 'DejaVu Sans:size=24',
  alignment = 'top_right', gap_x = 40, gap_y = 40,
};
conky.text = [[${time %H:%M:%S}]];
CONKY
  write_settings
  launch_kivo
  start_peer conky -c "$PEER_WORK/conkyrc"
  sleep "$settle"
  measure idle
  read -r k_rss k_pss k_threads < <(memory_of "$KIVO_PID")
  read -r c_rss c_pss c_threads < <(memory_of "$PEER_PID")
  row "idle: solid background, default widgets, clock" "$K_CPU %" "Conky $P_CPU %" "$(ratio "$K_CPU" "$P_CPU")" "<= 1.0x"
  row "wake-ups a minute, idle" "$K_WAKE" "Conky $P_WAKE" "$(ratio "$K_WAKE" "$P_WAKE")" "<= 1.0x"
  row "resident memory, idle, processor path" "$k_rss MB (PSS $k_pss MB, $k_threads threads)" \
    "Conky $c_rss MB" "$(ratio "$k_rss" "$c_rss")" "<= 90 MB"
  end_peer
  end_kivo
fi

# --- pet ------------------------------------------------------------------
if [[ " $rows " == *" pet "* ]]; then
  write_settings "$PET_SETTINGS"
  launch_kivo
  start_peer oneko
  # The pointer of the peers' screen wanders, so oneko keeps chasing it;
  # Kivo's user touches the pointer now and then, so the pet stays awake.
  (
    while :; do
      DISPLAY="$PEER_DISPLAY" xdotool mousemove $((200 + RANDOM % 1500)) $((200 + RANDOM % 700))
      for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
        DISPLAY="$PEER_DISPLAY" xdotool mousemove_relative -- 6 3
        sleep 0.2
      done
      xdotool mousemove_relative -- 1 0
    done
  ) &
  MOVER_PID=$!
  sleep 20
  measure "pet awake"
  row "pet awake (cat, natural, medium), user active" "$K_CPU % (+ X $KX_CPU %); $K_WAKE wake-ups" \
    "oneko chasing $P_CPU % (+ X $PX_CPU %); $P_WAKE wake-ups" \
    "$(ratio "$K_CPU" "$P_CPU") ($(ratio "$(echo "$K_CPU $KX_CPU" | awk '{print $1 + $2}')" \
      "$(echo "$P_CPU $PX_CPU" | awk '{print $1 + $2}')") with X)" "<= 2x with X"
  kill "$MOVER_PID" 2>/dev/null
  wait "$MOVER_PID" 2>/dev/null
  MOVER_PID=""
  # Asleep: the user counts as away after 90 s without input, and the pet
  # naps 45 s later.
  sleep 150
  measure "pet asleep"
  row "pet asleep" "$K_CPU % (+ X $KX_CPU %); $K_WAKE wake-ups" "oneko asleep $P_CPU % (+ X $PX_CPU %)" \
    "$(ratio "$K_CPU" "$P_CPU") ($(ratio "$(echo "$K_CPU $KX_CPU" | awk '{print $1 + $2}')" \
      "$(echo "$P_CPU $PX_CPU" | awk '{print $1 + $2}')") with X)" "<= 2x"
  end_peer
  end_kivo
fi

# --- start ----------------------------------------------------------------
if [[ " $rows " == *" start "* ]]; then
  [ -x "$KIVO_FIRST_PIXELS" ] || fail "no $KIVO_FIRST_PIXELS: build tool_first_pixels"
  : >"$PEER_WORK/starts"
  for i in $(seq 1 "$windows"); do
    write_settings
    # Where the wallpaper shows, away from the widgets and the panel.
    QT_QPA_PLATFORM=xcb taskset -c "$cores" "$KIVO_FIRST_PIXELS" 960 300 "$KIVO_BIN" >>"$PEER_WORK/starts" \
      2>"$KIVO_LOG" || fail "no first pixels within 20 s"
    rm -rf "$E2E_HOME"
  done
  starts="$(paste -sd' ' "$PEER_WORK/starts")"
  row "first pixels after launch (onboarded, solid)" "$(median <"$PEER_WORK/starts") ms ($starts)" "-" "-" "<= 300 ms"
fi

# --- memory ---------------------------------------------------------------
if [[ " $rows " == *" memory "* ]]; then
  read_widget_kinds
  every="$(echo "$kinds" | awk 'BEGIN {printf "{"} {printf "%s\"%s\":\"always\"", (NR > 1 ? "," : ""), $1} END {printf "}"}')"
  for setup in "idle" "live" "everything"; do
    case "$setup" in
      idle) write_settings ;;
      live) write_settings '"zelt.background.mode": {"type": "string", "value": "live"},
  "zelt.wallpaper.live": {"type": "string", "value": "jellies"},
  "zelt.wallpaper.adaptive": {"type": "bool", "value": false}' ;;
      everything) write_settings "$PET_SETTINGS,
  \"zelt.widgets.placements\": {\"type\": \"data\", \"value\": \"$(printf '%s' "$every" | base64 -w0)\"}" ;;
    esac
    launch_kivo
    sleep 30
    read -r rss pss threads < <(memory_of "$KIVO_PID")
    row "memory, $setup" "$rss MB (PSS $pss MB, $threads threads)" "-" "-" "$([ "$setup" = idle ] && echo '<= 90 MB' || echo report)"
    end_kivo
  done
fi

echo
echo "| measure | Kivo | peer | ratio | goal |"
echo "|---|---|---|---|---|"
printf '%s\n' "${table[@]}"
echo "load at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
