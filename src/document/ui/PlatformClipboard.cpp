#include "document/ui/PlatformClipboard.h"

#include <QGuiApplication>

#include "document/ui/QtClipboardSource.h"
#include "document/ui/XcbClipboardSource.h"

namespace gazou {
namespace {

// How long a clipboard owner may keep silent before Paste gives up; with the
// requests' own round trips, Paste answers within a second.
constexpr std::chrono::milliseconds kOwnerSilence{900};

}  // namespace

std::unique_ptr<TClipboardSource> MakeClipboardSource() {
    if (QGuiApplication::platformName() == QStringLiteral("xcb")) {
        if (auto source = TXcbClipboardSource::Start(kOwnerSilence)) return source;
    }
    return std::make_unique<TQtClipboardSource>();
}

}  // namespace gazou
