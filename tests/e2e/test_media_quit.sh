# Quitting while the media tools face a hostile desktop, as a logout does
# (SIGTERM): a player whose picture is a named pipe that nobody writes,
# and a program that changes the clipboard a thousand times a second.
# Kivo quits promptly each time, and the clipboard history keeps what it
# showed.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_programs xwd convert tesseract xrandr
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "no session bus"
need_test_tools tool_fake_mpris_player tool_clipboard_owner

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
mkdir -p "$SHOTS"
read_widget_kinds
map=""
for kind in $kinds; do
  case "$kind" in
    nowPlaying | clipboard) map+="\"$kind\":\"always\"," ;;
    *) map+="\"$kind\":\"off\"," ;;
  esac
done
write_plain_settings "{${map%,}}"
HISTORY="$XDG_DATA_HOME/Zelt/Clipboard/history.json"
helpers=()
trap 'for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done; stop_kivo; rm -rf "$E2E_HOME"' EXIT

# SIGTERM ends Kivo by itself, not by the kill that stop_kivo sends to a
# program that does not quit in time.
quits_promptly() {
  stop_kivo
  [ "$KIVO_STATUS" -eq 0 ] || fail "$1: kivo did not quit by itself on SIGTERM (status $KIVO_STATUS)"
}

# (a) The player's picture is a pipe: reading it would wait for ever.
mkfifo "$E2E_HOME/cover.png"
"$tools/tool_fake_mpris_player" e2e "Quiet Harbour" "Ada Lovelace" "file://$E2E_HOME/cover.png" \
  >"$E2E_HOME/player.log" 2>&1 &
helpers+=($!)
wait_until "grep -q ready '$E2E_HOME/player.log'" 10 || fail "the stand-in player did not start"
start_kivo
wait_until "screen_text playing && grep -q 'Quiet Harbour' '$SHOTS/playing.txt'" 60 \
  || fail "the player's title never showed (shot in $SHOTS/playing.png)"
quits_promptly "a player's picture named a pipe"
echo "a picture that is a pipe holds nothing up"
kill "${helpers[0]}"

# (b) A program copies a thousand times a second.
start_kivo
"$tools/tool_clipboard_owner" --burst "burst" >"$E2E_HOME/burst.log" 2>&1 &
helpers+=($!)
wait_until "grep -q ready '$E2E_HOME/burst.log'" 10 || fail "the copying program did not start"
# Written while the copies go on, not only once they stop.
wait_until "grep -q 'burst [0-9]' '$HISTORY' 2>/dev/null" 30 || fail "the history was never written during the burst"
quits_promptly "a program copying a thousand times a second"
grep -q 'burst [0-9]' "$HISTORY" || fail "quitting lost the history"
echo "a burst of copies is written as it goes and holds nothing up"

check_log_clean
echo "PASS: quitting with hostile media"
