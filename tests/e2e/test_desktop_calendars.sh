# The desktop's own calendars and contacts: an event and a contact written
# into Evolution Data Server (as GNOME Calendar and Contacts write them),
# with no calendar or contact file of Kivo's sources anywhere, show in the
# agenda and the birthdays widget. The data server is started by the
# session bus when asked, inside the private home.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done
[ -x /usr/libexec/evolution-source-registry ] || fail "evolution-data-server is missing"
writer="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}/tool_eds_writer"
[ -x "$writer" ] || fail "tool_eds_writer is missing"

make_private_home
# Midday wherever the test runs, so today's event and birthday are still
# today when they are read.
set_midday_time_zone
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
placements="$(printf '{"agenda":"always","birthdays":"always"}' | base64 -w0)"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  $(storage_alert_shown_today)
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.calendar.titles": {"type": "bool", "value": true},
  "zelt.widgets.placements": {"type": "data", "value": "$placements"}}}
JSON

today="$(date +%Y%m%d)"
cat >"$E2E_HOME/event.ics" <<ICS
BEGIN:VEVENT
UID:e2e-orthodontist
DTSTART:${today}T000000
DTEND:${today}T235900
SUMMARY:Orthodontist review
END:VEVENT
ICS
cat >"$E2E_HOME/contact.vcf" <<VCF
BEGIN:VCARD
VERSION:3.0
FN:Hypatia Alexandria
N:Alexandria;Hypatia;;;
BDAY:1990-$(date +%m-%d)
END:VCARD
VCF
"$writer" event "$E2E_HOME/event.ics" || fail "cannot write the event into the data server"
"$writer" contact "$E2E_HOME/contact.vcf" || fail "cannot write the contact into the data server"
# Kivo's own calendar and contact folders stay empty.
[ ! -e "$HOME/.calendars" ] && [ ! -e "$HOME/.contacts" ] || fail "the private home already holds calendar files"

start_kivo

first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
[ -n "$first" ] || fail "xrandr lists no monitors"
shown() {
  read_screen_text desktop "$first" || return 1
  grep -qi "orthodontist" "$SHOTS/desktop.txt" && grep -qi "hypatia" "$SHOTS/desktop.txt"
}
wait_until shown 60 || {
  echo "---- text read from the screen ----" >&2
  cat "$SHOTS/desktop.txt" >&2
  fail "the data server's event or birthday does not show (shot in $SHOTS/desktop.png)"
}
kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: an event and a birthday kept by the desktop's data server show in the agenda and birthdays"
