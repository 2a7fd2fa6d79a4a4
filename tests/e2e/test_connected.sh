# The connected features in the running program: with the market service
# pointed at a loopback fixture, a stock placed on the desktop shows its
# price; "Share my day…" from the tray menu opens the day card, and its
# Save… button writes a 1080 x 1350 PNG where the user says.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
command -v tesseract >/dev/null || fail "tesseract is missing"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"

# The fixture: one recorded chart answer, served by a loopback server.
FIXTURE="$E2E_HOME/fixture"
mkdir -p "$FIXTURE/v8/finance/chart"
cat >"$FIXTURE/v8/finance/chart/AAPL" <<'JSON'
{"chart":{"result":[{"meta":{"currency":"USD","symbol":"AAPL","instrumentType":"EQUITY","regularMarketPrice":4321.5,
"chartPreviousClose":4200.0,"shortName":"Apple Inc.","currentTradingPeriod":{"regular":{"start":1,"end":2}}},
"indicators":{"quote":[{"close":[4200.0,4250.0,null,4321.5]}]}}],"error":null}}
JSON
PORT="$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')"
python3 -m http.server "$PORT" --bind 127.0.0.1 --directory "$FIXTURE" >"$E2E_HOME/fixture.log" 2>&1 &
FIXTURE_PID=$!
trap 'kill $FIXTURE_PID 2>/dev/null' EXIT
wait_until "python3 -c 'import socket; socket.create_connection((\"127.0.0.1\", $PORT))'" 10 || fail "the fixture server did not start"
printf '{"yahooFinance": "http://127.0.0.1:%s"}' "$PORT" >"$E2E_HOME/endpoints.json"
export KIVO_ENDPOINTS="$E2E_HOME/endpoints.json"

# Only the stocks widget, on the desktop, watching AAPL.
only_on_desktop stocks
add_setting zelt.stocks.symbols array '["AAPL"]'
start_kivo

wait_until "grep -q 'GET /v8/finance/chart/AAPL?range=1d&interval=5m' $E2E_HOME/fixture.log" 20 \
  || fail "the stocks store never asked the fixture for AAPL: $(cat "$E2E_HOME/fixture.log")"

# The widget sits at the top left of the first screen; its price is read
# back from the screen.
price_shown() {
  screen_text stocks 3
  grep -q '4,321.50' "$SHOTS/stocks.txt"
}
wait_until price_shown 30 || fail "the stock's price is not on the desktop; read: $(cat "$SHOTS/stocks.txt")"

# "Share my day…" is the fifth enabled entry from the bottom of the menu.
open_tray_menu
xdotool key Up Up Up Up Up Return
wait_until "xdotool search --onlyvisible --name '^Share my day$' | grep -q ." 10 || fail "the day card did not open"
CARD="$(xdotool search --onlyvisible --name '^Share my day$' | head -1)"
xdotool windowactivate --sync "$CARD" 2>/dev/null || true
sleep 0.5
# The window opens with Share… focused; Save… comes just before it.
xdotool key shift+Tab space
wait_until "xdotool search --onlyvisible --name '^Save$' | grep -q ." 10 || fail "Save… opened no file dialog"
sleep 0.5
OUT="$E2E_HOME/out/my-day.png"
mkdir -p "$(dirname "$OUT")"
xdotool key ctrl+a
xdotool type --delay 10 "$OUT"
xdotool key Return
wait_until "[ -s '$OUT' ]" 10 || fail "Save wrote no file"
size="$(identify -format '%wx%h' "$OUT" 2>/dev/null)"
[ "$size" = "1080x1350" ] || fail "the saved card is $size, not 1080x1350"

kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: a placed stock shows its price, and the day card saves a 1080x1350 PNG"
