#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "app/ui/UserDialogs.h"

namespace gazou::test {
namespace {

// Answers the next message box that comes up, once it is on the screen.
class BoxAnswer : public QObject {
public:
    explicit BoxAnswer(std::function<void(QMessageBox&)> answer) : Answer(std::move(answer)) {
        connect(&Poll, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible()) return;
            Poll.stop();
            Answered = true;
            Answer(*box);
        });
        Poll.start(10);
    }
    bool Answered = false;

private:
    std::function<void(QMessageBox&)> Answer;
    QTimer Poll;
};

// The real error box: ending the program throws away an unsaved result, so
// only its Cancel button does.
TEST(ErrorBox, OnlyTheCancelButtonEndsTheProgram) {
    const struct {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool goOn;
    } cases[] = {
        {"OK", [](QMessageBox& box) { box.button(QMessageBox::Ok)->click(); }, true},
        {"Escape", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); }, true},
        {"the close button", [](QMessageBox& box) { box.close(); }, true},
        {"Enter", [](QMessageBox& box) { QTest::keyClick(&box, Qt::Key_Return); }, true},
        {"the Cancel button",
         [](QMessageBox& box) { QTest::mouseClick(box.button(QMessageBox::Cancel), Qt::LeftButton); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoxAnswer answer(c.answer);
        EXPECT_EQ(UserDialogs().ShowErrorReport(QStringLiteral("JPEG error.")), c.goOn);
        EXPECT_TRUE(answer.Answered);
    }
}

}  // namespace
}  // namespace gazou::test
