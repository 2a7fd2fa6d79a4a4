#!/usr/bin/env bash
# CPU and memory of the whole program while an imported wallpaper is the
# background of one 1920x1080 screen (KIVO_SCREEN_SIZE for another), no
# widgets placed:
#   svg    - an animated SVG of the size the AI prompt asks for (a few large
#            groups moving by CSS keyframes and SMIL, about 150 shapes;
#            tests/fixtures/wallpapers/aurora-lake.svg), animation on;
#   still  - the same SVG with animation off (its still picture);
#   image  - a 4000x2500 photo-sized PNG;
#   solid  - the solid background, for comparison.
# Starts the built program in a private home under a virtual desktop, lets
# it settle for 10 s, then reads utime+stime from /proc over 60 s and prints
# the share of one core, the X server's share beside it, and the resident
# memory.
#
# Usage: bench/custom_wallpaper_cpu.sh svg|still|image|solid [path/to/kivo]
#   KIVO_CUSTOM_SETTLE / KIVO_CUSTOM_SECONDS change the 10 s / 60 s.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"

if [ "${1:-}" != "--inside" ]; then
  kind="${1:-}"
  case "$kind" in svg|still|image|solid) ;; *) echo "usage: $0 svg|still|image|solid [path/to/kivo]" >&2; exit 2 ;; esac
  bin="${2:-$source_dir/build/src/kivo}"
  [ -x "$bin" ] || { echo "custom_wallpaper_cpu: no program at $bin" >&2; exit 2; }
  KIVO_SCREENS=1 KIVO_CUSTOM_KIND="$kind" KIVO_BIN="$(cd "$(dirname "$bin")" && pwd)/$(basename "$bin")" \
    KIVO_SOURCE_DIR="$source_dir" exec "$source_dir/scripts/with-desktop" bash "${BASH_SOURCE[0]}" --inside
fi

source "$source_dir/tests/e2e/lib.sh"

settle="${KIVO_CUSTOM_SETTLE:-10}"
seconds="${KIVO_CUSTOM_SECONDS:-60}"

make_private_home
trap 'stop_kivo; rm -rf "$E2E_HOME"' EXIT
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
read_widget_kinds
map=""
for kind in $kinds; do map+="\"$kind\":\"off\","; done
placements="$(printf '{%s}' "${map%,}" | base64 -w0)"

# The library as an import leaves it.
folder="$XDG_DATA_HOME/Zelt/Wallpapers"
mkdir -p "$folder" "$XDG_CONFIG_HOME/Zelt"
id="0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"
mode="custom"
case "$KIVO_CUSTOM_KIND" in
  svg|still)
    cp "$KIVO_SOURCE_DIR/tests/fixtures/wallpapers/aurora-lake.svg" "$folder/$id.svg"
    animated=false
    [ "$KIVO_CUSTOM_KIND" = svg ] && animated=true
    printf '[{"id":"%s","name":"Aurora Lake","fileName":"%s.svg","kind":"svg","added":800000000,"animated":%s}]' \
      "$id" "$id" "$animated" >"$folder/library.json" ;;
  image)
    convert -size 4000x2500 gradient:'#203a8f-#f0a050' "$folder/$id.png"
    printf '[{"id":"%s","name":"Photo","fileName":"%s.png","kind":"image","added":800000000}]' "$id" "$id" \
      >"$folder/library.json" ;;
  solid)
    mode="solid" ;;
esac
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"},
  "zelt.wallpaper.custom": {"type": "string", "value": "$id"},
  "zelt.background.mode": {"type": "string", "value": "$mode"}}}
JSON

start_kivo
sleep "$settle"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during start-up"

ticks_of() {
  sed -E 's/^.*\) //' "$1" 2>/dev/null | awk '{print $12 + $13}'
}
# The desktop's X server, as with-desktop names it: the newest X server on
# the machine may be another program's (a test's running beside), whose
# work would then be counted, or which may end before the measurement does.
server_pid="${KIVO_X_SERVER_PID:?with-desktop names its X server}"
hz="$(getconf CLK_TCK)"
p0="$(ticks_of "/proc/$KIVO_PID/stat")"
x0="$(ticks_of "/proc/$server_pid/stat")"
start_ns="$(date +%s%N)"
sleep "$seconds"
p1="$(ticks_of "/proc/$KIVO_PID/stat")"
x1="$(ticks_of "/proc/$server_pid/stat")"
end_ns="$(date +%s%N)"
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo exited during the measurement"
rss_kb="$(awk '/^VmRSS/ {print $2}' "/proc/$KIVO_PID/status")"
peak_kb="$(awk '/^VmHWM/ {print $2}' "/proc/$KIVO_PID/status")"
awk -v k="$KIVO_CUSTOM_KIND" -v hz="$hz" -v ns="$((end_ns - start_ns))" -v p="$((p1 - p0))" -v x="$((x1 - x0))" \
  -v rss="$rss_kb" -v peak="$peak_kb" 'BEGIN {
  wall = ns / 1e9
  printf "%s: program %.2f %% of one core over %.1f s, X server %.2f %%\n", k, 100 * p / hz / wall, wall, 100 * x / hz / wall
  printf "  resident memory %.1f MB (peak %.1f MB)\n", rss / 1024, peak / 1024
}'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
