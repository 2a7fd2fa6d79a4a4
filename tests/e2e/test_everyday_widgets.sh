# The everyday widgets on the virtual desktop: with fresh defaults the clock
# shows at the bottom-left of every screen and tells the desktop's time; an
# event written into a calendar folder today shows in the agenda, and a
# contact whose birthday is today shows in the birthdays widget; on the
# analog face the hands point at the desktop's time. Read back from
# screenshots.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xrandr python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
# Midday wherever the test runs, so today's event and birthday are still
# today when they are read.
set_midday_time_zone
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
DEFAULTS="$XDG_CONFIG_HOME/Zelt/defaults.json"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"

# $1: extra stored placements as JSON members ("agenda":"always"), empty for
# the defaults; $2: the clock face, empty for the default one. The calendar
# titles are on so the event's title shows.
write_defaults() {
  local placements face="" tmp
  placements="$(printf '{%s}' "$1" | base64 -w0)"
  [ -z "${2:-}" ] || face="\"zelt.everyday.clockFace\": {\"type\": \"string\", \"value\": \"$2\"},"
  tmp="$(mktemp "$XDG_CONFIG_HOME/Zelt/.defaults.XXXXXX")"
  cat >"$tmp" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.calendar.titles": {"type": "bool", "value": true},
  $face
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON
  mv -f "$tmp" "$DEFAULTS"
}

# Today's calendar event and a contact born today.
today="$(date +%Y%m%d)"
mkdir -p "$HOME/.calendars/personal" "$HOME/.contacts/friends"
cat >"$HOME/.calendars/personal/dentist.ics" <<ICS
BEGIN:VCALENDAR
VERSION:2.0
PRODID:-//kivo e2e//EN
BEGIN:VEVENT
UID:e2e-dentist
DTSTAMP:${today}T000000Z
DTSTART:${today}T000000
DTEND:${today}T235900
SUMMARY:Dentist appointment
END:VEVENT
END:VCALENDAR
ICS
cat >"$HOME/.contacts/friends/marguerite.vcf" <<VCF
BEGIN:VCARD
VERSION:3.0
UID:e2e-marguerite
FN:Marguerite Yourcenar
N:Yourcenar;Marguerite;;;
BDAY:1990-$(date +%m-%d)
END:VCARD
VCF

write_defaults ""
start_kivo

screens="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g')"
[ -n "$screens" ] || fail "xrandr lists no monitors"

index=0
for screen in $screens; do
  index=$((index + 1))
  clock_shown() { read_corner "clock$index" "$screen" && clock_reads_now "clock$index"; }
  # A minute whose figures the reader cannot make out is followed by one it
  # can, so the wait spans more than a minute.
  wait_until clock_shown 90 || {
    echo "---- text read from the bottom-left of screen $index ($screen) ----" >&2
    cat "$SHOTS/clock$index.txt" >&2
    fail "the clock does not show the time at the bottom-left of screen $index (shot in $SHOTS/clock$index.png)"
  }
  echo "screen $index: the clock reads $(grep -oE '[]0-9lI|]{1,2}:[^ ]{2}' "$SHOTS/clock$index.txt" | head -n1)"
done

# The first screen, whole, for the widget column.
first="$(echo "$screens" | head -n1)"
read_screen() { read_screen_text "$1" "$first"; }

# Placing the agenda and the birthdays through the stored settings asks for
# the calendar and contacts, finds today's files and shows them.
write_defaults '"agenda":"always","birthdays":"always"'
everyday_shown() {
  read_screen everyday || return 1
  # OCR of a full column sometimes cuts a word short; either name is
  # proof enough that the contact's birthday is on the screen.
  grep -qi "dentist" "$SHOTS/everyday.txt" && grep -qiE "marguerite|yourcenar" "$SHOTS/everyday.txt"
}
wait_until everyday_shown 40 || {
  echo "---- text read from the screen ----" >&2
  cat "$SHOTS/everyday.txt" >&2
  fail "the agenda event or the birthday does not show (shot in $SHOTS/everyday.png)"
}
grep -qi "today" "$SHOTS/everyday.txt" || fail "the birthday is not marked as today"

# The analog face: its hands, found on the pixels of each screen's
# bottom-left quarter, point at the desktop's time (a minute either side).
write_defaults '"agenda":"always","birthdays":"always"' analog
hands_read_now() {
  local name="$1" w h x y times=""
  IFS='x+' read -r w h x y <<<"$2"
  xwd -root -silent | convert xwd:- -crop "$((w / 2))x$((h / 2))+$x+$((y + h / 2))" +repage "$SHOTS/$name.png" \
    2>/dev/null || return 1
  convert "$SHOTS/$name.png" -colorspace Gray -depth 8 "pgm:$SHOTS/$name.pgm" 2>/dev/null || return 1
  for offset in -60 0 60; do
    times="$times $(date -d "@$(($(date +%s) + offset))" +%H:%M)"
  done
  # shellcheck disable=SC2086
  python3 "$(dirname "${BASH_SOURCE[0]}")/clock_hands.py" "$SHOTS/$name.pgm" $times >"$SHOTS/$name.txt"
}
index=0
for screen in $screens; do
  index=$((index + 1))
  wait_until "hands_read_now hands$index $screen" 40 || {
    cat "$SHOTS/hands$index.txt" >&2
    fail "the analog clock's hands do not show the time at the bottom-left of screen $index (shot in $SHOTS/hands$index.png)"
  }
  echo "screen $index: $(cat "$SHOTS/hands$index.txt")"
done
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: the clock at the bottom-left of every screen reads the time, in digits and with its hands; today's event and birthday show"
