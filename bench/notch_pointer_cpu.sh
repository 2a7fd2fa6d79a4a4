#!/usr/bin/env bash
# What pointer motion costs the whole program while the notch panel runs
# (a widget placed in the notch) but stays closed: the program's CPU share
# at rest, then while the pointer moves at 1,000 events a second far from
# the notch, each over the same time; prints both and their difference.
#
# Usage: bench/notch_pointer_cpu.sh [path/to/kivo] [path/to/tool_pointer_flood]
#   (defaults: build/src/kivo, build/tests/tool_pointer_flood)
#   KIVO_BENCH_SECONDS changes the 20 s of each measurement.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  bin="${1:-$source_dir/build/src/kivo}"
  flood="${2:-$source_dir/build/tests/tool_pointer_flood}"
  [ -x "$bin" ] || { echo "notch_pointer_cpu: no program at $bin" >&2; exit 2; }
  [ -x "$flood" ] || { echo "notch_pointer_cpu: no motion tool at $flood" >&2; exit 2; }
  KIVO_SCREENS="${KIVO_SCREENS:-1}" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
    KIVO_FLOOD="$(cd "$(dirname "$flood")" && pwd)/$(basename "$flood")" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"
seconds="${KIVO_BENCH_SECONDS:-20}"

make_private_home
trap 'stop_kivo; rm -rf "$E2E_HOME"' EXIT
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
placements="$(printf '{"storage":"notch"}' | base64 -w0)"
mkdir -p "$XDG_CONFIG_HOME/Zelt"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON

xdotool mousemove 300 700
start_kivo
sleep 10
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"

cpu_ticks() { sed -E 's/^.*\) //' "/proc/$KIVO_PID/stat" | awk '{print $12 + $13}'; }
hz="$(getconf CLK_TCK)"
measure() {
  local t0 n0 t1 n1
  t0="$(cpu_ticks)"; n0="$(date +%s%N)"
  "$@" >/dev/null
  t1="$(cpu_ticks)"; n1="$(date +%s%N)"
  awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((n1 - n0))" 'BEGIN { printf "%.3f", 100 * t / hz / (ns / 1e9) }'
}
idle="$(measure sleep "$seconds")"
moving="$(measure "$KIVO_FLOOD" 1000 "$seconds")"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during the measurement"
echo "at rest:            $idle % of one core"
echo "1,000 motions/s:    $moving % of one core"
awk -v a="$idle" -v b="$moving" 'BEGIN { printf "motion adds:        %.3f %% of one core\n", b - a }'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
