#pragma once

#include <QDialog>

class QPushButton;

namespace gazou {

// The window flags of every progress dialog: a caption with a close button,
// fixed in size.
inline constexpr Qt::WindowFlags kProgressDialogFlags =
    Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

// The look every progress dialog of the program shares: the caption
// "Processing...", its fixed size in the middle of the screen, the status
// (the percentage, or what stands in for it) across the top and the Cancel
// button below it.
void SetProgressDialogLook(QDialog& dialog, QWidget& status, QPushButton& cancel);

}  // namespace gazou
