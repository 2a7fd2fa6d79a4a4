# A calendar folder flooded with 200,000 files beside an ordinary calendar
# in another folder, which also holds six hostile files named to be read
# before it: Kivo starts, the hostile files are refused, and the ordinary
# calendar's next event shows in the meeting widget. How many files a
# folder gives, the order they are read in and how slow files are put off
# are checked in CalendarSourceTest; the time it takes is only printed
# here, as the tests run side by side and a loaded machine makes any bound
# on it a guess.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"

set_midday_time_zone
write_calendar_settings

# The flooded folder comes first in name order. Its files are small
# calendars of one long-past event each, as an archive would hold.
mkdir -p "$HOME/.calendars/a-archive" "$HOME/.calendars/b-work"
python3 - "$HOME/.calendars/a-archive" <<'PY'
import os, sys
folder = sys.argv[1]
for i in range(200000):
    with open(os.path.join(folder, "%06d.ics" % i), "w") as f:
        f.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kivo e2e//EN\r\nBEGIN:VEVENT\r\n"
                "UID:old-%d@example.org\r\nDTSTAMP:20100101T000000Z\r\nDTSTART:20100101T100000Z\r\n"
                "DTEND:20100101T110000Z\r\nSUMMARY:Old\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n" % i)
PY
HOSTILE="$KIVO_SOURCE_DIR/tests/fixtures/monitors/hostile"
WORK="$HOME/.calendars/b-work"
cp "$HOSTILE/no-date-matches.ics" "$WORK/0-never.ics"
cp "$HOSTILE/zone-changes-every-minute.ics" "$WORK/1-zones.ics"
cp "$HOSTILE/nul-byte.ics" "$WORK/2-nul.ics"
cp "$HOSTILE/every-seven-seconds-since-2020.ics" "$WORK/3-ticks.ics"
python3 - "$WORK/4-long-line.ics" <<'PY'
import sys
with open(sys.argv[1], "wb") as f:
    f.write(b"BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:long\r\n"
            b"DTSTAMP:20260301T000000Z\r\nDTSTART:20100329T100000Z\r\nSUMMARY:Long\r\nX-LONG;P=")
    f.write(b'"a",' * (2 * 1024 * 1024))
    f.write(b'"b":v\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n')
PY
mkfifo "$WORK/5-pipe.ics"
write_dentist_calendar "$WORK/dentist.ics"

# Reading a screenshot takes seconds on a loaded machine, far longer than
# taking one. So screenshots are taken apart from the reading, about twice a
# second, and once the event is read on one, the earlier ones are searched
# for the first that shows it: its time is the one printed.
start_kivo
launched="$(date +%s.%N)"
mkdir -p "$SHOTS/series"
(
  while kill -0 "$KIVO_PID" 2>/dev/null; do
    at="$(date +%s.%N)"
    xwd -root -silent >"$SHOTS/series/$at.xwd" 2>/dev/null || rm -f "$SHOTS/series/$at.xwd"
    sleep 0.5
  done
) &
shooter=$!
wait_until meeting_shown 30 || {
  cat "$SHOTS/meeting.txt" >&2
  fail "the work calendar's next event does not show within $((30 * E2E_PATIENCE)) s (screenshot in $SHOTS/meeting.png)"
}
found="$(grep -m1 Dentist "$SHOTS/meeting.txt")"
kill "$shooter" 2>/dev/null
wait "$shooter" 2>/dev/null
mapfile -t series < <(ls "$SHOTS/series" | sort -n)
low=0 high=${#series[@]}
while [ "$low" -lt "$high" ]; do
  mid=$(((low + high) / 2))
  if meeting_shown_in "$SHOTS/series/${series[$mid]}"; then high=$mid; else low=$((mid + 1)); fi
done
if [ "$low" -lt "${#series[@]}" ]; then
  echo "meeting widget on screen $(awk -v a="$launched" -v b="${series[$low]%.xwd}" 'BEGIN { printf "%.1f", b - a }') s after launch: $found"
fi
rm -rf "$SHOTS/series"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
KIVO_ALLOWED_WARNINGS="$KIVO_ALLOWED_WARNINGS|calendar file refused|not an iCalendar file|more than 200 events a day"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: neither a folder flooded with files nor hostile files beside it hide the ordinary calendar"
