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

# Fails unless every program named is installed.
need_programs() {
  local program
  for program in "$@"; do
    command -v "$program" >/dev/null || fail "$program is missing"
  done
}

# Sets $tools to the folder of the test helper programs (tool_*) and fails
# unless every one named is built there.
need_test_tools() {
  local tool
  tools="${KIVO_TOOLS_DIR:-$(dirname "$KIVO_BIN")/../tests}"
  for tool in "$@"; do
    [ -x "$tools/$tool" ] || fail "$tool is not built in $tools"
  done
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

# The visible window named exactly $1, or nothing.
window_named() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1; }

# Where window $1 is on the screen, as "X Y WIDTH HEIGHT".
window_place() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}'
}

# Puts the pointer at $1,$2. xdotool's mousemove warps it, which makes no
# raw motion; a relative step through XTest afterwards moves it as a mouse
# would.
point_to() { xdotool mousemove "$1" "$2" mousemove_relative 1 0 mousemove_relative -- -1 0; }

# Reads the open notch panel back: each word with the place of its centre on
# the screen, "X Y WORD" a line, into $SHOTS/panel.tsv. The panel's grey
# text reads best inverted, in black and white ($1: the threshold, 80%
# unless given) and enlarged. Fails while the panel is not shown, and
# points at the notch to open it.
read_notch_panel() {
  local threshold="${1:-80%}" panel px py pw ph
  panel="$(window_named 'Kivo notch')"
  if [ -z "$panel" ]; then
    point_to "$CX" "$((TOP + 5))"
    return 1
  fi
  read -r px py pw ph < <(window_place "$panel")
  xwd -root -silent | convert xwd:- -crop "${pw}x${ph}+${px}+${py}" +repage -colorspace Gray -negate -resize 300% \
    -threshold "$threshold" "$SHOTS/panel.png" 2>/dev/null || return 1
  tesseract "$SHOTS/panel.png" - --psm 11 tsv 2>/dev/null \
    | awk -F'\t' -v px="$px" -v py="$py" 'NR > 1 && $12 != "" {print px + int(($7 + $9 / 2) / 3), py + int(($8 + $10 / 2) / 3), $12}' \
      >"$SHOTS/panel.tsv"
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

# --- The clock, read back from the screen ---

# The bottom-left quarter of a screen ($2, WxH+X+Y), inverted for the OCR
# (light text on a dark background reads best as dark on white). The reader
# makes out the clock's large, thin figures at some sizes and not at others,
# and which sizes work changes with the figures shown, so the corner is read
# at several sizes and the texts are kept together.
read_corner() {
  local name="$1" w h x y scale
  IFS='x+' read -r w h x y <<<"$2"
  xwd -root -silent | convert xwd:- -crop "$((w / 2))x$((h / 2))+$x+$((y + h / 2))" +repage "$SHOTS/$name.png" \
    2>/dev/null || return 1
  : >"$SHOTS/$name.txt"
  for scale in 200 100 75 40; do
    convert "$SHOTS/$name.png" -colorspace Gray -negate -resize "$scale%" "$SHOTS/$name-ocr.png" 2>/dev/null || return 1
    tesseract "$SHOTS/$name-ocr.png" - --psm 11 2>/dev/null >>"$SHOTS/$name.txt"
  done
}

# The clock's time a minute either side of now, as the 12-hour classic face
# writes it. The text reader takes some hour digits of the face's light
# figures for others (a 5 for a 0, and 11 for a single I), so the hour may be
# any one or two digits or what the reader makes of a 1; the minutes, which
# change every minute, show the clock is live.
# The reader also takes the face's 5 for a 0 or a 9, its 1 for a bracket and
# its 7 for a slash, so those minute digits accept what the reader makes of
# them; the other digits must read as they are.
minute_pattern() {
  sed -e 's/5/[059]/g' -e 's/1/[]1lI|]/g' -e 's#7#[7/]#g' <<<"$1"
}
clock_reads_now() {
  local corner="$1" minutes hour='[]0-9lI|]'
  for offset in -60 0 60; do
    minutes="$(minute_pattern "$(date -d "@$(($(date +%s) + offset))" +%M)")"
    grep -qE "(^|[^0-9])$hour{1,2}:$minutes([^0-9]|$)" "$SHOTS/$corner.txt" && return 0
  done
  return 1
}

# Whether the program shows a desktop window (its wallpaper) yet.
desktop_windows_up() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && return 0
  done
  return 1
}

# Finds the settings window, in $settings: the window titled "Kivo" that is
# neither a desktop window nor the tray icon (those carry no title of their
# own and so show the program's name too).
find_settings() {
  local w width
  settings=""
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" --name '^Kivo$' 2>/dev/null); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP' && continue
    width="$(xwininfo -id "$w" 2>/dev/null | awk '/Width:/ {print $2}')"
    [ "${width:-0}" -ge 600 ] || continue
    settings="$w"
    return 0
  done
  return 1
}

# Geometry WxH+X+Y of a window on the root.
geometry_of() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} /Absolute upper-left X:/ {x=$4}
    /Absolute upper-left Y:/ {y=$4} END {print w "x" h "+" x "+" y}'
}

# $1: window, $2: name. Saves the window's picture as $2.png and the words
# OCR finds in it, with their boxes, as $2.tsv (coordinates in the picture).
read_window() {
  local geometry
  geometry="$(geometry_of "$1")" || return 1
  xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$SHOTS/$2.png" 2>/dev/null || return 1
  convert "$SHOTS/$2.png" -colorspace Gray -resize 200% "$SHOTS/$2-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$2-ocr.png" "$SHOTS/$2" --psm 11 tsv >/dev/null 2>&1 || return 1
  tesseract "$SHOTS/$2-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$2.txt"
}

# The centre, on the root, of the first word matching regex $3 in capture $2
# of window $1; with $4, the last such word on the line (within 20 px) of
# word $4: a control's row lies below the search fields and filters that may
# repeat both words.
word_at() {
  local geometry w h x y
  geometry="$(geometry_of "$1")"
  IFS='x+' read -r w h x y <<<"$geometry"
  awk -F'\t' -v want="$3" -v line="${4:-}" -v ox="$x" -v oy="$y" '
    NR > 1 && $12 != "" {
      n++; text[n] = $12; cx[n] = ($7 + $9 / 2) / 2; cy[n] = ($8 + $10 / 2) / 2
    }
    END {
      # Any word matching $4 may mark the line (a name can show in the
      # search field and the results as well as on its row).
      found = 0
      for (i = 1; i <= n; i++) {
        if (text[i] !~ want) continue
        ok = (line == "")
        for (j = 1; j <= n && !ok; j++)
          if (text[j] ~ line && cy[i] - cy[j] <= 20 && cy[j] - cy[i] <= 20) ok = 1
        if (!ok) continue
        if (!found || cy[i] > cy[found]) found = i
        if (line == "") break
      }
      if (!found) exit 1
      printf "%d %d\n", ox + cx[found], oy + cy[found]
    }' "$SHOTS/$2.tsv"
}

# $1: a JPEG to write, whose EXIF block carries the capture date "2 years
# ago" at noon, as a camera writes it.
write_photo_taken_two_years_ago() {
  local taken plain
  taken="$(date -d '2 years ago' '+%Y:%m:%d 12:00:00')"
  plain="$(mktemp "${TMPDIR:-/tmp}/kivo-e2e-plain.XXXXXX.jpg")"
  convert -size 320x240 gradient:'#d08040-#4060a0' "$plain" || return 1
  python3 - "$plain" "$1" "$taken" <<'PY'
import struct, sys
source, target, taken = sys.argv[1], sys.argv[2], sys.argv[3].encode() + b"\0"
# Little-endian TIFF: IFD0 with one entry (the Exif IFD pointer), then the
# Exif IFD with DateTimeOriginal (0x9003, ASCII, 20 bytes).
ifd0 = 8
exif = ifd0 + 2 + 12 + 4
value = exif + 2 + 12 + 4
tiff = b"II*\0" + struct.pack("<I", ifd0)
tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x8769, 4, 1, exif) + struct.pack("<I", 0)
tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x9003, 2, len(taken), value) + struct.pack("<I", 0)
tiff += taken
app1 = b"Exif\0\0" + tiff
jpeg = open(source, "rb").read()
assert jpeg[:2] == b"\xff\xd8"
open(target, "wb").write(jpeg[:2] + b"\xff\xe1" + struct.pack(">H", len(app1) + 2) + app1 + jpeg[2:])
PY
  local written=$?
  rm -f "$plain"
  return $written
}

# Whether the memories widget shows a photo captioned "2 years ago".
memory_shown() {
  screen_text memory 2
  grep -qi '2 years ago' "$SHOTS/memory.txt"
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
  local shown=1
  xwd -root -silent >"$SHOTS/meeting.xwd" 2>/dev/null && meeting_shown_in "$SHOTS/meeting.xwd" && shown=0
  rm -f "$SHOTS/meeting.xwd"
  return "$shown"
}

# The same for a screenshot taken earlier (an xwd file).
meeting_shown_in() {
  local first
  first="$(xrandr --listmonitors | awk 'NR>1 {print $3}' | sed -E 's#/[0-9]+##g' | head -n1)"
  [ -n "$first" ] || return 1
  convert "xwd:$1" -crop "$first" +repage "$SHOTS/meeting.png" 2>/dev/null || return 1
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
  [ -n "${TRAY:-}" ] || wait_until find_tray_icon 20 || fail "no tray icon in the panel"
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
