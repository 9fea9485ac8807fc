#pragma once

class QCoreApplication;

namespace gazou {

// Makes Qt's own texts Japanese, whatever the system's language: the file
// dialogs, the overwrite question and the standard buttons of message boxes,
// inside a window whose every caption is Japanese. The program's own texts are
// not translated. Uses Qt's translation (qtbase_ja) installed with Qt; without
// it Qt's texts stay English. Returns whether it was found.
bool InstallJapaneseQtTexts(QCoreApplication& application);

}  // namespace gazou
