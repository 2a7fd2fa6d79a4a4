# Input counts, app switches and the usage database: keystrokes and clicks
# sent to real X clients raise the counts by exactly that many, switching
# between two clients counts switches and gives both of them time, and what
# a quit persists is in zelt.sqlite (and continues after a restart).
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v sqlite3 >/dev/null || fail "the sqlite3 command is missing"
command -v xterm >/dev/null || fail "xterm is missing"
command -v xlogo >/dev/null || fail "xlogo is missing"

make_private_home
DB="$XDG_DATA_HOME/Zelt/zelt.sqlite"

# Onboarded and the tour seen: no wizard window takes the focus.
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
mkdir -p "$XDG_CONFIG_HOME/Zelt"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"}}}
JSON

# Two real clients: a terminal that swallows what is typed, and xlogo.
xterm -title kivo-e2e-term -e cat >/dev/null 2>&1 &
XTERM_PID=$!
xlogo >/dev/null 2>&1 &
XLOGO_PID=$!
cleanup_clients() { kill "$XTERM_PID" "$XLOGO_PID" 2>/dev/null; }
trap cleanup_clients EXIT

wait_until 'xdotool search --name "^kivo-e2e-term$"' 15 || fail "xterm did not appear"
wait_until 'xdotool search --class "^xlogo$"' 15 || fail "xlogo did not appear"
TERM_WIN="$(xdotool search --name '^kivo-e2e-term$' | head -1)"
LOGO_WIN="$(xdotool search --class '^xlogo$' | head -1)"

activate() {
  xdotool windowactivate --sync "$1" || fail "could not activate window $1"
  # More than one fast tick, so each activation is measured against the
  # app of the tick before it.
  sleep 1.5
}

db() { sqlite3 -batch -noheader "$DB" "$1"; }

# Keys typed before the input tap listens are not counted, and on a loaded
# machine it starts well after the program says it has: wait for it.
export QT_LOGGING_RULES="kivo.input.debug=true"
run_kivo() {
  start_kivo
  wait_until "grep -q 'input tap listening' '$KIVO_LOG'" 20 || fail "the input tap did not start: $(cat "$KIVO_LOG")"
}

quit_kivo() {
  # Let the tap's coalesced read pick up the last events, then quit: the
  # quit persists today's totals.
  sleep 1
  stop_kivo
  [ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
  check_log_clean
  ! grep -q 'event tap not created' "$KIVO_LOG" || fail "the input tap did not start"
}

# --- First run: switches, keys, clicks. ---
activate "$LOGO_WIN"
run_kivo

activate "$TERM_WIN"   # switch 1
activate "$LOGO_WIN"   # switch 2
activate "$TERM_WIN"   # switch 3

KEYS=25
for _ in $(seq 1 "$KEYS"); do xdotool key a; done
# A modifier held with a key counts the key only.
for _ in 1 2 3; do xdotool key shift+b; done
KEYS=$((KEYS + 3))
xdotool mousemove --window "$TERM_WIN" 40 40
for _ in 1 2 3; do xdotool click 1; done    # left: counted
for _ in 1 2; do xdotool click 3; done      # right: counted
xdotool click 4 click 5                     # scrolling: not counted
CLICKS=5
# Pointer travel without clicks: 600 points right, then 400 down. The
# first move only gives the tap a starting point (a warp like the
# "mousemove --window" above is no input of the user's and is not seen).
xdotool mousemove_relative 1 1
sleep 0.3
xdotool mousemove_relative 600 0
sleep 0.3
xdotool mousemove_relative 0 400
quit_kivo

[ -f "$DB" ] || fail "no database at $DB"
keys="$(db 'SELECT sum(keystrokes) FROM daily_stats')"
clicks="$(db 'SELECT sum(mouse_clicks) FROM daily_stats')"
switches="$(db 'SELECT sum(app_switches) FROM daily_stats')"
distance="$(db 'SELECT sum(mouse_distance) FROM daily_stats')"
[ "$keys" = "$KEYS" ] || fail "expected $KEYS keystrokes, the database has '$keys'"
[ "$clicks" = "$CLICKS" ] || fail "expected $CLICKS clicks, the database has '$clicks'"
[ "$switches" = "3" ] || fail "expected 3 app switches, the database has '$switches'"
# The 1000 points moved here, at 0.00028 m each.
awk -v d="$distance" 'BEGIN { exit !(d > 0.2799 && d < 0.2801) }' || fail "pointer travel $distance m, expected 0.28"


apps="$(db 'SELECT bundle_id || "|" || name FROM app_usage WHERE seconds > 0 ORDER BY bundle_id')"
echo "$apps" | grep -qx 'debian-xterm|XTerm' || fail "xterm has no time in app_usage: $apps"
echo "$apps" | grep -qx 'XLogo|XLogo' || fail "xlogo has no time in app_usage: $apps"
first="$(db 'SELECT first_active IS NOT NULL AND active_seconds > 0 FROM daily_stats')"
[ "$first" = "1" ] || fail "the day has no first activity or no active time"

# --- Second run: the totals continue from the stored row. ---
run_kivo
for _ in $(seq 1 7); do xdotool key b; done
xdotool click 1
quit_kivo
keys="$(db 'SELECT sum(keystrokes) FROM daily_stats')"
clicks="$(db 'SELECT sum(mouse_clicks) FROM daily_stats')"
[ "$keys" = "$((KEYS + 7))" ] || fail "after a restart expected $((KEYS + 7)) keystrokes, found '$keys'"
[ "$clicks" = "$((CLICKS + 1))" ] || fail "after a restart expected $((CLICKS + 1)) clicks, found '$clicks'"

echo "PASS: input counts, app switches and the usage database"
