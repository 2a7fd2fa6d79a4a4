#!/usr/bin/env bash
# What the clock costs the whole program: its CPU share over whole minutes
# with only the clock placed, against the same desktop with every widget off
# (solid background, onboarding done), both measured from /proc in a private
# home under a virtual desktop. The difference is the clock's redraw at the
# turn of each minute, its rolling digits included.
#
# Usage: bench/clock_cpu.sh [path/to/kivo]   (default: build/src/kivo)
#   KIVO_CLOCK_MINUTES changes the 3 minutes measured per run.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  bin="${1:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "clock_cpu: no program at $bin" >&2; exit 2; }
  KIVO_SCREENS="${KIVO_SCREENS:-1}" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"
minutes="${KIVO_CLOCK_MINUTES:-3}"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
hz="$(getconf CLK_TCK)"

cpu_ticks() {
  sed -E 's/^.*\) //' "/proc/$KIVO_PID/stat" | awk '{print $12 + $13}'
}

# $1: the clock's placement ("always" or "off"); every other widget is off.
# Prints the share of one core over whole minutes, starting at a minute's turn.
measure() {
  local map="" placements
  make_private_home
  for kind in $kinds; do
    [ "$kind" = clock ] && continue
    map+="\"$kind\":\"off\","
  done
  placements="$(printf '{%s"clock":"%s"}' "$map" "$1" | base64 -w0)"
  mkdir -p "$XDG_CONFIG_HOME/Zelt"
  cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
  start_kivo
  sleep 10
  # Start just after a minute turns, so every run spans the same turns.
  sleep "$((61 - $(date +%-S)))"
  local t0 n0 t1 n1
  t0="$(cpu_ticks)"; n0="$(date +%s%N)"
  sleep "$((minutes * 60))"
  t1="$(cpu_ticks)"; n1="$(date +%s%N)"
  stop_kivo
  rm -rf "$E2E_HOME"
  awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((n1 - n0))" 'BEGIN { printf "%.4f", 100 * t / hz / (ns / 1e9) }'
}

off="$(measure off)"
on="$(measure always)"
awk -v on="$on" -v off="$off" -v m="$minutes" 'BEGIN {
  printf "whole program, %d min each: clock placed %.3f %%, nothing placed %.3f %%; the clock costs %.3f %% of one core\n", m, on, off, on - off
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
