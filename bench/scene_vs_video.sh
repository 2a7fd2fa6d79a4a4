#!/usr/bin/env bash
# What each live scene costs set beside a video of the same size: every
# scene on each compositor and screen size runs in bench/scene_cpu.sh with
# mpv looping a generated H.264 clip (software decoding, the x11 output) in
# an X server of its own over the same seconds, so load on the machine
# weighs on both alike. Prints, per scene, path and size:
#   - the processor's compositor: Kivo's CPU (the program and its X server)
#     against mpv's (the player and its X server), their ratio, the
#     frames per second the scene drew and the ticks per second its frame
#     timer fired at (a tick where nothing moved a pixel draws nothing);
#   - the scene graph: the GUI thread's CPU per frame (the part that must
#     not grow with the screen: the median frame's, from bringing the scene
#     forward to handing it to the render thread), and the ratio of the
#     larger screen's to the smaller's. Beside it the main thread's whole
#     CPU divided by the frames, which on a software rasteriser (a few
#     frames a second) also spreads the program's steady work (sampling,
#     timers) over them.
#
# Usage: bench/scene_vs_video.sh [SCENE ...] (default: all fourteen)
#   KIVO_BENCH_PATHS   compositors, default "cpu gpu" (gpu is forced, on
#                      llvmpipe where there is no hardware driver)
#   KIVO_BENCH_SIZES   screens, default "1920x1080 2560x1440"
#   KIVO_BENCH_CORES   cores everything runs on, default 0,1 (empty: any)
#   KIVO_BENCH_LOG     folder for each run's full report (default a
#                      temporary one, removed at the end)
#   KIVO_SCENE_SETTLE / KIVO_SCENE_SECONDS as in bench/scene_cpu.sh.
# mpv and ffmpeg come from the benchmark packages (scripts/setup --benchmarks).
# The clips are kept in build/bench-clips and made again only when missing.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source_dir="$(cd "$here/.." && pwd)"
bin="${KIVO_BIN:-$source_dir/build/src/kivo}"
[ -x "$bin" ] || { echo "scene_vs_video: no program at $bin" >&2; exit 2; }

scenes=("$@")
[ ${#scenes[@]} -gt 0 ] \
  || scenes=(aurora lumen tide dunes nightfall fireflies snowfall ripple orbit bloom breathe jellies mist rain)
paths="${KIVO_BENCH_PATHS:-cpu gpu}"
sizes="${KIVO_BENCH_SIZES:-1920x1080 2560x1440}"
cores="${KIVO_BENCH_CORES-0,1}"

if ! command -v mpv >/dev/null || ! command -v ffmpeg >/dev/null; then
  "$source_dir/scripts/setup" --bench || exit 2
fi

clips="$source_dir/build/bench-clips"
mkdir -p "$clips"
# A clip as a camera or a site delivers one: 30 frames a second at the
# bitrate streaming services ask for at that size (8 Mbit/s at 1080p, 16 at
# 1440p), with moving detail and a little grain all over, so the encoder
# spends the whole rate and the decoder has a real stream to work through.
clip_of() {
  local size="$1" file="$clips/clip-$1.mp4" rate=8M
  [ "${size#*x}" -gt 1080 ] && rate=16M
  if [ ! -s "$file" ]; then
    ffmpeg -v error -y -f lavfi -i "testsrc2=size=$size:rate=30,noise=alls=10:allf=t" -t 20 \
      -c:v libx264 -preset medium -b:v "$rate" -maxrate "$rate" -bufsize "$rate" -pix_fmt yuv420p "$file.part.mp4" \
      && mv "$file.part.mp4" "$file" || { echo "scene_vs_video: ffmpeg could not make $file" >&2; return 1; }
  fi
  echo "$file"
}

logs="${KIVO_BENCH_LOG:-}"
if [ -z "$logs" ]; then
  logs="$(mktemp -d "${TMPDIR:-/tmp}/kivo-scene-video.XXXXXX")"
  trap 'rm -rf "$logs"' EXIT
fi
mkdir -p "$logs"

pin=()
[ -z "$cores" ] || pin=(taskset -c "$cores")

results="$logs/results"
: >"$results"
for path in $paths; do
  for size in $sizes; do
    clip="$(clip_of "$size")" || exit 1
    for scene in "${scenes[@]}"; do
      log="$logs/$path-$size-$scene.txt"
      KIVO_RENDERER="$path" KIVO_SCREEN_SIZE="$size" KIVO_SCENE_VIDEO="$clip" \
        "${pin[@]}" "$here/scene_cpu.sh" "$scene" "$bin" >"$log" 2>&1
      line="$(grep -m1 '^result ' "$log")"
      if [ -z "$line" ]; then
        echo "scene_vs_video: $scene ($path, $size) gave no figures; see $log" >&2
        continue
      fi
      echo "path=$path size=$size ${line#result }" | tee -a "$results"
    done
  done
done

echo
echo "load average at the end: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 - "$results" <<'PY'
import sys

rows = []
for line in open(sys.argv[1]):
    fields = dict(item.split("=", 1) for item in line.split())
    rows.append(fields)

def number(row, key):
    return float(row.get(key, "0") or 0)

cpu = [r for r in rows if r["path"] == "cpu"]
if cpu:
    print("\nProcessor's compositor: CPU as % of one core, Kivo (own + X) against mpv (own + X), same run")
    print("| scene | screen | Kivo own + X | mpv own + X | ratio | fps drawn | ticks a second |")
    print("|---|---|---|---|---|---|---|")
    for r in cpu:
        kivo = number(r, "own") + number(r, "server")
        video = number(r, "video") + number(r, "video_server")
        ratio = kivo / video if video > 0 else float("nan")
        print(f"| {r['scene']} | {r['size']} | {number(r, 'own'):.1f} + {number(r, 'server'):.1f} = {kivo:.1f} | "
              f"{number(r, 'video'):.1f} + {number(r, 'video_server'):.1f} = {video:.1f} | {ratio:.2f}x | "
              f"{number(r, 'fps'):.1f} | {number(r, 'tps'):.1f} |")

gpu = [r for r in rows if r["path"] == "gpu"]
if gpu:
    sizes = sorted({r["size"] for r in gpu}, key=lambda s: int(s.split("x")[0]) * int(s.split("x")[1]))
    print("\nScene graph: GUI thread's CPU ms per frame (whole main thread / frames; frames a second)")
    print("| scene | " + " | ".join(sizes) + (" | larger / smaller |" if len(sizes) > 1 else " |"))
    print("|---|" + "---|" * (len(sizes) + (1 if len(sizes) > 1 else 0)))
    for scene in dict.fromkeys(r["scene"] for r in gpu):
        by = {r["size"]: r for r in gpu if r["scene"] == scene}
        cells = [f"{number(by[s], 'frame_gui_ms'):.3f} ({number(by[s], 'main_ms'):.2f}; {number(by[s], 'fps'):.1f})"
                 if s in by else "-" for s in sizes]
        ratio = " | -"
        if len(sizes) > 1 and sizes[0] in by and sizes[-1] in by and number(by[sizes[0]], "frame_gui_ms") > 0:
            ratio = f" | {number(by[sizes[-1]], 'frame_gui_ms') / number(by[sizes[0]], 'frame_gui_ms'):.2f}"
        print(f"| {scene} | " + " | ".join(cells) + (ratio if len(sizes) > 1 else "") + " |")
    if any(r.get("renderer") != "GPU" for r in gpu):
        print("(not every run drew on the GPU: " + ", ".join(sorted({r.get('renderer', '?') for r in gpu})) + ")")
PY
