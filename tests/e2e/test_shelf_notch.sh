# The file shelf in the notch, used as a person would: files shelved in an
# earlier run are still there after they were renamed, moved or saved over
# by an editor, under their new names; a rename while Kivo runs shows at
# once; and a file dragged from another program and held at the top centre
# opens the closed notch, and dropping it there shelves it. The tiles are
# read back from the open panel, the shelf from the stored settings.
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_programs xdotool xwd convert tesseract xwininfo python3
# The drag comes from a GTK window, as from most file managers; the
# system's Python carries GTK's bindings.
GTK_PYTHON=/usr/bin/python3
"$GTK_PYTHON" -c 'import gi; gi.require_version("Gtk", "3.0")' 2>/dev/null || fail "GTK's Python bindings are missing"

make_private_home
SHOTS="${KIVO_SHOTS_DIR:-$E2E_HOME/shots}"
DOCS="$E2E_HOME/Documents"
mkdir -p "$SHOTS" "$DOCS"
only_in_notch fileShelf
helpers=()
trap 'for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null; done; stop_kivo; rm -rf "$E2E_HOME"' EXIT

# Three files on the shelf of an earlier run, stored as Kivo stores them.
for name in pier beacon log; do echo "$name" >"$DOCS/$name.txt"; done
shelf="$(python3 - "$DOCS" <<'PY'
import base64, json, os, sys, uuid
items = []
for name in ("pier.txt", "beacon.txt", "log.txt"):
    path = os.path.join(sys.argv[1], name)
    info = os.stat(path)
    items.append({"id": str(uuid.uuid4()).upper(), "path": path, "device": str(info.st_dev),
                  "inode": str(info.st_ino), "name": name, "added": 757382400.0})
print(json.dumps(base64.b64encode(json.dumps(items).encode()).decode()))
PY
)"
add_setting zelt.fileShelf.items data "$shelf"
# Meanwhile: one renamed, one moved into a folder, one saved over by an
# editor (written aside, renamed into place).
mv "$DOCS/pier.txt" "$DOCS/dock.txt"
mkdir -p "$DOCS/Archive" && mv "$DOCS/beacon.txt" "$DOCS/Archive/beacon.txt"
echo "log, edited" >"$DOCS/.log.txt.swp" && mv "$DOCS/.log.txt.swp" "$DOCS/log.txt"

# The stored shelf: one path a line.
stored_paths() {
  python3 - "$XDG_CONFIG_HOME/Zelt/defaults.json" <<'PY'
import base64, json, sys
value = json.load(open(sys.argv[1]))["values"].get("zelt.fileShelf.items")
for item in (json.loads(base64.b64decode(value["value"])) if value else []):
    print(item["path"])
PY
}
stores() { stored_paths | grep -qx "$1"; }

start_kivo
notch_position

wait_until "stores '$DOCS/dock.txt' && stores '$DOCS/Archive/beacon.txt' && stores '$DOCS/log.txt'" 30 \
  || fail "the shelf did not follow its files; it stores: $(stored_paths | tr '\n' ' ')"
echo "the stored shelf follows the renamed, moved and saved-over files"

# The small names under the tiles read best a little darker.
panel_shows() { read_notch_panel 75% && awk '{print $3}' "$SHOTS/panel.tsv" | grep -q "$1"; }
wait_until "panel_shows dock && panel_shows beacon" 60 \
  || fail "the tiles do not show the files' new names (shot in $SHOTS/panel.png)"
echo "the tiles show the new names"

# Renamed while Kivo runs.
mv "$DOCS/dock.txt" "$DOCS/berth.txt"
wait_until "stores '$DOCS/berth.txt'" 20 || fail "a rename while running was not followed"
wait_until "panel_shows berth" 30 || fail "the tile does not show the name after a rename (shot in $SHOTS/panel.png)"
echo "a rename while running shows at once"

# The panel closes once the pointer leaves.
point_to "$((PX + 200))" "$((PY + PH / 2))"
wait_until "[ -z \"\$(window_named 'Kivo notch')\" ]" 10 || fail "the panel did not close when the pointer left"

# A file dragged from another program and held at the top centre opens the
# closed panel; dropped there, it is shelved.
echo "harbour" >"$DOCS/harbour.txt"
"$GTK_PYTHON" "$(dirname "${BASH_SOURCE[0]}")/gtk_drag_source.py" "$DOCS/harbour.txt" >"$E2E_HOME/drag.log" 2>&1 &
helpers+=($!)
wait_until "grep -q ready '$E2E_HOME/drag.log'" 10 || fail "the drag source did not start"
wait_until "[ -n \"\$(window_named e2e-gtk-drag-source)\" ]" 10 || fail "the drag source window did not show"
read -r sx sy sw sh < <(window_place "$(window_named e2e-gtk-drag-source)")
xdotool mousemove $((sx + sw / 2)) $((sy + sh / 2)) mousedown 1
# The drag starts once the pointer moves with the button held; then it
# travels to the notch in a few steps, as a hand does, and rests there.
for step in $(seq 1 6); do
  xdotool mousemove $((sx + sw / 2 + (CX - sx - sw / 2) * step / 6)) $((sy + sh / 2 + (TOP + 5 - sy - sh / 2) * step / 6))
done
wait_until "[ -n \"\$(window_named 'Kivo notch')\" ]" 10 \
  || { xdotool mouseup 1; fail "a file held at the top centre does not open the notch"; }
# Into the open panel, and let go.
for step in $(seq 1 5); do xdotool mousemove "$CX" $((TOP + 5 + step * 12)); done
xdotool mouseup 1
wait_until "stores '$DOCS/harbour.txt'" 10 || fail "the file dropped on the notch was not shelved ($(cat "$E2E_HOME/drag.log"))"
echo "a file dragged to the notch opens it and is shelved"

check_log_clean
echo "PASS: file shelf in the notch"
