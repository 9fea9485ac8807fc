#pragma once

#include <QMimeData>
#include <QString>
#include <optional>

namespace gazou {

// What a drag onto the window offers to open: the local path of its first
// URL, when that URL names a local file that is not a folder. Nothing for a
// URL of another scheme, a folder, text or a drag without URLs. A missing or
// unreadable file is offered all the same: opening it reports why it cannot.
std::optional<QString> DroppedFile(const QMimeData& offered);

// The action a file drop is accepted with: a copy, or a link when the source
// offers only that. Never a move: after a move the source deletes the file it
// believes moved, and opening reads it only. IgnoreAction when neither is offered.
Qt::DropAction FileDropAction(Qt::DropActions possible);

}  // namespace gazou
