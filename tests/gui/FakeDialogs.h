#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "app/ui/UserDialogs.h"
#include "gui/Form1Access.h"
#include "processing/ui/CancelDlg.h"

namespace gazou::test {

// Answers the program's questions in tests and records what was asked.
struct TFakeDialogsState {
    QStringList Messages;
    QStringList ErrorReports;
    bool ErrorReportAnswer = true;
    std::deque<std::optional<QString>> OpenAnswers;
    std::deque<std::optional<QString>> SaveAnswers;
    std::vector<TFileDialog> OpenDialogsShown;
    std::vector<TFileDialog> SaveDialogsShown;
    // Runs when a message box appears (e.g. to look at the window then).
    std::function<void(const QString&)> OnMessage;
};

class TFakeDialogs : public TUserDialogs {
public:
    explicit TFakeDialogs(std::shared_ptr<TFakeDialogsState> state) : State(std::move(state)) {}
    void ShowMessage(QWidget*, const QString& text) override {
        State->Messages << text;
        if (State->OnMessage) State->OnMessage(text);
    }
    bool ShowErrorReport(const QString& text) override {
        State->ErrorReports << text;
        return State->ErrorReportAnswer;
    }
    std::optional<QString> ExecuteOpenDialog(QWidget*, const TFileDialog& dialog) override {
        State->OpenDialogsShown.push_back(dialog);
        return Next(State->OpenAnswers);
    }
    std::optional<QString> ExecuteSaveDialog(QWidget*, const TFileDialog& dialog) override {
        State->SaveDialogsShown.push_back(dialog);
        return Next(State->SaveAnswers);
    }

private:
    static std::optional<QString> Next(std::deque<std::optional<QString>>& answers) {
        std::optional<QString> answer;
        if (!answers.empty()) {
            answer.swap(answers.front());
            answers.pop_front();
        }
        return answer;
    }
    std::shared_ptr<TFakeDialogsState> State;
};

// Clicks the progress dialog's Cancel through an event posted when the dialog
// shows: the run's start was posted before it, so the click arrives when the
// run first lets events through (a Make: after its first row).
class CancelEarly : public QObject {
public:
    explicit CancelEarly(TCancelDlg& dialog);
    ~CancelEarly() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCancelDlg& Dialog;
};

// A shown main window with fake dialogs installed for the test's lifetime.
class TWindowFixture {
public:
    TWindowFixture();
    ~TWindowFixture();
    // The window's insides; Form().Window is the window itself.
    TForm1Access& Form() { return *Access; }
    TFakeDialogsState& Dialogs() { return *State; }
    // A key press on the active window, as a person would type it.
    void PressKey(Qt::Key key, Qt::KeyboardModifiers modifiers);
    // Lets Qt deliver pending events (paints, layout, posted messages).
    static void Settle();

private:
    std::shared_ptr<TFakeDialogsState> State = std::make_shared<TFakeDialogsState>();
    std::unique_ptr<TUserDialogs> Previous;
    std::unique_ptr<TForm1> Window;
    std::unique_ptr<TForm1Access> Access;
};

}  // namespace gazou::test
