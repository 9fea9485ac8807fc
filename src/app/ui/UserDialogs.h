#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QWidget;

namespace gazou {

// What a file dialog component keeps between uses.
struct TFileDialog {
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    // Pairs of description and patterns, the first selected at start.
    QStringList FilterDescriptions;
    QStringList FilterPatterns;
    bool FileMustExist = false;
    bool OverwritePrompt = false;
};

// The one seam through which the program asks the user something. The
// program shows the real Qt dialogs; tests install answers of their own.
class TUserDialogs {
public:
    virtual ~TUserDialogs() = default;
    virtual void ShowMessage(QWidget* parent, const QString& text) = 0;
    // The top-level error box: true for OK, Escape or closing it (go on), false
    // for its Cancel button alone (end the program).
    virtual bool ShowErrorReport(const QString& text) = 0;
    // The confirmed full path, or nothing when the user cancels.
    virtual std::optional<QString> ExecuteOpenDialog(QWidget* parent, const TFileDialog& dialog) = 0;
    virtual std::optional<QString> ExecuteSaveDialog(QWidget* parent, const TFileDialog& dialog) = 0;
};

TUserDialogs& UserDialogs();
// Replaces the dialogs in use and returns the previous ones.
std::unique_ptr<TUserDialogs> SetUserDialogs(std::unique_ptr<TUserDialogs> dialogs);

}  // namespace gazou
