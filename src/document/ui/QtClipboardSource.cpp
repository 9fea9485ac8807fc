#include "document/ui/QtClipboardSource.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "document/ui/ClipboardPicture.h"

namespace gazou {

bool TQtClipboardSource::OffersPicture() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    return offered && !FirstPictureFormat(*offered).isEmpty();
}

TClipboardPictureRead TQtClipboardSource::ReadPicture() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString format = offered ? FirstPictureFormat(*offered) : QString();
    if (format.isEmpty()) return {};
    return {TClipboardPictureRead::TOutcome::Picture, ReadClipboardPicture(*offered, format)};
}

}  // namespace gazou
