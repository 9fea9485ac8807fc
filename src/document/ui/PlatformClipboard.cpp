#include "document/ui/PlatformClipboard.h"

#include <QGuiApplication>

#include "document/ui/QtClipboardSource.h"
#include "document/ui/XcbClipboardSource.h"

namespace gazou {
namespace {

// How long a clipboard owner may keep silent before Paste gives up; with the
// requests' own round trips, Paste answers within a second.
constexpr std::chrono::milliseconds kOwnerSilence{900};
// How long a whole read may take, however often the owner speaks. A live
// program hands over even a picture of the largest size in a few seconds;
// the progress dialog lets the user stop earlier.
constexpr std::chrono::milliseconds kWholeRead{30000};

}  // namespace

std::unique_ptr<TClipboardSource> MakeClipboardSource() {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto source = TXcbClipboardSource::Start(kOwnerSilence, kWholeRead)) return source;
    }
    return std::make_unique<TQtClipboardSource>();
}

}  // namespace gazou
