# A calendar file that keeps libical busy for ever, in a calendar folder next
# to an ordinary calendar: while the reader is stuck in it, Kivo still quits
# on SIGTERM within 2 s on a quiet machine (and leaves no reader behind); on
# the next run the file is refused, logged once by name, and the other
# calendar's next event shows in the meeting widget.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract pgrep; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"

set_midday_time_zone
write_calendar_settings

# The folders are read in name order: the hostile one comes first.
mkdir -p "$HOME/.calendars/a-subscribed" "$HOME/.calendars/b-work"
HOSTILE="$HOME/.calendars/a-subscribed/never.ics"
cp "$KIVO_SOURCE_DIR/tests/fixtures/monitors/hostile/no-date-matches.ics" "$HOSTILE"
write_dentist_calendar "$HOME/.calendars/b-work/dentist.ics"

reader_running() { pgrep -P "$KIVO_PID" -f kivo-ical-reader >/dev/null; }
# A reader that has run for two seconds or more: one in the hostile file
# with its whole allowance (a first, short try ends after a second).
reader_held() {
  local pid
  for pid in $(pgrep -P "$KIVO_PID" -f kivo-ical-reader); do
    [ "$(ps -o etimes= -p "$pid" 2>/dev/null | tr -d ' ')" -ge 2 ] 2>/dev/null && return 0
  done
  return 1
}

# --- First run: SIGTERM while the reader is inside the hostile file. ---
start_kivo
wait_until 'grep -q started "$KIVO_LOG"' 20 || fail "kivo did not start"
wait_until reader_running 30 || fail "the calendar reader never started"
wait_until reader_held 30 || fail "the reader was not kept busy by the hostile file"
READER_PIDS="$(pgrep -P "$KIVO_PID" -f kivo-ical-reader | tr '\n' ' ')"
began=$(date +%s%N)
kill -TERM "$KIVO_PID"
# 2 s on a quiet machine; side by side with the other tests, the patience
# times that (lib.sh).
quit_limit_ms=$((2000 * E2E_PATIENCE))
for _ in $(seq 1 $((quit_limit_ms / 20))); do
  kill -0 "$KIVO_PID" 2>/dev/null || break
  sleep 0.02
done
elapsed_ms=$((($(date +%s%N) - began) / 1000000))
kill -0 "$KIVO_PID" 2>/dev/null && fail "kivo still runs ${elapsed_ms} ms after SIGTERM"
wait "$KIVO_PID" 2>/dev/null
status=$?
[ "$elapsed_ms" -le "$quit_limit_ms" ] || fail "kivo took ${elapsed_ms} ms to quit on SIGTERM"
[ "$status" -eq 0 ] || fail "kivo exited with status $status on SIGTERM"
sleep 0.5
for pid in $READER_PIDS; do
  kill -0 "$pid" 2>/dev/null && fail "the calendar reader $pid outlived kivo"
done
echo "quit on SIGTERM in ${elapsed_ms} ms while the reader was busy"

# --- Second run: the file is refused and the other calendar shows. ---
start_kivo
# The reader gives up on the hostile file after its allowance (3 s of CPU,
# 5 s at most), then reads the work calendar.
wait_until meeting_shown 90 || {
  cat "$SHOTS/meeting.txt" >&2
  fail "the work calendar's next event does not show (screenshot in $SHOTS/meeting.png)"
}
echo "meeting widget: $(grep -m1 Dentist "$SHOTS/meeting.txt")"

one_log_line_naming 'calendar file refused' "$HOSTILE"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
KIVO_ALLOWED_WARNINGS="$KIVO_ALLOWED_WARNINGS|calendar file refused"
check_log_clean
[ -n "${KIVO_SHOTS_DIR:-}" ] || rm -rf "$E2E_HOME"
echo "PASS: a hostile calendar file is refused without holding up the quit or the other calendars"
