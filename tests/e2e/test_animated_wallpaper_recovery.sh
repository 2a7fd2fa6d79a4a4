# An imported drawing whose shapes change colour, set to animate, plays on
# the desktop (it once brought the program down on its first frame, and at
# every start after). Should a playing drawing bring the program down while
# it begins to play (here: a SIGSEGV sent to it), the next start shows it
# still, says so in a notice, and keeps its animation off.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
ID="6B1F8E2A-3C4D-4E5F-8A9B-0C1D2E3F4A5B"
FOLDER="$XDG_DATA_HOME/Zelt/Wallpapers"
LIBRARY="$FOLDER/library.json"
mkdir -p "$FOLDER"
# Two halves whose colours swap between red and blue every second.
cat >"$FOLDER/$ID.svg" <<'SVG'
<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 160 100">
<rect width="80" height="100" fill="#d00000"><animate attributeName="fill" values="#d00000;#0000d0;#d00000" dur="2s" repeatCount="indefinite"/></rect>
<rect x="80" width="80" height="100" fill="#0000d0"><animate attributeName="fill" values="#0000d0;#d00000;#0000d0" dur="2s" repeatCount="indefinite"/></rect>
</svg>
SVG
printf '[{"id":"%s","name":"Swap","fileName":"%s.svg","kind":"svg","added":800000000,"animated":true}]' \
  "$ID" "$ID" >"$LIBRARY"
E2E_BACKGROUND=custom every_widget_off "\"zelt.wallpaper.custom\": {\"type\": \"string\", \"value\": \"$ID\"},"

first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
IFS='x+' read -r fw fh fx fy <<<"$first"
# The left half of the drawing, low on the first screen, clear of the
# panel and the notch.
corner() {
  xwd -root -silent | convert xwd:- -crop "40x40+$((fx + fw / 8))+$((fy + fh * 3 / 4))" +repage -scale 1x1\! \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null
}
shows() {
  local r g b
  read -r r g b <<<"$(corner)"
  case "$1" in
    red) [ "$r" -gt $((b + 60)) ] ;;
    blue) [ "$b" -gt $((r + 60)) ] ;;
  esac
}
alive() { kill -0 "$KIVO_PID" 2>/dev/null; }

# (1) It plays: the left half turns from red to blue and back, and the
# program stays up.
start_kivo
wait_until "shows red || shows blue || ! alive" 30
alive || fail "kivo went down while the drawing began to play"
if shows red; then next=blue; else next=red; fi
# Either colour shows for a second at a time: each wait takes what it
# waited for, or the end of the program, and says which.
changed() { shows "$1" && echo "$1" >"$SHOTS/seen"; ! alive || [ -f "$SHOTS/seen" ]; }
rm -f "$SHOTS/seen"
wait_until "changed $next" 10
alive || fail "kivo went down while the drawing played"
[ -f "$SHOTS/seen" ] || fail "the drawing does not play (the corner stays $(corner))"
echo "plays: the corner went to $next"

# (2) Brought down while it began to play: the program has not yet seen it
# play for long, so the next start must not play it again.
[ -f "$FOLDER/animating.json" ] || fail "no drawing is marked as beginning to play (was the machine too slow?)"
kill -SEGV "$KIVO_PID"
wait "$KIVO_PID" 2>/dev/null
cp "$KIVO_LOG" "$E2E_HOME/first-run.log"

start_kivo
# The notice drops from the notch at the start and stays a few seconds: the
# screen under it is kept while it shows, and read afterwards (a busy
# machine reads text slowly). The poll that finds the notice keeps the
# first screen at once, as a loaded machine may take it away soon.
toast_window() { xdotool search --onlyvisible --name '^Kivo toast$' 2>/dev/null | head -n1; }
keep_toast() {
  local window geometry
  window="$(toast_window)"
  [ -n "$window" ] && xwd -root -silent >"$SHOTS/screen.xwd" || return 1
  geometry="$(xwininfo -id "$window" 2>/dev/null | awk '/Width:/ {w=$2} /Height:/ {h=$2}
    /Absolute upper-left X:/ {x=$4} /Absolute upper-left Y:/ {y=$4} END {if (w) print w "x" h "+" x "+" y}')"
  [ -n "$geometry" ] || return 1
  convert "xwd:$SHOTS/screen.xwd" -crop "$geometry" +repage "$SHOTS/toast-$shots.png" 2>/dev/null || return 1
  shots=$((shots + 1))
}
shots=0
wait_until keep_toast 20 || fail "no notice appeared at the start after"
while [ "$shots" -lt 30 ] && keep_toast; do :; done
rm -f "$SHOTS/screen.xwd"
wait_until "grep -q 'shows still' '$KIVO_LOG'" 20 || fail "the next start does not say the wallpaper shows still"
wait_until "shows red" 20 || fail "the still picture does not show (the corner is $(corner))"
python3 - "$LIBRARY" "$ID" <<'PY' || fail "the wallpaper's animation is still on in the library: $(cat "$LIBRARY")"
import json, sys
records = {r["id"]: r for r in json.load(open(sys.argv[1]))}
sys.exit(0 if records[sys.argv[2]].get("animated") is False else 1)
PY
said=""
for ((i = 0; i < shots; i++)); do
  convert "$SHOTS/toast-$i.png" -colorspace Gray -negate -resize 200% "$SHOTS/toast-ocr.png" 2>/dev/null || continue
  tesseract "$SHOTS/toast-ocr.png" - --psm 6 2>/dev/null >"$SHOTS/toast.txt"
  if grep -qi "animation" "$SHOTS/toast.txt"; then
    said="$(tr '\n' ' ' <"$SHOTS/toast.txt")"
    break
  fi
done
[ -n "$said" ] || fail "the notice does not say the animation was turned off ($shots screens kept)"
echo "notice: $said"
alive || fail "kivo went down at the start after"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
[ -f "$FOLDER/animating.json" ] && fail "a clean quit left a drawing marked"
check_log_clean
[ -z "${KIVO_SHOTS_DIR:-}" ] && rm -rf "$E2E_HOME"
echo "PASS: a colour-changing drawing plays; one that brought Kivo down shows still at the next start, with a notice"
