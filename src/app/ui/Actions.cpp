/*
 * Holds the window's commands and keeps the check marks of a group exclusive. Each change of
 * caption or mark emits Changed, on which TMenuItem copies the state to its menu entry.
 */
#include "app/ui/Actions.h"

namespace gazou {

TAction::TAction(TActionList& list, QString name, QString caption, QKeySequence shortCut, int tag,
                 int groupIndex, bool checked)
    : ShortCut(std::move(shortCut)),
      Tag(tag),
      GroupIndex(groupIndex),
      List(list),
      CaptionText(std::move(caption)),
      CheckedState(checked) {
    setObjectName(name);
}

void TAction::SetCaption(const QString& caption) {
    CaptionText = caption;
    emit Changed();
}

void TAction::SetChecked(bool checked) {
    // The others get SetChecked(false), which skips this branch, so the calls nest only one level
    // deep.
    if (checked && GroupIndex > 0) List.UncheckGroupExcept(*this);
    CheckedState = checked;
    emit Changed();
}

void TAction::Execute() {
    if (OnExecute) OnExecute(this);
}

TAction* TActionList::Add(std::unique_ptr<TAction> action) {
    Items.push_back(std::move(action));
    // The pointer stays valid as Items grows, since only the unique_ptrs move.
    return Items.back().get();
}

void TActionList::UncheckGroupExcept(const TAction& kept) {
    for (const auto& action : Items) {
        if (action.get() != &kept && action->GroupIndex == kept.GroupIndex && action->Checked()) {
            action->SetChecked(false);
        }
    }
}

}  // namespace gazou
