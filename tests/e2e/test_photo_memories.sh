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

# A JPEG whose EXIF block carries the capture date, as a camera writes it.
taken="$(date -d '2 years ago' '+%Y:%m:%d 12:00:00')"
convert -size 320x240 gradient:'#d08040-#4060a0' "$E2E_HOME/plain.jpg"
python3 - "$E2E_HOME/plain.jpg" "$HOME/Pictures/2024/IMG_0001.jpg" "$taken" <<'PY'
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

only_on_desktop memories
add_setting zelt.memories.access bool true
start_kivo

caption_shown() {
  screen_text memory 2
  grep -qi '2 years ago' "$SHOTS/memory.txt"
}
wait_until caption_shown 40 || fail "no memory captioned '2 years ago' on the desktop; read: $(cat "$SHOTS/memory.txt")"
[ -s "$XDG_CACHE_HOME/Zelt/photos.sqlite" ] || fail "no photo index in the cache folder"

kill -0 "$KIVO_PID" 2>/dev/null || fail "kivo died"
stop_kivo
[ "$KIVO_STATUS" -eq 0 ] || fail "kivo exited with status $KIVO_STATUS"
check_log_clean
rm -rf "$E2E_HOME"
echo "PASS: a photo from this day two years ago shows on the desktop"
