# Shared helpers for the end-to-end tests. Each test runs inside
# scripts/with-desktop with KIVO_BIN pointing at the program.

set -uo pipefail

# tesseract (the OCR of the screen-reading tests) starts a thread per core and
# spins them; on a loaded machine one picture then takes a minute. One thread
# reads it in a second or two.
export OMP_THREAD_LIMIT=1

fail() {
  echo "FAIL: $*" >&2
  if [ -n "${KIVO_LOG:-}" ] && [ -f "$KIVO_LOG" ]; then
    echo "---- kivo log ----" >&2
    cat "$KIVO_LOG" >&2
  fi
  exit 1
}

# Sets kinds to every widget kind's raw value, one a line, read from the
# kind table in the source.
read_widget_kinds() {
  kinds="$(sed -nE 's/^ *\{WidgetKind::[A-Za-z]+, "([A-Za-z]+)",.*/\1/p' "$KIVO_SOURCE_DIR/src/Catalogue/WidgetKindInfo.cpp")"
  [ "$(echo "$kinds" | grep -c .)" -ge 60 ] || fail "cannot read the widget kinds from the source"
}

# A private home so the program never sees the user's settings.
make_private_home() {
  E2E_HOME="$(mktemp -d "${TMPDIR:-/tmp}/kivo-e2e-home.XXXXXX")"
  export HOME="$E2E_HOME"
  export XDG_CONFIG_HOME="$E2E_HOME/.config"
  export XDG_DATA_HOME="$E2E_HOME/.local/share"
  export XDG_CACHE_HOME="$E2E_HOME/.cache"
  export XDG_STATE_HOME="$E2E_HOME/.local/state"
  export XDG_RUNTIME_DIR="$E2E_HOME/runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  export KIVO_INSTANCE_NAME="kivo-e2e-$$"
  KIVO_LOG="$E2E_HOME/kivo.log"
  # Services the session bus starts on demand (the desktop's calendar data
  # service, which Kivo asks for its sources) live in this home too.
  if [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] && command -v dbus-update-activation-environment >/dev/null 2>&1; then
    dbus-update-activation-environment HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME \
      XDG_RUNTIME_DIR >/dev/null 2>&1 || true
  fi
}

# The stored value that says the low-space toast was shown today. The
# machine running the tests may be short of disk space, and the toast that
# would then cover the notch and the top of the first screen is not what a
# test looks at; a test that writes its own stored settings adds this entry.
storage_alert_shown_today() {
  printf '"zelt.storage.lowAlertDay": {"type": "string", "value": "%s"},' "$(date +%F)"
}

# The stored settings of a user past onboarding and the tour, on a plain
# background ($E2E_BACKGROUND chooses another mode), with the widget
# placements $1 (a JSON object) and further entries $2 (each ending in a comma).
write_plain_settings() {
  local version
  version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
  mkdir -p "$XDG_CONFIG_HOME/Zelt"
  cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  $(storage_alert_shown_today)
  ${2:-}
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.background.mode": {"type": "string", "value": "${E2E_BACKGROUND:-solid}"},
  "zelt.widgets.placements": {"type": "data", "value": "$(printf '%s' "$1" | base64 -w0)"}}}
JSON
}

# Only widget kind $1 on, placed where $2 says ("always": the desktop).
only_placed() {
  local only="$1" where="$2" map="" kind
  read_widget_kinds
  for kind in $kinds; do
    [ "$kind" = "$only" ] && continue
    map+="\"$kind\":\"off\","
  done
  write_plain_settings "$(printf '{%s"%s":"%s"}' "$map" "$only" "$where")"
}

# Only widget kind $1 on, placed in the notch.
only_in_notch() { only_placed "$1" notch; }

# Only widget kind $1 on, placed on the desktop.
only_on_desktop() { only_placed "$1" always; }

# Adds stored value $1 of type $2 with the JSON value $3 to the settings file.
add_setting() {
  python3 - "$XDG_CONFIG_HOME/Zelt/defaults.json" "$1" "$2" "$3" <<'PY'
import json, sys
path, key, kind, value = sys.argv[1:5]
data = json.load(open(path))
data["values"][key] = {"type": kind, "value": json.loads(value)}
json.dump(data, open(path, "w"))
PY
}

# The text on the top-left quarter (half the width, $2 of the height, 2 for
# half) of the first screen, read back with OCR into $SHOTS/$1.txt.
screen_text() {
  local name="$1" part="${2:-2}" first fw fh fx fy
  first="$(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g')"
  IFS='x+' read -r fw fh fx fy <<<"$first"
  xwd -root -silent | convert xwd:- -crop "$((fw / 2))x$((fh / part))+$fx+$fy" +repage -resize 300% \
    -colorspace Gray "$SHOTS/$name.png" 2>/dev/null
  tesseract "$SHOTS/$name.png" - 2>/dev/null >"$SHOTS/$name.txt"
}

# Every widget off: nothing but the background (and the pet) moves. $1:
# further entries, as for write_plain_settings.
every_widget_off() {
  local map="" kind
  read_widget_kinds
  for kind in $kinds; do map+="\"$kind\":\"off\","; done
  write_plain_settings "$(printf '{%s}' "${map%,}")" "${1:-}"
}

# Where the notch hangs: the primary monitor as PW PH PX PY, its centre CX
# and the top of the work area TOP (a top panel reserves a strip above it).
notch_position() {
  read -r PW PH PX PY < <(xrandr --listmonitors | awk 'NR>1 && $2 ~ /\*/ {print $3}' | sed -E 's#/[0-9]+##g; s#[x+]# #g')
  [ -n "${PW:-}" ] || read -r PW PH PX PY < <(xrandr --listmonitors | awk 'NR==2 {print $3}' | sed -E 's#/[0-9]+##g; s#[x+]# #g')
  [ -n "${PW:-}" ] || fail "xrandr lists no monitors"
  CX=$((PX + PW / 2))
  TOP="$(xprop -root _NET_WORKAREA | sed -E 's/.*= *//' | awk -F', *' '{print $2}')"
  TOP="${TOP:-0}"
}

start_kivo() {
  QT_QPA_PLATFORM=xcb "$KIVO_BIN" "$@" >"$KIVO_LOG" 2>&1 &
  KIVO_PID=$!
}

stop_kivo() {
  if [ -n "${KIVO_PID:-}" ] && kill -0 "$KIVO_PID" 2>/dev/null; then
    kill -TERM "$KIVO_PID"
    for _ in $(seq 1 $((50 * E2E_PATIENCE))); do
      kill -0 "$KIVO_PID" 2>/dev/null || break
      sleep 0.1
    done
    # A program that does not quit would hold the test until its time-out
    # in the wait below; killed, it fails with a status that says so.
    if kill -0 "$KIVO_PID" 2>/dev/null; then
      echo "kivo did not quit within $((5 * E2E_PATIENCE)) s of SIGTERM; killing it" >&2
      kill -KILL "$KIVO_PID"
    fi
  fi
  wait "$KIVO_PID" 2>/dev/null
  KIVO_STATUS=$?
}

# Warnings and errors the program may print without a fault of its own (the
# virtual desktop lacks a few services). Anything else in the log fails.
KIVO_ALLOWED_WARNINGS='XDG_RUNTIME_DIR|QStandardPaths'

check_log_clean() {
  local bad
  bad="$(grep -E -i 'warning|critical|fatal|error' "$KIVO_LOG" | grep -v -E "$KIVO_ALLOWED_WARNINGS" || true)"
  if [ -n "$bad" ]; then
    fail "unexpected warnings in the log:
$bad"
  fi
}

# Waits up to $2 seconds (default 10) for command $1 to succeed. The limit
# is on the clock, not on the number of tries: a try that reads the screen
# back takes seconds, and counting tries would outlast the test's time-out,
# which kills the test before it can say what it was waiting for.
# Saves the screen area $2 (WxH+X+Y) as $SHOTS/$1.png and the text read
# from it, inverted and enlarged for the reader (light text on a dark
# background reads best as dark on white), as $SHOTS/$1.txt.
read_screen_text() {
  xwd -root -silent | convert xwd:- -crop "$2" +repage "$SHOTS/$1.png" 2>/dev/null || return 1
  convert "$SHOTS/$1.png" -colorspace Gray -negate -resize 200% "$SHOTS/$1-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$1-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$1.txt"
}

# Waits for a check to hold, for at most $2 seconds (10 unless given) times
# the patience. The limits are what a quiet machine needs; the tests run
# side by side, and a loaded machine can take a few times longer to draw,
# read a screen or start a program. A wait that holds returns at once, so a
# longer limit costs a passing test nothing.
E2E_PATIENCE="${KIVO_E2E_PATIENCE:-3}"
wait_until() {
  local cmd="$1" limit="${2:-10}" deadline
  deadline=$((SECONDS + limit * E2E_PATIENCE))
  while :; do
    if eval "$cmd" >/dev/null 2>&1; then
      return 0
    fi
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.1
  done
}

# Whether the program shows a desktop window (its wallpaper) yet.
desktop_windows_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && return 0
  done
  return 1
}

# Whether the settings window shows: titled "Kivo" like the desktop windows
# and the tray icon, but neither a desktop window nor that small.
settings_window_up() {
  local w width
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" --name '^Kivo$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && continue
    width="$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')"
    [ "${width:-0}" -ge 600 ] && return 0
  done
  return 1
}

# Fails unless the log holds exactly one line with $1, and it names file $2.
one_log_line_naming() {
  local count
  count="$(grep -c "$1" "$KIVO_LOG")"
  [ "$count" -eq 1 ] || fail "expected one log line with '$1', found $count"
  grep "$1" "$KIVO_LOG" | grep -qF "$2" || fail "the log line with '$1' does not name $2"
}

# --- Calendar tests ---

# Midday wherever the test runs, so an event two hours on is still today.
set_midday_time_zone() {
  local utc_hour offset
  utc_hour=$((10#$(date -u +%H)))
  offset=$((utc_hour - 12))
  if [ "$offset" -ge 0 ]; then export TZ="Etc/GMT+$offset"; else export TZ="Etc/GMT-$((-offset))"; fi
}

# Stored settings for a calendar test: onboarded, the tour seen, meeting
# titles shown.
write_calendar_settings() {
  local version
  version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
  mkdir -p "$XDG_CONFIG_HOME/Zelt"
  cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "zelt.calendar.titles": {"type": "bool", "value": true}}}
JSON
}

# An ordinary calendar at $1 with one event, "Dentist", two hours from now.
write_dentist_calendar() {
  local start end
  start="$(date -d '+2 hours' +%Y%m%dT%H%M00)"
  end="$(date -d '+150 minutes' +%Y%m%dT%H%M00)"
  printf 'BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Kivo e2e//EN\r\nBEGIN:VEVENT\r\nUID:dentist@example.org\r\nDTSTAMP:20260101T000000Z\r\nDTSTART:%s\r\nDTEND:%s\r\nSUMMARY:Dentist\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n' \
    "$start" "$end" >"$1"
}

# Whether the meeting widget on the first screen names the dentist; the
# screen and its text are kept in $SHOTS/meeting.*.
meeting_shown() {
  local first
  first="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | head -n1)"
  [ -n "$first" ] || return 1
  xwd -root -silent | convert xwd:- -crop "$first" +repage "$SHOTS/meeting.png" 2>/dev/null || return 1
  convert "$SHOTS/meeting.png" -colorspace Gray -negate -resize 200% "$SHOTS/meeting-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/meeting-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/meeting.txt"
  grep -q "Dentist" "$SHOTS/meeting.txt"
}

# --- Tray menu ---

# The program's tray icon (a 24x24 window of its own in the panel) in $TRAY;
# fails when there is none.
find_tray_icon() {
  TRAY=""
  for w in $(xdotool search --pid "$KIVO_PID" 2>/dev/null); do
    if xwininfo -id "$w" | grep -q 'Width: 24' && xwininfo -id "$w" | grep -q 'Height: 24'; then
      TRAY="$w"
    fi
  done
  [ -n "$TRAY" ]
}

# Clicks the tray icon (found first when $TRAY is not set yet) and waits
# until the menu shows; nothing is selected yet, so the first Down picks the
# first enabled entry.
open_tray_menu() {
  local before
  [ -n "${TRAY:-}" ] || find_tray_icon || fail "no tray icon in the panel"
  before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
  xdotool mousemove --window "$TRAY" 12 12 click 1
  wait_until "comm -13 <(echo \"$before\") <(xdotool search --onlyvisible --pid $KIVO_PID 2>/dev/null | sort) | grep -q ." 10 \
    || fail "the tray menu did not open"
  sleep 0.3
}

# --- Screen pixels ---

# The colour of the screen at $1,$2 as #RRGGBB (xwd, not import: import
# reads some windows' contents rather than what the screen shows).
screen_pixel() {
  xwd -root -silent | convert xwd:- -crop "1x1+$1+$2" -depth 8 txt:- | sed -nE 's/.*(#[0-9A-F]{6}).*/\1/p'
}
