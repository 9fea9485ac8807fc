#include "app/ui/DesktopIdentity.h"

#include <QDir>

namespace gazou {

QIcon ApplicationIcon() {
    // The build compiles in each size as :/icons/<size>.png.
    QIcon icon;
    for (const QFileInfo& file : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(file.filePath());
    return icon;
}

QString DesktopEntryName() { return QStringLiteral(GAZOU_APP_ID); }

}  // namespace gazou
