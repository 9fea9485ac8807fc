#pragma once

#include <QString>

namespace gazou {

struct TPathParts {
    QString Directory;  // up to and including the last "/", empty without one
    QString FileName;   // what follows it
};

// Splits at the last "/" only: on Linux ":" and "\" belong to file names.
inline TPathParts SplitPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return {path.left(slash + 1), path.mid(slash + 1)};
}

}  // namespace gazou
