/*
 * Reads the clipboard through Qt in two steps: PrepareRead takes the data at once, and the
 * callable it returns decodes it later. An owner that stayed silent is told from one that sent
 * nothing by how long the empty read took.
 */
#include "document/ui/QtClipboardSource.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include "document/ui/ClipboardPicture.h"

namespace gazou {

// The limit is 950 ms: an empty read after 950 ms is NoAnswer, one after 949 ms a Picture without
// pixels.
TClipboardPictureRead::TOutcome EmptyReadOutcome(std::chrono::milliseconds waited) {
    return waited >= kUnansweredAfter ? TClipboardPictureRead::TOutcome::NoAnswer
                                      : TClipboardPictureRead::TOutcome::Picture;
}

TQtClipboardSource::TQtClipboardSource()
    : ClipboardChanged(QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                        [this] { Unanswered = nullptr; })) {}

// The connected lambda holds this, so it must not outlive the object.
TQtClipboardSource::~TQtClipboardSource() { QObject::disconnect(ClipboardChanged); }

bool TQtClipboardSource::OffersPicture() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    return offered && !FirstPictureFormat(*offered).isEmpty();
}

TClipboardSource::TRead TQtClipboardSource::PrepareRead() {
    using TOutcome = TClipboardPictureRead::TOutcome;
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString format = offered ? FirstPictureFormat(*offered) : QString();
    if (format.isEmpty()) return [](TWorkProgress&) { return TClipboardPictureRead{}; };
    QElapsedTimer waited;
    waited.start();
    TClipboardPayload payload = TakeClipboardPayload(*offered, format);
    if (format != kQtImageFormat && payload.Bytes.isEmpty()) {
        TOutcome outcome = TOutcome::NoAnswer;
        // A repeated read of a silent offer may take 0 ms, which the time alone would class as
        // Picture; the remembered pointer keeps it NoAnswer.
        if (offered != Unanswered) {
            outcome = EmptyReadOutcome(std::chrono::milliseconds(waited.elapsed()));
            if (outcome == TOutcome::NoAnswer) Unanswered = offered;
        }
        return [outcome](TWorkProgress&) { return TClipboardPictureRead{outcome, nullptr}; };
    }
    // The callable owns the payload and uses neither the clipboard nor this object.
    return [payload = std::move(payload)](TWorkProgress& progress) {
        return TClipboardPictureRead{TOutcome::Picture, ReadClipboardPayload(payload, &progress)};
    };
}

}  // namespace gazou
