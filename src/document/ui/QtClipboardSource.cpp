#include "document/ui/QtClipboardSource.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>

#include "document/ui/ClipboardPicture.h"

namespace gazou {

TClipboardPictureRead::TOutcome EmptyReadOutcome(std::chrono::milliseconds waited) {
    return waited >= kUnansweredAfter ? TClipboardPictureRead::TOutcome::NoAnswer
                                      : TClipboardPictureRead::TOutcome::Picture;
}

TQtClipboardSource::TQtClipboardSource()
    : ClipboardChanged(QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged,
                                        [this] { Unanswered = nullptr; })) {}

TQtClipboardSource::~TQtClipboardSource() { QObject::disconnect(ClipboardChanged); }

bool TQtClipboardSource::OffersPicture() {
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    return offered && !FirstPictureFormat(*offered).isEmpty();
}

TClipboardPictureRead TQtClipboardSource::ReadPicture() {
    using TOutcome = TClipboardPictureRead::TOutcome;
    const QMimeData* offered = QGuiApplication::clipboard()->mimeData();
    const QString format = offered ? FirstPictureFormat(*offered) : QString();
    if (format.isEmpty()) return {};
    if (format == kQtImageFormat) return {TOutcome::Picture, ReadClipboardPicture(*offered, format)};

    QElapsedTimer waited;
    waited.start();
    const QByteArray bytes = offered->data(format);
    if (bytes.isEmpty()) {
        if (offered == Unanswered) return {TOutcome::NoAnswer, {}};
        const TOutcome outcome = EmptyReadOutcome(std::chrono::milliseconds(waited.elapsed()));
        if (outcome == TOutcome::NoAnswer) Unanswered = offered;
        return {outcome, {}};
    }
    return {TOutcome::Picture, ReadPictureBytes(bytes)};
}

}  // namespace gazou
