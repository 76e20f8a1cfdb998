// From a keystroke in the title to the preview's pages on screen, through the controller and the
// preview pane as the window has them, with the pause before the build taken out: the edit, the
// PDF build, the render and the paint of the pane. The time is wall time, to the first page painted
// and to every page painted; the CPU time is that of the whole process, all threads.

#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/model/defaults.h"
#include "app/preview/pdf_preview.h"
#include "app/preview/preview_panel.h"
#include "app/storage/document_store.h"
#include "app/theme/style.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <chrono>

using namespace ventrale;

namespace {

using Clock = std::chrono::steady_clock;

// The pane beside the form, with the sample loaded and its first preview on screen.
struct Pane {
    QTemporaryDir base;
    WorkspaceController controller{appDescriptor(),
                                   std::make_shared<DocumentStore>(QStringLiteral("ventrale"), base.path())};
    PreviewPanel panel{controller};

    Pane() {
        // The draft is never written during a run; the preview is built as soon as the event loop
        // turns.
        controller.setDelays(std::chrono::hours(1), std::chrono::milliseconds(0));
        controller.replaceProposal(sample());
        panel.resize(800, 900); // pages 760 wide, the first one alone in view
        panel.show();
        waitFor(&PdfPreview::pagesChanged);
    }

    // Runs the event loop until the preview emits signal, then paints what is left to paint.
    void waitFor(void (PdfPreview::*signal)()) {
        QEventLoop loop;
        const QMetaObject::Connection done =
            QObject::connect(panel.preview(), signal, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        QObject::disconnect(done);
        QCoreApplication::sendPostedEvents(&panel, QEvent::UpdateRequest);
    }

    void type(QChar letter) {
        controller.edit([letter](Proposal& proposal) {
            proposal.proposalTitle += letter;
            if (proposal.proposalTitle.size() > 120)
                proposal.proposalTitle.truncate(40);
        });
    }
};

void keystrokeToFirstPageOnScreen(benchmark::State& state) {
    Pane pane;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        pane.type(u'x');
        pane.waitFor(&PdfPreview::pagesInViewShown);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
        // The other pages land before the next keystroke, outside the measure.
        state.PauseTiming();
        if (pane.panel.preview()->pageImages().back().isNull())
            pane.waitFor(&PdfPreview::pagesChanged);
        state.ResumeTiming();
    }
}

void keystrokeToEveryPageOnScreen(benchmark::State& state) {
    Pane pane;
    for (auto _ : state) {
        pane.type(u'x');
        pane.waitFor(&PdfPreview::pagesChanged);
    }
}

} // namespace

BENCHMARK(keystrokeToFirstPageOnScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(keystrokeToEveryPageOnScreen)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MeasureProcessCPUTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installApplicationStyle(app);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
