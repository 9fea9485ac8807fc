#include "app/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>

#include "app/ui/Application.h"
#include "processing/ui/CancelDlg.h"
#include "view/ui/CutOutShape.h"
#include "view/ui/PaintBox.h"

namespace gazou {
namespace {

const QStringList kFilterDescriptions{QStringLiteral("JPEG Files (*.jpg, *jpeg)"), QStringLiteral("All Files (*.*)")};
const QStringList kFilterPatterns{QStringLiteral("*.jpg;*.jpeg"), QStringLiteral("*.*")};

QWidget* PageWithPaintBox(QTabWidget* pageControl, const char* pageName, TPaintBox*& paintBox,
                          const char* paintBoxName, const QString& caption) {
    auto* page = new QWidget(pageControl);
    page->setObjectName(QString::fromLatin1(pageName));
    auto* layout = new QGridLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    paintBox = new TPaintBox(page);
    paintBox->setObjectName(QString::fromLatin1(paintBoxName));
    layout->addWidget(paintBox, 0, 0);
    pageControl->addTab(page, caption);
    return page;
}

// The entry is owned by the menu, as its QAction is.
TMenuItem* AddEntry(QMenu* menu, TAction* action, const char* name) {
    return new TMenuItem(*menu, *action, QString::fromLatin1(name));
}

}  // namespace

QEvent::Type TStartEffectEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    BuildControls();
    BuildActions();
    BuildMenus();
    BindShortcuts();
    FormCreate();
    CancelDlg = new TCancelDlg(this);
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildControls() {
    auto* client = new QWidget(this);
    auto* layout = new QGridLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    PageControl1 = new QTabWidget(client);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1, 0, 0);
    setCentralWidget(client);

    TabSheetSrc = PageWithPaintBox(PageControl1, "TabSheetSrc", PaintBoxSrc, "PaintBoxSrc", QStringLiteral("Src"));
    TabSheetDst = PageWithPaintBox(PageControl1, "TabSheetDst", PaintBoxDst, "PaintBoxDst", QStringLiteral("Dst"));
    PaintBoxSrc->OnPaint = [this] { PaintBoxSrcPaint(); };
    PaintBoxSrc->OnDblClick = [this] { PaintBoxSrcDblClick(); };
    PaintBoxDst->OnPaint = [this] { PaintBoxDstPaint(); };
    PaintBoxDst->OnDblClick = [this] { PaintBoxDstDblClick(); };

    Shape_CutOut = new TShape(TabSheetSrc);
    Shape_CutOut->setObjectName(QStringLiteral("Shape_CutOut"));
    Shape_CutOut->setGeometry(81, 57, 222, 223);
    Shape_CutOut->hide();
    Shape_CutOut->raise();
    Shape_CutOut->OnMouseDown = [this](int32_t x, int32_t y) { Shape_CutOutMouseDown(x, y); };
    Shape_CutOut->OnMouseMove = [this](int32_t x, int32_t y) { Shape_CutOutMouseMove(x, y); };
    Shape_CutOut->OnMouseUp = [this](int32_t x, int32_t y) { Shape_CutOutMouseUp(x, y); };

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(24);
    StatusBar1->setSizeGripEnabled(false);
    setStatusBar(StatusBar1);

    for (TFileDialog* dialog : {&OpenDialog1, &SaveDialog1}) {
        dialog->DefaultExt = QStringLiteral(".jpg");
        dialog->FilterDescriptions = kFilterDescriptions;
        dialog->FilterPatterns = kFilterPatterns;
    }
    OpenDialog1.FileMustExist = true;
    SaveDialog1.OverwritePrompt = true;
}

void TForm1::BuildActions() {
    struct Row {
        TAction*& field;
        const char* name;
        const char* caption;
        QKeySequence shortCut;
        int tag;
        int groupIndex;
        bool checked;
        void (TForm1::*onExecute)(TAction*);
    };
    const Row rows[] = {
        {ActionOpen, "ActionOpen", "&Open", QKeySequence(Qt::CTRL | Qt::Key_O), 0, 0, false, &TForm1::ActionOpenExecute},
        {ActionSave, "ActionSave", "&Save", QKeySequence(Qt::CTRL | Qt::Key_S), 0, 0, false, &TForm1::ActionSaveExecute},
        {ActionExit, "ActionExit", "E&xit", QKeySequence(Qt::ALT | Qt::Key_F4), 0, 0, false, &TForm1::ActionExitExecute},
        {ActionCopy, "ActionCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C), 0, 0, false, &TForm1::ActionCopyExecute},
        {ActionPaste, "ActionPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V), 0, 0, false, &TForm1::ActionPasteExecute},
        {ActionRotateRight, "ActionRotateRight", "Rotate Right", QKeySequence(), 0, 0, false, &TForm1::ActionRotateRightExecute},
        {ActionRotateLeft, "ActionRotateLeft", "Rotate Left", QKeySequence(), 0, 0, false, &TForm1::ActionRotateLeftExecute},
        {Action_SwitchPage, "Action_SwitchPage", "Action_SwitchPage", QKeySequence(Qt::SHIFT | Qt::Key_Space), 0, 0, false, &TForm1::Action_SwitchPageExecute},
        {ActionMakeNoEffect, "ActionMakeNoEffect", "No Effect", QKeySequence(Qt::CTRL | Qt::Key_P), etNoEffect, 0, false, &TForm1::ActionMakeExecute},
        {ActionMakeMonochrome, "ActionMakeMonochrome", "&Monochrome", QKeySequence(), etMonochrome, 0, false, &TForm1::ActionMakeExecute},
        {ActionMakeNegative, "ActionMakeNegative", "&Negative", QKeySequence(), etNegative, 0, false, &TForm1::ActionMakeExecute},
        {ActionMakeRigid, "ActionMakeRigid", "&Rigid", QKeySequence(), etRigid, 0, false, &TForm1::ActionMakeExecute},
        {ActionMakeVividExample1, "ActionMakeVividExample1", "&Vivid(1)", QKeySequence(), etVivid, 0, false, &TForm1::ActionMakeExecute},
        {ActionMakeGunya, "ActionMakeGunya", "&Gunya", QKeySequence(), etGunya, 0, false, &TForm1::ActionMakeExecute},
        {ActionAspectRatioNone, "ActionAspectRatioNone", "(none)", QKeySequence(), 0, 200, true, &TForm1::ActionSelectAreaFreeExecute},
        {ActionSelectAreaFree, "ActionSelectAreaFree", "&Square", QKeySequence(), 0, 200, false, &TForm1::ActionSelectAreaFreeExecute},
        {ActionViewNone, "ActionViewNone", "(none)", QKeySequence(), 0, 100, true, &TForm1::ActionViewExecute},
        {ActionViewDarkFrame, "ActionViewDarkFrame", "Dark Frame", QKeySequence(), 0, 100, false, &TForm1::ActionViewExecute},
        {ActionViewWhiteFrame, "ActionViewWhiteFrame", "White Frame", QKeySequence(), 0, 100, false, &TForm1::ActionViewExecute},
    };
    for (const Row& row : rows) {
        row.field = ActionList1.Add(std::make_unique<TAction>(
            ActionList1, QString::fromLatin1(row.name), QString::fromLatin1(row.caption), row.shortCut, row.tag,
            row.groupIndex, row.checked));
        row.field->OnExecute = [this, handler = row.onExecute](TAction* sender) { (this->*handler)(sender); };
    }
}

void TForm1::BuildMenus() {
    auto addMenu = [this](const char* name, const char* caption) {
        QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
        menu->setObjectName(QString::fromLatin1(name));
        return menu;
    };
    MenuItemFile = addMenu("MenuItemFile", "&File");
    AddEntry(MenuItemFile, ActionOpen, "MenuItem1");
    MenuItemSave = AddEntry(MenuItemFile, ActionSave, "MenuItemSave");
    MenuItemFile->addSeparator()->setObjectName(QStringLiteral("MenuItem3"));
    AddEntry(MenuItemFile, ActionExit, "MenuItem4");

    MenuItemEdit = addMenu("MenuItemEdit", "&Edit");
    MenuItemCopy = AddEntry(MenuItemEdit, ActionCopy, "MenuItemCopy");
    MenuItemPaste = AddEntry(MenuItemEdit, ActionPaste, "MenuItemPaste");
    MenuItemEdit->addSeparator()->setObjectName(QStringLiteral("MenuItem37"));
    MenuItemRotateRight = AddEntry(MenuItemEdit, ActionRotateRight, "MenuItemRotateRight");
    MenuItemRotateLeft = AddEntry(MenuItemEdit, ActionRotateLeft, "MenuItemRotateLeft");

    MenuItemSelectArea = addMenu("MenuItemSelectArea", "&Select Area");
    AddEntry(MenuItemSelectArea, ActionAspectRatioNone, "MenuItem11");
    AddEntry(MenuItemSelectArea, ActionSelectAreaFree, "MenuItem21");

    MenuItemMake = addMenu("MenuItemMake", "&Make");
    AddEntry(MenuItemMake, ActionMakeNoEffect, "MenuItem13");
    AddEntry(MenuItemMake, ActionMakeMonochrome, "MenuItem2");
    AddEntry(MenuItemMake, ActionMakeNegative, "MenuItem5");
    AddEntry(MenuItemMake, ActionMakeRigid, "MenuItem7");
    AddEntry(MenuItemMake, ActionMakeVividExample1, "MenuItem6");
    AddEntry(MenuItemMake, ActionMakeGunya, "MenuItem10");

    MenuItemView = addMenu("MenuItemView", "&View");
    AddEntry(MenuItemView, ActionViewNone, "MenuItem14");
    AddEntry(MenuItemView, ActionViewDarkFrame, "MenuItem8");
    AddEntry(MenuItemView, ActionViewWhiteFrame, "MenuItem9");

    connect(MenuItemFile, &QMenu::aboutToShow, this, &TForm1::MenuItemFileClick);
    connect(MenuItemEdit, &QMenu::aboutToShow, this, &TForm1::MenuItemEditClick);
    connect(MenuItemMake, &QMenu::aboutToShow, this, &TForm1::MenuItemMakeClick);
}

void TForm1::BindShortcuts() {
    for (TAction* action : {ActionOpen, ActionSave}) ShortcutMenus.emplace_back(action, &TForm1::MenuItemFileClick);
    for (TAction* action : {ActionCopy, ActionPaste}) ShortcutMenus.emplace_back(action, &TForm1::MenuItemEditClick);
    ShortcutMenus.emplace_back(ActionMakeNoEffect, &TForm1::MenuItemMakeClick);

    for (const auto& action : ActionList1.Actions()) {
        if (action->ShortCut.isEmpty()) continue;
        auto* shortcut = new QShortcut(action->ShortCut, this);
        TAction* target = action.get();
        connect(shortcut, &QShortcut::activated, this, [this, target] {
            // As a menu would: its title is clicked first, so the entries'
            // state is fresh; the command then runs whether or not its
            // entry is greyed, and checks its own precondition.
            for (const auto& [menuAction, titleClick] : ShortcutMenus)
                if (menuAction == target) (this->*titleClick)();
            target->Execute();
        });
    }
}

void TForm1::FormCreate() {
    SrcBitmap = std::make_unique<TBitmap32>();
    DstBitmap = std::make_unique<TBitmap32>();
    setWindowTitle(ApplicationTitle());
    ColorDialog_BkgColor.Color = clWhite;
    ShowPage(TabSheetSrc);

    MenuItemFile->setTitle(QStringLiteral("ファイル(&F)"));
    ActionOpen->SetCaption(QStringLiteral("開く(&O)"));
    ActionSave->SetCaption(QStringLiteral("保存(&S)"));
    ActionExit->SetCaption(QStringLiteral("終了(&X)"));
    MenuItemEdit->setTitle(QStringLiteral("編集(&E)"));
    ActionCopy->SetCaption(QStringLiteral("コピー(&C)"));
    ActionPaste->SetCaption(QStringLiteral("貼付け(&P)"));
    ActionRotateRight->SetCaption(QStringLiteral("右回転(&R)"));
    ActionRotateLeft->SetCaption(QStringLiteral("左回転(&L)"));
    MenuItemSelectArea->setTitle(QStringLiteral("切出し枠(&S)"));
    ActionSelectAreaFree->SetCaption(QStringLiteral("自由選択(&F)"));
    MenuItemMake->setTitle(QStringLiteral("画像処理の実行(&M)"));
    ActionMakeNoEffect->SetCaption(QStringLiteral("コピーするだけ"));
    ActionMakeMonochrome->SetCaption(QStringLiteral("白黒(&M)"));
    ActionMakeNegative->SetCaption(QStringLiteral("反転(&N)"));
    ActionMakeRigid->SetCaption(QStringLiteral("くっきり(&R)"));
    ActionMakeVividExample1->SetCaption(QStringLiteral("鮮やか(&V)"));
    ActionMakeGunya->SetCaption(QStringLiteral("ぐにゃ(&G)"));
    MenuItemView->setTitle(QStringLiteral("処理後の表示(&V)"));
    ActionViewDarkFrame->SetCaption(QStringLiteral("周囲を暗くする(&D)"));
    ActionViewWhiteFrame->SetCaption(QStringLiteral("周囲を白くする(&W)"));

    PageControl1->setTabText(PageControl1->indexOf(TabSheetSrc), QStringLiteral("処理前"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheetDst), QStringLiteral("処理後"));

    // The client area below the menu bar is 593 x 446.
    resize(593, 446 + menuBar()->sizeHint().height());
}

void TForm1::FormDestroy() {
    SrcBitmap.reset();
    DstBitmap.reset();
}

void TForm1::ActionExitExecute(TAction*) { QApplication::quit(); }

void TForm1::closeEvent(QCloseEvent* event) {
    event->accept();
    QApplication::quit();
}

bool TForm1::event(QEvent* event) {
    if (event->type() == TStartEffectEvent::EventType()) {
        RunEffect(static_cast<TStartEffectEvent*>(event)->EffectTag);
        return true;
    }
    return QMainWindow::event(event);
}

void TForm1::ShowPage(QWidget* page) { PageControl1->setCurrentWidget(page); }

void TForm1::ShowMessage(const QString& text) { UserDialogs().ShowMessage(this, text); }

}  // namespace gazou
