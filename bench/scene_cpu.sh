#!/usr/bin/env bash
# CPU the whole program uses while a live scene plays on one 1920x1080
# screen, no widgets placed: starts the built program in a private home
# under a virtual desktop with the scene picked, lets it settle for 10 s,
# then reads its utime+stime from /proc over 60 s and prints the share of
# one core.
#
# Usage: bench/scene_cpu.sh SCENE [path/to/kivo]   (default: build/src/kivo)
#   SCENE is a raw value ("aurora", "jellies", ...).
#   KIVO_SCENE_SETTLE / KIVO_SCENE_SECONDS change the 10 s / 60 s.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  scene="${1:-}"
  [ -n "$scene" ] || { echo "usage: $0 SCENE [path/to/kivo]" >&2; exit 2; }
  bin="${2:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "scene_cpu: no program at $bin" >&2; exit 2; }
  KIVO_SCREENS=1 KIVO_SCENE="$scene" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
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

awk -v s="$KIVO_SCENE" -v t="$((end_ticks - start_ticks))" -v hz="$hz" -v ns="$((end_ns - start_ns))" 'BEGIN {
  wall = ns / 1e9
  printf "%s: %.2f %% of one core (%d ticks at %d Hz over %.1f s)\n", s, 100 * t / hz / wall, t, hz, wall
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
