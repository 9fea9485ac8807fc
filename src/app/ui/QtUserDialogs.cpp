/*
 * Asks the user through Qt's modal message boxes and file dialogs. The rest of the program gets at
 * them through UserDialogs(), which hands out the object held by one static pointer, and
 * SetUserDialogs swaps another implementation into that pointer. Opening and saving share one
 * routine that a flag tells apart; it gives back a path or nothing and leaves the settings it was
 * passed unchanged.
 */
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

#include "app/ui/Application.h"
#include "app/ui/UserDialogs.h"

namespace gazou {
namespace {

QStringList NameFilters(const TFileDialog& dialog) {
    QStringList filters;
    for (qsizetype i = 0; i < dialog.FilterDescriptions.size(); ++i) {
        // value(i) gives an empty string when there are fewer patterns than descriptions. Qt wants
        // blanks between patterns, so "JPEG" with "*.jpg;*.jpeg" becomes "JPEG (*.jpg *.jpeg)".
        QString patterns = dialog.FilterPatterns.value(i);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << dialog.FilterDescriptions[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}

std::optional<QString> RunFileDialog(QWidget* parent, const TFileDialog& dialog, bool save) {
    QFileDialog fileDialog(parent);
    // Qt's own dialog behaves the same on every desktop and can be driven by keys.
    fileDialog.setOption(QFileDialog::DontUseNativeDialog);
    fileDialog.setOption(QFileDialog::HideNameFilterDetails);
    fileDialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    fileDialog.setFileMode(dialog.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    fileDialog.setOption(QFileDialog::DontConfirmOverwrite, !dialog.OverwritePrompt);
    fileDialog.setViewMode(QFileDialog::Detail);
    fileDialog.setSizeGripEnabled(true);
    fileDialog.setNameFilters(NameFilters(dialog));
    QString suffix = dialog.DefaultExt;
    if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
    fileDialog.setDefaultSuffix(suffix);
    if (!dialog.InitialDir.isEmpty()) fileDialog.setDirectory(dialog.InitialDir);
    // Comes after InitialDir, because an absolute FileName brings its own folder and that one then
    // wins.
    if (!dialog.FileName.isEmpty()) fileDialog.selectFile(dialog.FileName);
    if (fileDialog.exec() != QDialog::Accepted || fileDialog.selectedFiles().isEmpty()) return std::nullopt;
    return fileDialog.selectedFiles().constFirst();
}

class TQtUserDialogs : public TUserDialogs {
public:
    void ShowMessage(QWidget* parent, const QString& text) override {
        QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok,
                        parent);
        box.exec();
    }

    bool ShowErrorReport(const QString& text) override {
        QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text,
                        QMessageBox::Ok | QMessageBox::Cancel, QApplication::activeWindow());
        // Ending the program throws away an unsaved result, so it takes the
        // Cancel button itself: Escape and the close button keep working.
        box.setEscapeButton(QMessageBox::Ok);
        box.exec();
        // Tested against Cancel, not Ok, so that every other way out of the box means going on.
        return box.clickedButton() != box.button(QMessageBox::Cancel);
    }

    std::optional<QString> ExecuteOpenDialog(QWidget* parent, const TFileDialog& dialog) override {
        return RunFileDialog(parent, dialog, false);
    }

    std::optional<QString> ExecuteSaveDialog(QWidget* parent, const TFileDialog& dialog) override {
        return RunFileDialog(parent, dialog, true);
    }
};

std::unique_ptr<TUserDialogs>& CurrentDialogs() {
    static std::unique_ptr<TUserDialogs> dialogs = std::make_unique<TQtUserDialogs>();
    return dialogs;
}

}  // namespace

TUserDialogs& UserDialogs() { return *CurrentDialogs(); }

// After the swap the parameter holds the previous dialogs, and a reference got earlier from
// UserDialogs() lives only as long as the caller keeps them. The new pointer must not be null,
// since UserDialogs() dereferences it untested.
std::unique_ptr<TUserDialogs> SetUserDialogs(std::unique_ptr<TUserDialogs> dialogs) {
    std::swap(CurrentDialogs(), dialogs);
    return dialogs;
}

}  // namespace gazou
