#include "app/Form1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMenuBar>
#include <QShortcut>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>

#include "app/ui/Application.h"
#include "app/ui/BusyCursor.h"
#include "bitmap/MemoryWarmer.h"
#include "bitmap/PixelMemory.h"
#include "document/ui/PlatformClipboard.h"
#include "processing/ui/ArrivalWatch.h"
#include "processing/ui/CancelDlg.h"
#include "processing/ui/WorkDialog.h"
#include "result/MakeResult.h"
#include "view/ui/Shape.h"
#include "view/ui/PaintBox.h"

namespace gazou {
namespace {

const QStringList kFilterDescriptions{QStringLiteral("JPEG Files (*.jpg, *jpeg)"), QStringLiteral("All Files (*.*)")};
// A window that has painted nothing for this long counts as idle: a person
// takes longer than that between two keys, and the key's own work is done.
constexpr int kIdleAfterPaintMs = 250;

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

}  // namespace

QEvent::Type TStartEffectEvent::EventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

TForm1::TForm1() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Form1"));
    BuildControls();
    BuildFileMenu();
    BuildEditMenu();
    BuildSelectAreaMenu();
    BuildMakeMenu();
    BuildViewMenu();
    BindShortcuts();
    Clipboard = MakeClipboardSource();
    FormCreate();
    CancelDlg = new TCancelDlg(this);
    auto watch = std::make_unique<TArrivalWatch>(DisplayConnectionDescriptor());
    if (watch->Valid()) DisplayWatch = std::move(watch);
    MemoryWarmer = std::make_unique<TMemoryWarmer>(PixelPool(), [this] {
        // On the warmer's thread: the window takes what it prepared on its own.
        QMetaObject::invokeMethod(this, [this] {
            if (PrepareResultPageImage()) WarmMemoryWhenIdle();
        }, Qt::QueuedConnection);
    });
    IdleTimer = new QTimer(this);
    IdleTimer->setSingleShot(true);
    IdleTimer->setInterval(kIdleAfterPaintMs);
    connect(IdleTimer, &QTimer::timeout, this, &TForm1::WarmMemory);
    WarmMemoryWhenIdle();
}

TForm1::~TForm1() { FormDestroy(); }

void TForm1::BuildControls() {
    // A file dropped anywhere on the window opens.
    setAcceptDrops(true);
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

TAction* TForm1::AddAction(const TActionParts& parts) {
    TAction* action =
        ActionList1.Add(std::make_unique<TAction>(ActionList1, QString::fromLatin1(parts.Name),
                                                  QString::fromLatin1(parts.Caption), parts.ShortCut, parts.Tag,
                                                  parts.GroupIndex, parts.Checked));
    action->OnExecute = [this, handler = parts.OnExecute](TAction* sender) { (this->*handler)(sender); };
    return action;
}

QMenu* TForm1::AddMenu(const char* name, const char* caption, void (TForm1::*titleClick)()) {
    QMenu* menu = menuBar()->addMenu(QString::fromLatin1(caption));
    menu->setObjectName(QString::fromLatin1(name));
    if (titleClick) {
        connect(menu, &QMenu::aboutToShow, this, titleClick);
        MenuTitleClicks.emplace_back(menu, titleClick);
    }
    return menu;
}

TMenuItem* TForm1::AddEntry(QMenu* menu, TAction* action, const char* name) {
    for (const auto& [titled, titleClick] : MenuTitleClicks)
        if (titled == menu) ShortcutMenus.emplace_back(action, titleClick);
    // Owned by the menu, as its QAction is.
    return new TMenuItem(*menu, *action, QString::fromLatin1(name));
}

void TForm1::BindShortcuts() {
    // The one action without a menu entry.
    Action_SwitchPage = AddAction({.Name = "Action_SwitchPage",
                                   .Caption = "Action_SwitchPage",
                                   .ShortCut = QKeySequence(Qt::SHIFT | Qt::Key_Space),
                                   .OnExecute = &TForm1::Action_SwitchPageExecute});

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

    // The captions, menu by menu from the left: each menu's title, then its
    // actions' captions in the order of its entries.
    SetFileMenuCaptions();
    SetEditMenuCaptions();
    SetSelectAreaMenuCaptions();
    SetMakeMenuCaptions();
    SetViewMenuCaptions();

    PageControl1->setTabText(PageControl1->indexOf(TabSheetSrc), QStringLiteral("処理前"));
    PageControl1->setTabText(PageControl1->indexOf(TabSheetDst), QStringLiteral("処理後"));

    // The client area below the menu bar is 593 x 446.
    resize(593, 446 + menuBar()->sizeHint().height());
}

// Releases the source picture, then the result. Left to the destructor,
// the members would go in the opposite order.
void TForm1::FormDestroy() {
    SrcBitmap.reset();
    DstBitmap.reset();
}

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

bool TForm1::RunLongWork(const std::function<void(TWorkProgress&)>& work) {
    // The hourglass says why input waits.
    const TBusyCursor busy;
    LongWorkRunning = true;
    const struct TWorkEnd {
        bool& Running;
        ~TWorkEnd() { Running = false; }
    } end{LongWorkRunning};
    return RunWithProgressDialog(this, work);
}

void TForm1::TakeOverSource(TBitmap32& picture, TStretchedImage stretch) {
    SrcBitmap->TakeOver(picture);
    PaintBoxSrc->KeepStretch(*SrcBitmap, std::move(stretch));
}

void TForm1::WarmMemoryWhenIdle() { IdleTimer->start(); }

bool TForm1::WindowBusy() const {
    // Work beside the event loop and a processing run paint through dialogs
    // of their own: the window is not idle then.
    return LongWorkRunning || CancelDlg->isVisible();
}

TSize TForm1::PageDeviceSize() const {
    // Both pages have the size of the page in front, where a Make lays out its page.
    const TPaintBox* page = PageControl1->currentWidget() == TabSheetDst ? PaintBoxDst : PaintBoxSrc;
    const TRect box = page->DeviceClientRect();
    return TSize{box.Width(), box.Height()};
}

void TForm1::WarmMemory() {
    if (WindowBusy()) {
        WarmMemoryWhenIdle();
        return;
    }
    // First, so that the warmer prepares the result again if the image took its block.
    PrepareResultPageImage();
    MemoryWarmer->Want(MemoryForNextKeys(*SrcBitmap, PageDeviceSize()));
}

bool TForm1::PrepareResultPageImage() {
    if (WindowBusy() || !DstBitmap->Empty() || SrcBitmap->Empty()) return false;
    const TSize result = ResultSize(TRect{0, 0, SrcBitmap->Width, SrcBitmap->Height}, PageDeviceSize());
    if (PaintBoxDst->KeptStretch().Image.size() == QSize(result.Width, result.Height)) return false;
    return PaintBoxDst->PrepareKeptImage(result.Width, result.Height);
}

}  // namespace gazou
