# Photo memories in the running program: with the memories widget placed
# and the user's consent stored, a photo in the Pictures folder taken on
# this day two years ago shows on the desktop with its caption.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

command -v xwd >/dev/null || fail "xwd is missing"
command -v convert >/dev/null || fail "ImageMagick's convert is missing"
command -v tesseract >/dev/null || fail "tesseract is missing"

make_private_home
SHOTS="$E2E_HOME/shots"
mkdir -p "$SHOTS" "$HOME/Pictures/2024"

write_photo_taken_two_years_ago "$HOME/Pictures/2024/IMG_0001.jpg" || fail "cannot write the photo"
only_on_desktop memories
add_setting zelt.memories.access bool true
start_kivo
wait_until memory_shown 40 || fail "no memory captioned '2 years ago' on the desktop; read: $(cat "$SHOTS/memory.txt")"
[ -s "$XDG_CACHE_HOME/Zelt/photos.sqlite" ] || fail "no photo index in the cache folder"

kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: a photo from this day two years ago shows on the desktop"
