#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "BenchPictures.h"
#include "app/ui/Form1.h"
#include "processing/core/Rigid.h"
#include "processing/ui/CancelDlg.h"
#include "view/ui/PaintBox.h"

namespace gazou::bench {
namespace {

// A shown main window with a 24-megapixel camera picture on the Src page,
// sized so the fitted picture is about 1620 x 1080.
TForm1& WindowWithCameraPicture() {
    static TForm1* form = [] {
        auto* window = new TForm1();
        window->resize(1700, 1260);
        window->show();
        window->SrcBitmap = PhotoLikePicture(6000, 4000);
        QCoreApplication::processEvents();
        return window;
    }();
    return *form;
}

// A repaint of the Src page as a frame drag causes it: the picture is unchanged.
void SourcePageRepaintDuringDrag(benchmark::State& state) {
    TForm1& form = WindowWithCameraPicture();
    form.PaintBoxSrc->repaint();
    for (auto _ : state) form.PaintBoxSrc->repaint();
    state.counters["box_width"] = form.PaintBoxSrc->width();
    state.counters["box_height"] = form.PaintBoxSrc->height();
}
BENCHMARK(SourcePageRepaintDuringDrag)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The first paint after the picture changed: the shrink is done again.
void SourcePagePaintOfAChangedPicture(benchmark::State& state) {
    TForm1& form = WindowWithCameraPicture();
    for (auto _ : state) {
        form.SrcBitmap->MarkChanged();
        form.PaintBoxSrc->repaint();
    }
}
BENCHMARK(SourcePagePaintOfAChangedPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Rigid at 1080p alone, and with the work the window does after each row
// while a run is on screen: the hook below mirrors TForm1::AfterRow (after
// every 128th row or 10 ms: events handled, the cancel flag read, the progress
// text set), with the progress dialog shown. The difference is what the
// row protocol costs.
void RigidAlone(benchmark::State& state) {
    auto picture = NoisePicture(1920, 1080, 1);
    for (auto _ : state) ApplyRigid(*picture, kNoWindow);
}
BENCHMARK(RigidAlone)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void RigidWithTheWindowsRowEvents(benchmark::State& state) {
    TForm1& form = WindowWithCameraPicture();
    form.CancelDlg->show();
    form.CancelDlg->setResult(prRunning);
    auto picture = NoisePicture(1920, 1080, 1);
    QElapsedTimer sinceEvents;
    const TRowHook afterRow = [&](int32_t y) {
        if (y % 128 == 0 || sinceEvents.hasExpired(10)) {
            QCoreApplication::processEvents();
            sinceEvents.start();
            if (form.ProcessingResult() == prCancelled) return false;
            form.CancelDlg->SetProgress(static_cast<double>(y) / picture->Height);
        } else if (y == picture->Height - 1) {
            form.CancelDlg->SetProgress(static_cast<double>(y) / picture->Height);
        }
        return true;
    };
    for (auto _ : state) {
        sinceEvents.start();
        ApplyRigid(*picture, afterRow);
    }
    form.CancelDlg->hide();
}
BENCHMARK(RigidWithTheWindowsRowEvents)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace
}  // namespace gazou::bench

int main(int argc, char** argv) {
    // No display needed: Qt's offscreen platform paints into memory.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
