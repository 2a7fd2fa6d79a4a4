# The clipboard history in the notch, used as a person would: two texts
# copied by another program show as rows; a click on the older row puts it
# back on the clipboard and moves it to the top; the remove button that
# hovering shows takes a row out; the right-click menu's Remove does too.
# The rows are found by reading the open panel back.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_programs xclip xdotool xwd convert tesseract xwininfo

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
only_in_notch clipboard
HISTORY="$XDG_DATA_HOME/Zelt/Clipboard/history.json"

trap 'stop_kivo; rm -rf "$E2E_HOME"' EXIT
start_kivo
notch_position

# Another program copies; it keeps serving its copy until the next one.
copy() { printf '%s' "$1" | xclip -selection clipboard; }
saved() { grep -q "$1" "$HISTORY" 2>/dev/null; }
# The history listens once Kivo is up: copy again until it has heard.
for _ in $(seq 1 10); do
  copy 'Harbour alpha'
  wait_until "saved 'Harbour alpha'" 3 && break
done
saved 'Harbour alpha' || fail "the first copy never reached the history"
copy 'Beacon bravo'
wait_until "saved 'Beacon bravo'" 20 || fail "the second copy never reached the history"

# The place of the first word that begins with $1, as "x y".
word_at() { awk -v w="$1" 'index($3, w) == 1 {print $1, $2; exit}' "$SHOTS/panel.tsv"; }
shows() { read_notch_panel && [ -n "$(word_at "$1")" ]; }

wait_until "shows Harbour && shows Beacon" 60 || fail "the panel does not show both rows (shot in $SHOTS/panel.png)"
read -r hx hy < <(word_at Harbour)
read -r bx by < <(word_at Beacon)
[ "$by" -lt "$hy" ] || fail "the newer copy is not the top row"

# (a) A click on the older row copies it back and moves it to the top.
xdotool mousemove "$hx" "$hy" mousemove_relative 1 0 click 1
wait_until "[ \"\$(xclip -o -selection clipboard)\" = 'Harbour alpha' ]" 10 \
  || fail "a click on the row did not put it back on the clipboard (holds: $(xclip -o -selection clipboard))"
wait_until "read_notch_panel && [ \"\$(word_at Harbour | cut -d' ' -f2)\" -lt \"\$(word_at Beacon | cut -d' ' -f2)\" ]" 20 \
  || fail "the row copied back did not move to the top (shot in $SHOTS/panel.png)"
echo "a click copies the row back"

# (b) Hovering a row shows its remove button at the row's end, in place of
# its age ("now"); a click there takes the row out. The pointer rests on
# the caption first, over no row.
age_beside() { awk -v y="$1" '$3 == "now" && ($2 - y) * ($2 - y) < 64 {print $1, $2; exit}' "$SHOTS/panel.tsv"; }
read -r cx cy < <(word_at CLIPBOARD)
point_to "$cx" "$cy"
wait_until "read_notch_panel && [ -n \"\$(age_beside \$(word_at Beacon | cut -d' ' -f2))\" ]" 20 \
  || fail "the row shows no age to hover (shot in $SHOTS/panel.png)"
read -r bx by < <(word_at Beacon)
read -r ax ay < <(age_beside "$by")
point_to "$((ax + 4))" "$by"
wait_until "read_notch_panel && [ -z \"\$(age_beside $by)\" ]" 10 \
  || fail "hovering the row does not replace its age with the remove button (shot in $SHOTS/panel.png)"
xdotool click 1
wait_until "! saved 'Beacon bravo'" 10 || fail "the remove button did not take the row out"
[ "$(xclip -o -selection clipboard)" = 'Harbour alpha' ] || fail "the remove button copied instead"
echo "hover shows the remove button, and it removes"

# (c) The right-click menu's Remove takes the last row out.
read -r hx hy < <(word_at Harbour)
before="$(xdotool search --onlyvisible --pid "$KIVO_PID" 2>/dev/null | sort)"
xdotool mousemove "$hx" "$hy" mousemove_relative 1 0 click 3
wait_until "comm -13 <(echo \"$before\") <(xdotool search --onlyvisible --pid $KIVO_PID 2>/dev/null | sort) | grep -q ." 10 \
  || fail "a right click on the row opens no menu"
# Copy, then Remove.
xdotool key Down Down Return
wait_until "! saved 'Harbour alpha'" 10 || fail "the menu's Remove did not take the row out"
echo "the row's menu removes it"

check_log_clean
echo "PASS: clipboard rows in the notch"
