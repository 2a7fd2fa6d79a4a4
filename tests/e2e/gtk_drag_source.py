"""A window that files are dragged from, drawn by GTK as a file manager's
is, for the end-to-end tests: a press in it starts a drag of the files
named on the command line, offered the way GTK offers them (text/uri-list
among more types than XDND names in its first message). Prints "ready"
once shown, then "dropped" or "refused" when a drag ends."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

uris = ["file://" + path for path in sys.argv[1:]]
window = Gtk.Window(title="e2e-gtk-drag-source")
window.set_default_size(200, 150)
window.move(40, 600)
area = Gtk.EventBox()
area.add(Gtk.Label(label="drag me"))
window.add(area)
targets = Gtk.TargetList.new([])
targets.add_uri_targets(0)
targets.add_text_targets(1)
area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
area.drag_source_set_target_list(targets)


def data_get(_widget, _context, data, info, _time):
    if info == 0:
        data.set_uris(uris)
    else:
        data.set_text("\n".join(uris), -1)


def drag_end(_widget, context):
    print("dropped" if Gdk.drag_drop_succeeded(context) else "refused", flush=True)


area.connect("drag-data-get", data_get)
area.connect("drag-end", drag_end)
window.connect("destroy", Gtk.main_quit)
window.connect("map-event", lambda *_: print("ready", flush=True))
window.show_all()
Gtk.main()
