/*
 * Decides whether a drag offers a file to open and which drop action to answer with.
 */
#include "app/ui/DroppedFile.h"

#include <QFileInfo>
#include <QUrl>

namespace gazou {

std::optional<QString> DroppedFile(const QMimeData& offered) {
    if (!offered.hasUrls()) return std::nullopt;
    const QList<QUrl> urls = offered.urls();
    if (urls.isEmpty() || !urls.first().isLocalFile()) return std::nullopt;
    const QString path = urls.first().toLocalFile();
    // isDir is false for a path that doesn't exist, so a missing file passes this test.
    if (path.isEmpty() || QFileInfo(path).isDir()) return std::nullopt;
    return path;
}

Qt::DropAction FileDropAction(Qt::DropActions possible) {
    // Copy is tested first, so it wins when the source offers both.
    if (possible & Qt::CopyAction) return Qt::CopyAction;
    if (possible & Qt::LinkAction) return Qt::LinkAction;
    return Qt::IgnoreAction;
}

}  // namespace gazou
