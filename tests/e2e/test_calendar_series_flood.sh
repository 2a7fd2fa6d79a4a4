# A calendar whose one event repeats every seven seconds since 2020, beside
# an ordinary calendar: the flood is left out of the day with a log line
# naming its file, so the agenda does not list thousands of ticks and the
# meeting widget names the ordinary calendar's next event instead of
# saying a meeting is starting now.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"

set_midday_time_zone
read_widget_kinds
map=""
for kind in $kinds; do
  case "$kind" in
    meeting | agenda) map+="\"$kind\":\"always\"," ;;
    *) map+="\"$kind\":\"off\"," ;;
  esac
done
write_plain_settings "$(printf '{%s}' "${map%,}")" '"zelt.calendar.titles": {"type": "bool", "value": true},'

mkdir -p "$HOME/.calendars/a-ticks" "$HOME/.calendars/b-work"
FLOOD="$HOME/.calendars/a-ticks/ticks.ics"
cp "$KIVO_SOURCE_DIR/tests/fixtures/monitors/hostile/every-seven-seconds-since-2020.ics" "$FLOOD"
write_dentist_calendar "$HOME/.calendars/b-work/dentist.ics"

# Both widgets sit at the top left of the first screen.
widgets_name_the_dentist() {
  screen_text widgets 2
  [ "$(grep -c Dentist "$SHOTS/widgets.txt")" -ge 2 ]
}
start_kivo
wait_until widgets_name_the_dentist 45 || {
  cat "$SHOTS/widgets.txt" >&2
  fail "the agenda and the meeting widget do not both name the work calendar's event (screenshot in $SHOTS/widgets.png)"
}
echo "widgets: $(grep Dentist "$SHOTS/widgets.txt" | tr '\n' ' ')"
if grep -qiE 'starting now|more later today|Tick' "$SHOTS/widgets.txt"; then
  fail "the flood still shows: $(grep -iE 'starting now|more later today|Tick' "$SHOTS/widgets.txt" | head -3)"
fi

one_log_line_naming 'more than 200 events a day' "$FLOOD"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
KIVO_ALLOWED_WARNINGS="$KIVO_ALLOWED_WARNINGS|more than 200 events a day"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: a calendar flooding the day is left out, and the ordinary meeting shows"
