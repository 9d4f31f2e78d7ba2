"""A window to drag from: a real X drag (XDND) of one address onto another
window, as a user drags a link or a file from a browser or a file manager.
Usage: drag_source.py URI; prints "ready X Y" (the point to press) once shown."""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

URI = sys.argv[1]


def on_drag_data_get(widget, context, data, info, time):
    if info == 1:
        data.set_uris([URI])
    else:
        data.set_text(URI, -1)


def on_map(window):
    x, y = window.get_position()
    width, height = window.get_size()
    print("ready %d %d" % (x + width // 2, y + height // 2), flush=True)


window = Gtk.Window(title="drag source")
window.set_default_size(160, 160)
window.move(600, 100)
box = Gtk.EventBox()
box.add(Gtk.Label(label="drag me"))
targets = [Gtk.TargetEntry.new("text/uri-list", 0, 1), Gtk.TargetEntry.new("text/plain", 0, 2)]
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, targets, Gdk.DragAction.COPY | Gdk.DragAction.LINK)
box.connect("drag-data-get", on_drag_data_get)
window.add(box)
window.connect("map-event", lambda w, e: on_map(w))
window.connect("destroy", Gtk.main_quit)
window.show_all()
Gtk.main()
