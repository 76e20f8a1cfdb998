// From a pause in typing to pages on screen: the build of the sample's PDF, then the preview's
// open and render of every page at 760 pixels, scale 1, and of the first page alone, which the
// preview shows ahead of the others.

#include "app/model/defaults.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/preview/page_renderer.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

using namespace ventrale;

namespace {

RenderRequest requestFor(QByteArray pdf) {
    RenderRequest request;
    request.bytes = std::make_shared<const QByteArray>(std::move(pdf));
    request.pageWidth = 760;
    request.scale = 1;
    return request;
}

void renderOrFail(benchmark::State& state, const RenderRequest& request) {
    const std::optional<RenderedPages> pages = renderPages(request);
    if (!pages || pages->images.empty())
        state.SkipWithError("the sample's PDF did not render");
    benchmark::DoNotOptimize(pages);
}

void buildOpenAndRenderSample(benchmark::State& state) {
    const std::shared_ptr<const ProposalFonts> fonts = loadProposalFonts();
    const Proposal proposal = sample();
    for (auto _ : state)
        renderOrFail(state, requestFor(buildProposalPdf(proposal, *fonts)));
}

void openAndRenderSample(benchmark::State& state) {
    const RenderRequest request = requestFor(buildProposalPdf(sample(), *loadProposalFonts()));
    for (auto _ : state)
        renderOrFail(state, request);
}

// Open and render until the first page, the one in view, is handed over; the rest is drawn after
// that, outside the measure.
void openAndRenderFirstPage(benchmark::State& state) {
    const RenderRequest request = requestFor(buildProposalPdf(sample(), *loadProposalFonts()));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        double firstPage = 0;
        const std::optional<RenderedPages> pages = renderPages(request, [&](RenderedPages) {
            firstPage = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        });
        if (!pages || firstPage == 0)
            state.SkipWithError("the sample's first page was not handed over ahead of the others");
        state.SetIterationTime(firstPage);
    }
}

} // namespace

BENCHMARK(buildOpenAndRenderSample)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);
BENCHMARK(openAndRenderSample)->Unit(benchmark::kMillisecond)->Repetitions(15)->ReportAggregatesOnly(true);
BENCHMARK(openAndRenderFirstPage)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(15)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
