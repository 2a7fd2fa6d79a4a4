#!/usr/bin/env bash
# CPU the program uses at rest: a solid background (or, with
# KIVO_IDLE_SCENE set, the live background playing that scene; jellies is
# the program's own default), the widgets placed by default, onboarding
# done. Starts the built
# program in a private home under a virtual desktop of one screen, lets it
# settle for 10 s, then reads its utime+stime from /proc over 60 s, with
# those of its child processes that ended meanwhile (the calendar reader:
# real CPU for the user), and prints the share of one core and its resident
# memory (now and at peak).
# Where Conky is installed, a Conky showing a clock runs beside it over the
# same minute and its share is printed too, with the ratio. The program's
# wake-ups (context switches) per minute are printed by thread, the main
# thread apart from Qt's event reader and the worker pools.
#
# Usage: bench/idle_cpu.sh [path/to/kivo]   (default: build/src/kivo)
#   KIVO_IDLE_SETTLE / KIVO_IDLE_SECONDS change the 10 s / 60 s.
#   KIVO_IDLE_SCENE=<scene> (a raw value: tide, rain, ...) plays that live
#   scene, adaptive mode off, instead of the solid background.
#   KIVO_IDLE_PLAYER=1 places the now-playing widget and runs a stand-in
#   media player that plays throughout (tests/tool_fake_mpris_player).
#   KIVO_IDLE_PET="<kind> <style> <size>" (raw values: "dog line large")
#   turns the desktop pet on. It walks and rests at will; it falls asleep
#   about 135 s after the last input (KIVO_IDLE_SETTLE=150 measures it asleep).
#   KIVO_SCREEN_SIZE=2560x1440 another screen size; KIVO_IDLE_CPU=N pins
#   the program to core N.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  bin="${1:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "idle_cpu: no program at $bin" >&2; exit 2; }
  KIVO_SCREENS="${KIVO_SCREENS:-1}" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"

settle="${KIVO_IDLE_SETTLE:-10}"
seconds="${KIVO_IDLE_SECONDS:-60}"

make_private_home
trap 'stop_kivo; rm -rf "$E2E_HOME"' EXIT
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
mkdir -p "$XDG_CONFIG_HOME/Zelt"
background='"zelt.background.mode": {"type": "string", "value": "solid"}'
if [ -n "${KIVO_IDLE_SCENE:-}" ]; then
  background='"zelt.background.mode": {"type": "string", "value": "live"},
  "zelt.wallpaper.live": {"type": "string", "value": "'"$KIVO_IDLE_SCENE"'"},
  "zelt.wallpaper.adaptive": {"type": "bool", "value": false}'
fi
if [ -n "${KIVO_IDLE_PLAYER:-}" ]; then
  background+=',
  "zelt.widgets.placements": {"type": "data", "value": "'"$(printf '{"nowPlaying":"always"}' | base64 -w0)"'"}'
  "$(dirname "$KIVO_BIN")/../tests/tool_fake_mpris_player" idle "Quiet Harbour" "Ada Lovelace" >/dev/null 2>&1 &
  PLAYER_PID=$!
  trap 'stop_kivo; kill "$PLAYER_PID" 2>/dev/null; rm -rf "$E2E_HOME"' EXIT
fi
if [ -n "${KIVO_IDLE_PET:-}" ]; then
  read -r pet_kind pet_style pet_size <<<"$KIVO_IDLE_PET"
  background+=',
  "zelt.pet.enabled": {"type": "bool", "value": true},
  "zelt.pet.kind": {"type": "string", "value": "'"${pet_kind:-cat}"'"},
  "zelt.pet.style": {"type": "string", "value": "'"${pet_style:-natural}"'"},
  "zelt.pet.size": {"type": "string", "value": "'"${pet_size:-medium}"'"}'
fi
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  $background}}
JSON

if [ -n "${KIVO_IDLE_CPU:-}" ]; then
  KIVO_BIN_REAL="$KIVO_BIN"
  KIVO_BIN="$E2E_HOME/pinned-kivo"
  printf '#!/bin/sh\nexec taskset -c %s "%s" "$@"\n' "$KIVO_IDLE_CPU" "$KIVO_BIN_REAL" >"$KIVO_BIN"
  chmod +x "$KIVO_BIN"
fi
start_kivo
CONKY_PID=""
if command -v conky >/dev/null 2>&1; then
  # A clock to the second in its own window, as a desktop clock is set up.
  cat >"$E2E_HOME/conkyrc" <<'CONKY'
conky.config = {
  out_to_x = true, own_window = true, own_window_type = 'desktop', background = false,
  update_interval = 1.0, double_buffer = true, use_xft = true, font = 'DejaVu Sans:size=24',
  alignment = 'top_right', gap_x = 40, gap_y = 40,
};
conky.text = [[${time %H:%M:%S}]];
CONKY
  conky -c "$E2E_HOME/conkyrc" >"$E2E_HOME/conky.log" 2>&1 &
  CONKY_PID=$!
  trap 'stop_kivo; [ -n "$CONKY_PID" ] && kill "$CONKY_PID" 2>/dev/null; [ -n "${PLAYER_PID:-}" ] && kill "$PLAYER_PID" 2>/dev/null; rm -rf "$E2E_HOME"' EXIT
fi
sleep "$settle"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"
if [ -n "$CONKY_PID" ] && ! kill -0 "$CONKY_PID" 2>/dev/null; then
  echo "Conky did not run: $(tail -n 3 "$E2E_HOME/conky.log")"
  CONKY_PID=""
fi

# Fields 14 to 17 of /proc/PID/stat (the process's own user and system
# time, then those of its children that ended and were waited for), counted
# after the parenthesised name.
cpu_ticks() {
  sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{print $12 + $13 + $14 + $15}'
}
child_ticks() {
  sed -E 's/^.*\) //' "/proc/$1/stat" | awk '{print $14 + $15}'
}
# Each thread's name and its context switches so far, one a line.
switches() {
  for task in /proc/"$KIVO_PID"/task/*; do
    printf '%s\t%s\t%s\n' "$(basename "$task")" "$(tr ' ' '_' <"$task/comm")" \
      "$(awk '/ctxt_switches/ {n += $2} END {print n}' "$task/status")"
  done
}
hz="$(getconf CLK_TCK)"
start_ticks="$(cpu_ticks "$KIVO_PID")"
start_children="$(child_ticks "$KIVO_PID")"
[ -n "$CONKY_PID" ] && conky_start="$(cpu_ticks "$CONKY_PID")"
switches >"$E2E_HOME/switches.before"
start_ns="$(date +%s%N)"
sleep "$seconds"
end_ticks="$(cpu_ticks "$KIVO_PID")"
end_children="$(child_ticks "$KIVO_PID")"
[ -n "$CONKY_PID" ] && conky_end="$(cpu_ticks "$CONKY_PID")"
switches >"$E2E_HOME/switches.after"
end_ns="$(date +%s%N)"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during the measurement"

awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v mode="${KIVO_IDLE_SCENE:-solid}" -v pet="${KIVO_IDLE_PET:+, pet $KIVO_IDLE_PET}" -v children="$((end_children - start_children))" 'BEGIN {
  wall = ns / 1e9
  printf "idle CPU (%s%s): %.3f %% of one core (%d ticks at %d Hz over %.1f s, %d of them in child processes)\n", mode, pet, 100 * t / hz / wall, t, hz, wall, children
}'
if [ -n "$CONKY_PID" ]; then
  awk -v t="$((end_ticks - start_ticks))" -v c="$((conky_end - conky_start))" -v hz="$hz" -v ns="$((end_ns - start_ns))" 'BEGIN {
    wall = ns / 1e9
    ratio = (c > 0) ? sprintf("%.2fx", t / c) : "(Conky took no tick)"
    printf "Conky with a clock, same minute: %.3f %% of one core (%d ticks); Kivo / Conky: %s\n", 100 * c / hz / wall, c, ratio
  }'
else
  echo "Conky is not installed: no comparison"
fi
echo "wake-ups per minute by thread (context switches):"
awk -F'\t' -v ns="$((end_ns - start_ns))" 'NR == FNR { before[$1] = $3; next }
  { n = $3 - before[$1]; if (n > 0) sum[$2] += n }
  END { for (name in sum) printf "  %-20s %8.0f\n", name, sum[name] * 60e9 / ns }' \
  "$E2E_HOME/switches.before" "$E2E_HOME/switches.after" | sort -k2 -n -r
echo "screen: $(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | tr '\n' ' ')"
echo "resident memory: $(awk '/^VmRSS/ {print $2, $3}' "/proc/$KIVO_PID/status") (peak $(awk '/^VmHWM/ {print $2, $3}' "/proc/$KIVO_PID/status"))"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
