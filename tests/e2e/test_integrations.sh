# Integrations as a person sets them up: with the web services answered by a
# local fixture server, a GitHub account made in the settings window's
# Integrations tab (the user name typed into the connection editor) puts the
# fixture's numbers on the desktop; the quote of the day shows without any
# connection at all.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

for tool in xwd convert tesseract xdotool xprop python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing"
done

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS" "$XDG_CONFIG_HOME/Zelt"

# The fixture server: GitHub's profile, repositories and search, and the
# quote services. It records what it was asked, headers included.
cat >"$E2E_HOME/fixture.py" <<'PY'
import json, sys, http.server, urllib.parse
answers = {
    "/users/octo": {"login": "octo", "followers": 4242, "public_repos": 17},
    "/users/octo/repos": [{"name": "a", "stargazers_count": 300}, {"name": "b", "stargazers_count": 21}],
    "/search/issues": {"total_count": 9},
    "/random": [{"q": "Fixture wisdom for testers", "a": "Ada Tester"}],
}
class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path = urllib.parse.urlsplit(self.path).path
        with open(sys.argv[2], "a") as log:
            log.write(json.dumps({"path": self.path, "auth": self.headers.get("Authorization")}) + "\n")
        body = json.dumps(answers.get(path, {"message": "Not Found"})).encode()
        self.send_response(200 if path in answers else 404)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args):
        pass
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(sys.argv[1], "w") as out:
    out.write(str(server.server_address[1]))
server.serve_forever()
PY
python3 "$E2E_HOME/fixture.py" "$E2E_HOME/port" "$E2E_HOME/requests.log" &
FIXTURE_PID=$!
trap 'kill "$FIXTURE_PID" 2>/dev/null' EXIT
wait_until '[ -s "$E2E_HOME/port" ]' 10 || fail "the fixture server did not start"
base="http://127.0.0.1:$(cat "$E2E_HOME/port")"
printf '{"github":"%s","zenquotes":"%s","quotable":"%s"}' "$base" "$base" "$base" >"$E2E_HOME/endpoints.json"
export KIVO_ENDPOINTS="$E2E_HOME/endpoints.json"

# Past onboarding, a solid background, only the GitHub and quote widgets on
# the desktop. The keyring holds nothing to move (no Secret Service runs
# here), and GitHub needs no token.
read_widget_kinds
map=""
for kind in $kinds; do
  case "$kind" in github | quote) map+="\"$kind\":\"always\"," ;; *) map+="\"$kind\":\"off\"," ;; esac
done
version="$(sed -nE 's/^project\(Kivo VERSION ([0-9]+\.[0-9]+).*/\1/p' "$KIVO_SOURCE_DIR/CMakeLists.txt")"
cat >"$XDG_CONFIG_HOME/Zelt/defaults.json" <<JSON
{"format": 1, "values": {
  $(storage_alert_shown_today)
  "zelt.onboarded": {"type": "bool", "value": true},
  "zelt.tour.version": {"type": "string", "value": "$version"},
  "kivo.keychain.serviceMigrated": {"type": "bool", "value": true},
  "zelt.background.mode": {"type": "string", "value": "solid"},
  "zelt.widgets.placements": {"type": "data", "value": "$(printf '{%s}' "${map%,}" | base64 -w0)"}}}
JSON

start_kivo
desktop_window() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null); do
    if xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_NET_WM_WINDOW_TYPE_DESKTOP'; then
      echo "$w"
      return 0
    fi
  done
  return 1
}
wait_until desktop_window 20 || fail "the desktop windows did not appear"

# $1: window, $2: name: a picture and the words OCR finds in it, with boxes.
# $3 "negate": light text on a dark face (the editor's filled indigo button)
# is read turned dark on light and enlarged more, which OCR needs to find a
# label inside a filled button. The scale is kept beside the capture.
read_window() {
  local geometry
  geometry="$(geometry_of "$1")" || return 1
  xwd -root -silent | convert xwd:- -crop "$geometry" +repage "$SHOTS/$2.png" 2>/dev/null || return 1
  local tone=() scale=2
  [ "${3:-}" = negate ] && tone=(-negate) && scale=3
  echo "$scale" >"$SHOTS/$2.scale"
  convert "$SHOTS/$2.png" -colorspace Gray "${tone[@]}" -resize "$((scale * 100))%" "$SHOTS/$2-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$2-ocr.png" "$SHOTS/$2" --psm 11 tsv >/dev/null 2>&1 || return 1
  tesseract "$SHOTS/$2-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$2.txt"
}
# The centre, on the root, of the first word matching regex $3 in capture $2 of window $1.
word_at() {
  local geometry w h x y
  geometry="$(geometry_of "$1")"
  IFS='x+' read -r w h x y <<<"$geometry"
  awk -F'\t' -v want="$3" -v ox="$x" -v oy="$y" -v s="$(cat "$SHOTS/$2.scale")" '
    NR > 1 && $12 ~ want { printf "%d %d\n", ox + ($7 + $9 / 2) / s, oy + ($8 + $10 / 2) / s; found = 1; exit }
    END { if (!found) exit 1 }' "$SHOTS/$2.tsv"
}

# The widget column of the desktop, top left: light text on a dark
# background, turned dark on light for OCR.
read_desktop() {
  xwd -root -silent | convert xwd:- -crop 1000x700+0+0 +repage "$SHOTS/$1.png" 2>/dev/null || return 1
  convert "$SHOTS/$1.png" -colorspace Gray -negate -resize 300% "$SHOTS/$1-ocr.png" 2>/dev/null || return 1
  tesseract "$SHOTS/$1-ocr.png" - --psm 11 2>/dev/null >"$SHOTS/$1.txt"
}

# (1) The quote of the day is on the desktop without any connection.
quote_shown() {
  read_desktop quote || return 1
  grep -qi "Fixture wisdom" "$SHOTS/quote.txt"
}
wait_until quote_shown 30 || fail "the quote of the day did not show: $(tr '\n' ' ' <"$SHOTS/quote.txt")"
echo "quote: shown without any connection"

# (2) The Integrations tab, the GitHub card, a new account.
QT_QPA_PLATFORM=xcb "$KIVO_BIN" "kivo://settings/integrations" >>"$KIVO_LOG" 2>&1 || fail "the second launch failed"
wait_until find_settings 10 || fail "no settings window opened"
click_word() { # $1 capture name, $2 regex, $3 "negate" for light text on a dark face
  local point
  read_window "$settings" "$1" "${3:-}" || return 1
  point="$(word_at "$settings" "$1" "$2")" || return 1
  xdotool mousemove $point click 1
}
# The GitHub card sits in the Developer group, further down the page.
github_card() {
  click_word catalogue "^GitHub$" && return 0
  local geometry w h x y
  IFS='x+' read -r w h x y <<<"$(geometry_of "$settings")"
  xdotool mousemove $((x + w * 2 / 3)) $((y + h / 2)) click 5 click 5 click 5
  sleep 0.3
  return 1
}
wait_until github_card 20 || fail "no GitHub card in the Integrations tab: $(tr '\n' ' ' <"$SHOTS/catalogue.txt")"
wait_until 'click_word accounts "^another$"' 10 || fail "no \"Add another account\" button: $(tr '\n' ' ' <"$SHOTS/accounts.txt")"
# (3) The user name typed into the editor's field, then Save & connect.
wait_until 'click_word editor "Username"' 10 || fail "no user name field in the editor: $(tr '\n' ' ' <"$SHOTS/editor.txt")"
xdotool type --delay 40 "octo"
wait_until 'click_word typed "^Save" negate' 10 || fail "no Save button: $(tr '\n' ' ' <"$SHOTS/typed.txt")"

# (4) The desktop shows the fixture's figures.
figures_shown() {
  read_desktop github || return 1
  grep -q "321" "$SHOTS/github.txt" && grep -q "4,242" "$SHOTS/github.txt"
}
wait_until figures_shown 30 || fail "the GitHub widget did not show the fixture's numbers: $(tr '\n' ' ' <"$SHOTS/github.txt")"
grep -q '"/users/octo"' "$E2E_HOME/requests.log" || fail "the profile was not asked for"
grep -q '"auth": "' "$E2E_HOME/requests.log" && fail "a request carried an Authorization header without a token"
echo "github: 321 stars and 4,242 followers on the desktop"

# (5) One change, one request: the save asked for the profile once, and the
# start asked for the quote once (a save used to bring several passes).
asked() { grep -c "\"path\": \"$1\"" "$E2E_HOME/requests.log"; }
[ "$(asked /users/octo)" -eq 1 ] || fail "the profile was asked $(asked /users/octo) times for one save"
[ "$(asked /random)" -eq 1 ] || fail "the quote was asked $(asked /random) times"
echo "requests: one for the save, one for the quote"

stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
[ -z "${KIVO_SHOTS_DIR:-}" ] && rm -rf "$E2E_HOME"
exit 0
