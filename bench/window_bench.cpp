#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>

#include "BenchPictures.h"
#include "gui/Form1Access.h"
#include "processing/core/Rigid.h"
#include "processing/ui/CancelDlg.h"
#include "view/ui/PaintBox.h"

namespace gazou::bench {
namespace {

// The insides of the main window, made by main() while the application object lives.
TForm1Access* Window = nullptr;

// A shown main window with a 24-megapixel camera picture on the Src page,
// sized so the fitted picture is about 1620 x 1080.
TForm1Access& WindowWithCameraPicture() {
    if (Window->SrcBitmap->Empty()) {
        Window->Window.resize(1700, 1260);
        Window->Window.show();
        Window->SrcBitmap = PhotoLikePicture(6000, 4000);
        QCoreApplication::processEvents();
    }
    return *Window;
}

// A repaint of the Src page as a frame drag causes it: the picture is unchanged.
void SourcePageRepaintDuringDrag(benchmark::State& state) {
    TForm1Access& form = WindowWithCameraPicture();
    form.PaintBoxSrc->repaint();
    for (auto _ : state) form.PaintBoxSrc->repaint();
    state.counters["box_width"] = form.PaintBoxSrc->width();
    state.counters["box_height"] = form.PaintBoxSrc->height();
}
BENCHMARK(SourcePageRepaintDuringDrag)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first paint after the picture changed: the shrink is done again.
void SourcePagePaintOfAChangedPicture(benchmark::State& state) {
    TForm1Access& form = WindowWithCameraPicture();
    for (auto _ : state) {
        form.SrcBitmap->MarkChanged();
        form.PaintBoxSrc->repaint();
    }
}
BENCHMARK(SourcePagePaintOfAChangedPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

// Rigid at 1080p alone, and with the work the window does after each row
// while a run is on screen (TForm1::AfterRow: events handled, the cancel flag
// read, the progress text set), with the progress dialog shown. The
// difference is what the row protocol costs.
void RigidAlone(benchmark::State& state) {
    auto picture = NoisePicture(kWidth, kHeight, 1);
    for (auto _ : state) ApplyRigid(*picture, kNoWindow);
}
BENCHMARK(RigidAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The window as it is during a run on a full-HD result, for as long as this lives.
class TRunOnScreen {
public:
    TRunOnScreen() : Form(WindowWithCameraPicture()) {
        Form.CancelDlg->show();
        Form.CancelDlg->setResult(prRunning);
        Form.DstBitmap = NoisePicture(kWidth, kHeight, 1);
    }
    ~TRunOnScreen() { Form.CancelDlg->hide(); }
    TRunOnScreen(const TRunOnScreen&) = delete;
    TRunOnScreen& operator=(const TRunOnScreen&) = delete;

    TForm1Access& Form;
};

void RigidWithTheWindowsRowEvents(benchmark::State& state) {
    const TRunOnScreen run;
    const TRowHook afterRow = [&run](int32_t y) { return run.Form.AfterRow(y); };
    for (auto _ : state) ApplyRigid(*run.Form.DstBitmap, afterRow);
}
BENCHMARK(RigidWithTheWindowsRowEvents)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The window's per-row work alone, for the rows of a full-HD run.
void WindowsRowEventsFor1080Rows(benchmark::State& state) {
    const TRunOnScreen run;
    for (auto _ : state)
        for (int32_t y = 0; y < kHeight; ++y) benchmark::DoNotOptimize(run.Form.AfterRow(y));
}
BENCHMARK(WindowsRowEventsFor1080Rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The floor of any event handling that asks the system whether something
// has arrived: one zero-timeout poll of an idle event descriptor per row,
// which is what an iteration of Qt's event loop does at the least. Alone,
// and inside Rigid, where entering the kernel also costs Rigid its caches.
class TIdleDescriptor {
public:
    TIdleDescriptor() : Descriptor(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
    ~TIdleDescriptor() {
        if (Descriptor >= 0) close(Descriptor);
    }
    TIdleDescriptor(const TIdleDescriptor&) = delete;
    TIdleDescriptor& operator=(const TIdleDescriptor&) = delete;

    bool Valid() const { return Descriptor >= 0; }
    int Poll() const {
        pollfd idle{Descriptor, POLLIN, 0};
        return poll(&idle, 1, 0);
    }

private:
    int Descriptor;
};

void ZeroTimeoutPollFor1080Rows(benchmark::State& state) {
    const TIdleDescriptor idle;
    if (!idle.Valid()) {
        state.SkipWithError("eventfd failed");
        return;
    }
    for (auto _ : state)
        for (int32_t y = 0; y < kHeight; ++y) benchmark::DoNotOptimize(idle.Poll());
}
BENCHMARK(ZeroTimeoutPollFor1080Rows)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void RigidWithAZeroTimeoutPollPerRow(benchmark::State& state) {
    const TIdleDescriptor idle;
    if (!idle.Valid()) {
        state.SkipWithError("eventfd failed");
        return;
    }
    auto picture = NoisePicture(kWidth, kHeight, 1);
    const TRowHook pollEachRow = [&idle](int32_t) { return idle.Poll() >= 0; };
    for (auto _ : state) ApplyRigid(*picture, pollEachRow);
}
BENCHMARK(RigidWithAZeroTimeoutPollPerRow)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace gazou::bench

int main(int argc, char** argv) {
    // No display needed: unless another platform is asked for, Qt's
    // offscreen platform paints into memory.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    gazou::TForm1 window;
    gazou::TForm1Access access(window);
    gazou::bench::Window = &access;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
