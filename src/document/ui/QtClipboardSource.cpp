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

TClipboardSource::TRead TQtClipboardSource::PrepareRead() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString format = offered ? FirstPictureFormat(*offered) : QString();
    if (format.isEmpty()) return [](TWorkProgress&) { return TClipboardPictureRead{}; };
    return [payload = TakeClipboardPayload(*offered, format)](TWorkProgress& progress) {
        return TClipboardPictureRead{TClipboardPictureRead::TOutcome::Picture, ReadClipboardPayload(payload, &progress)};
    };
}

}  // namespace gazou
