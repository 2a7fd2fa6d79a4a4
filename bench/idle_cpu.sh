#!/usr/bin/env bash
# CPU the program uses at rest: a solid background (or, with
# KIVO_IDLE_SCENE set, the live background playing that scene; jellies is
# the program's own default), the widgets placed by default, onboarding
# done. Starts the built
# program in a private home under a virtual desktop of one screen, lets it
# settle for 10 s, then reads its utime+stime from /proc over 60 s and
# prints the share of one core and its resident memory (now and at peak).
#
# Usage: bench/idle_cpu.sh [path/to/kivo]   (default: build/src/kivo)
#   KIVO_IDLE_SETTLE / KIVO_IDLE_SECONDS change the 10 s / 60 s.
#   KIVO_IDLE_SCENE=<scene> (a raw value: tide, rain, ...) plays that live
#   scene, adaptive mode off, instead of the solid background.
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
sleep "$settle"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"

# Fields 14 and 15 of /proc/PID/stat, counted after the parenthesised name.
cpu_ticks() {
  sed -E 's/^.*\) //' "/proc/$KIVO_PID/stat" | awk '{print $12 + $13}'
}
hz="$(getconf CLK_TCK)"
start_ticks="$(cpu_ticks)"
start_ns="$(date +%s%N)"
sleep "$seconds"
end_ticks="$(cpu_ticks)"
end_ns="$(date +%s%N)"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during the measurement"

awk -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v mode="${KIVO_IDLE_SCENE:-solid}" 'BEGIN {
  wall = ns / 1e9
  printf "idle CPU (%s): %.3f %% of one core (%d ticks at %d Hz over %.1f s)\n", mode, 100 * t / hz / wall, t, hz, wall
}'
echo "screen: $(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | tr '\n' ' ')"
echo "resident memory: $(awk '/^VmRSS/ {print $2, $3}' "/proc/$KIVO_PID/status") (peak $(awk '/^VmHWM/ {print $2, $3}' "/proc/$KIVO_PID/status"))"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
