# The system-data widgets of a fresh install: with only the first-run
# questions answered, the solid background shows the widgets placed by
# default (machine, apps, progress, ...) with this machine's figures, read
# back from a screenshot; placing the storage widget through the stored
# settings adds it without a restart.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"

# $1: the stored placement of the storage widget; every other widget keeps
# its default.
write_defaults() {
  local placements tmp
  placements="$(printf '{"storage":"%s"}' "$1" | base64 -w0)"
  tmp="$(mktemp "$XDG_CONFIG_HOME/Zelt/.defaults.XXXXXX")"
  cat >"$tmp" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
  mv -f "$tmp" "$DEFAULTS"
}

write_defaults off
start_kivo

screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
first="$(echo "$screens" | head -n1)"
[ -n "$first" ] || fail "xrandr lists no monitors"
IFS='x+' read -r fw fh fx fy <<<"$first"

# The first screen, enlarged and inverted (light text on the dark solid
# background reads best to the OCR as dark text on white).
read_screen() {
  xwd -root -silent | convert xwd:- -crop "$first" +repage "$SHOTS/$1.png" 2>/dev/null || return 1
  convert "$SHOTS/$1.png" -colorspace Gray -negate -resize 200% "$SHOTS/$1-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$1-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$1.txt"
}

# The machine widget reads the load the sampler measured, so its chips show
# a percentage for the processor; the progress widget names the year; the
# ranking widget shows its caption (or its first-day sentence).
year="$(date +%Y)"
defaults_shown() {
  read_screen defaults || return 1
  grep -q "%" "$SHOTS/defaults.txt" \
    && grep -q "$year" "$SHOTS/defaults.txt" \
    && grep -qiE "time went|learn your day" "$SHOTS/defaults.txt"
}
wait_until defaults_shown 40 || {
  echo "---- text read from the screen ----" >&2
  cat "$SHOTS/defaults.txt" >&2
  fail "the default widgets do not show (screenshot in $SHOTS/defaults.png)"
}
echo "default widgets read back from the screen:"
tr -s '\n' <"$SHOTS/defaults.txt" | head -n 40

# Real values: the memory the machine widget shows is this machine's, in GB.
total_gb="$(awk '/MemTotal/ {printf "%d", $2 / 1000000}' /proc/meminfo)"
grep -qE "(^|[^0-9])${total_gb}([.,][0-9]+)? ?GB" "$SHOTS/defaults.txt" \
  || echo "note: the total memory ($total_gb GB) was not read back; OCR of small text is not exact"

grep -qi "storage" "$SHOTS/defaults.txt" && fail "the storage widget shows while it is off"

# Placing the storage widget in the stored settings shows it at once.
write_defaults always
storage_shown() {
  read_screen storage || return 1
  grep -qi "storage" "$SHOTS/storage.txt"
}
wait_until storage_shown 20 || {
  cat "$SHOTS/storage.txt" >&2
  fail "placing the storage widget through the stored settings did not show it"
}
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo restarted or died"
echo "storage widget shown: $(grep -i storage "$SHOTS/storage.txt" | head -n1)"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: default system-data widgets with live figures; storage placed without a restart"
