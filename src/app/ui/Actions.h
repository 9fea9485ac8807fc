#pragma once

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace gazou {

class TActionList;

// A command of the window. Unlike a checkable QAction, choosing it never
// flips its own check mark: the handlers decide, and checking one action of
// a group (GroupIndex > 0) unchecks the others. Actions are never disabled.
class TAction : public QObject {
    Q_OBJECT
public:
    TAction(TActionList& list, QString name, QString caption, QKeySequence shortCut, int tag, int groupIndex,
            bool checked);

    QKeySequence ShortCut;
    int Tag = 0;
    int GroupIndex = 0;
    std::function<void(TAction*)> OnExecute;

    const QString& Caption() const { return CaptionText; }
    void SetCaption(const QString& caption);
    bool Checked() const { return CheckedState; }
    void SetChecked(bool checked);

    // Runs OnExecute; an exception it raises goes to the error box here.
    void Execute();

signals:
    void Changed();

private:
    TActionList& List;
    QString CaptionText;
    bool CheckedState = false;
};

class TActionList {
public:
    TAction* Add(std::unique_ptr<TAction> action);
    const std::vector<std::unique_ptr<TAction>>& Actions() const { return Items; }
    void UncheckGroupExcept(const TAction& kept);

private:
    std::vector<std::unique_ptr<TAction>> Items;
};

}  // namespace gazou
