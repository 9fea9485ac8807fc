#!/usr/bin/python3
# A clipboard owner that trickles its data: it offers FILE as MIME and, asked
# for it, answers incrementally (INCR), 64 bytes at a time with a pause of
# 800 ms before each piece, never silent for long enough to be given up for
# silence. Prints "owning" once it holds the clipboard; runs until killed.
#
#   trickle_owner.py MIME FILE
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event

PIECE_BYTES = 64
PIECE_DELAY_S = 0.8

mime, path = sys.argv[1], sys.argv[2]
data = open(path, 'rb').read()
screen = display.Display()
window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
clipboard = screen.intern_atom('CLIPBOARD')
targets = screen.intern_atom('TARGETS')
incremental = screen.intern_atom('INCR')
offered = screen.intern_atom(mime)
window.set_selection_owner(clipboard, X.CurrentTime)
screen.sync()
print('owning', flush=True)

# Transfers under way: (requestor id, property) -> bytes sent so far.
transfers = {}


def notify(request, property_atom):
    request.requestor.send_event(event.SelectionNotify(
        time=request.time, requestor=request.requestor, selection=request.selection,
        target=request.target, property=property_atom))


while True:
    e = screen.next_event()
    if e.type == X.SelectionRequest:
        if e.target == targets:
            e.requestor.change_property(e.property, Xatom.ATOM, 32, [targets, offered])
            notify(e, e.property)
        elif e.target == offered:
            e.requestor.change_attributes(event_mask=X.PropertyChangeMask)
            e.requestor.change_property(e.property, incremental, 32, [len(data)])
            transfers[(e.requestor.id, e.property)] = (e.requestor, 0)
            notify(e, e.property)
        else:
            notify(e, X.NONE)
        screen.flush()
    elif e.type == X.PropertyNotify and e.state == X.PropertyDelete:
        key = (e.window.id, e.atom)
        if key not in transfers:
            continue
        requestor, sent = transfers[key]
        time.sleep(PIECE_DELAY_S)
        piece = data[sent:sent + PIECE_BYTES]
        requestor.change_property(e.atom, offered, 8, piece)
        if piece:
            transfers[key] = (requestor, sent + len(piece))
        else:
            del transfers[key]
        screen.flush()
