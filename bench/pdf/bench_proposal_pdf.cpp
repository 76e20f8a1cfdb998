// Builds of the proposal document as the preview makes them: one after another, with a small edit
// between two builds, fonts loaded once. Run each BM_ColdFirstBuild… alone in a fresh process
// (--benchmark_filter=ColdFirstBuild$, ColdFirstBuildJapanese, ColdFirstBuildArabic) to see the
// first build of a process, caches empty.

#include "app/model/defaults.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"

#include <benchmark/benchmark.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace ventrale;

namespace {

const QDateTime creationTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC);

// Text of about length characters, in words, with a line break every few sentences.
QString filler(int length, const QString& seed) {
    static const QStringList words{"design",    "review",   "content",    "launch",    "pages",
                                   "structure", "planning", "responsive", "migration", "quality",
                                   "handoff",   "system",   "and",        "the",       "for"};
    QString text = seed;
    for (int i = 0; text.size() < length; ++i) {
        text += (i % 17 == 16) ? QStringLiteral(".\n") : QStringLiteral(" ");
        text += words[(i * 7 + seed.size()) % words.size()];
    }
    text.truncate(length);
    return text;
}

Proposal largeProposal() {
    Proposal proposal = sample();
    proposal.executiveSummary = filler(3000, QStringLiteral("Summary"));
    proposal.objectives = filler(3000, QStringLiteral("Objectives"));
    proposal.scope = filler(3000, QStringLiteral("Scope"));
    proposal.timeline = filler(3000, QStringLiteral("Timeline"));
    proposal.terms = filler(4000, QStringLiteral("Terms"));
    proposal.notes = filler(1000, QStringLiteral("Notes"));
    proposal.deliverables.clear();
    for (int i = 0; i < maxDeliverables; ++i)
        proposal.deliverables.push_back(
            {QStringLiteral("Deliverable %1").arg(i + 1), filler(500, QString::number(i))});
    proposal.pricing.clear();
    for (int i = 0; i < maxPricingLines; ++i)
        proposal.pricing.push_back(
            {QStringLiteral("Line of work %1").arg(i + 1), double(i % 5 + 1), 85.0 * (i + 1)});
    return proposal;
}

// The sample with every text written in another script, from the given sentences in turn.
Proposal writtenIn(const QStringList& sentences) {
    Proposal proposal = sample();
    int next = 0;
    const auto text = [&](int count) {
        QStringList picked;
        for (int i = 0; i < count; ++i)
            picked.append(sentences[next++ % sentences.size()]);
        return picked.join(u'\n');
    };
    proposal.businessName = sentences[0].left(8);
    proposal.proposalTitle = sentences[1].left(12);
    proposal.clientName = sentences[2].left(6);
    proposal.clientCompany = sentences[3].left(10);
    proposal.executiveSummary = text(3);
    proposal.objectives = text(4);
    proposal.scope = text(6);
    proposal.timeline = text(4);
    proposal.terms = text(3);
    proposal.notes = text(2);
    for (Deliverable& deliverable : proposal.deliverables) {
        deliverable.title = sentences[next++ % sentences.size()].left(10);
        deliverable.detail = text(1);
    }
    for (PricingLine& line : proposal.pricing)
        line.description = sentences[next++ % sentences.size()].left(14);
    return proposal;
}

Proposal japaneseProposal() {
    return writtenIn({QStringLiteral("北極星スタジオはウェブサイトの改善を提案します。"),
                      QStringLiteral("ウェブサイトのリニューアルと実装について。"),
                      QStringLiteral("山田太郎様、ご検討をお願いいたします。"),
                      QStringLiteral("株式会社アクメ・クリエイティブの新しい顔。"),
                      QStringLiteral("分かりやすい構成と速い表示で、信頼を早く築きます。"),
                      QStringLiteral("五週間で調査、設計、実装、公開までを行います。")});
}

Proposal arabicProposal() {
    return writtenIn({QStringLiteral("استوديو نجم الشمال يقترح تحسين الموقع."),
                      QStringLiteral("إعادة تصميم الموقع وتنفيذه بالكامل."),
                      QStringLiteral("أحمد علي، نرجو منكم مراجعة العرض."),
                      QStringLiteral("شركة أكمي الإبداعية للتصميم والتسويق."),
                      QStringLiteral("هيكل واضح وسرعة تحميل عالية تبني الثقة بسرعة."),
                      QStringLiteral("خلال خمسة أسابيع نبحث ونصمم وننفذ ونطلق الموقع.")});
}

// The letters of n written in base 26 (a, b, …, z, ba, bb, …): a word no other n gives.
QString typedWord(int n) {
    QString word;
    do {
        word.prepend(QChar(u'a' + n % 26));
        n /= 26;
    } while (n > 0);
    return word;
}

// Builds repeatedly, the summary ending in another word before each build, as typing gives a text
// that was never laid out before: no build finds the summary in the caches of those before it.
void buildWhileTyping(benchmark::State& state, Proposal proposal) {
    const auto fonts = loadProposalFonts();
    const QString base = proposal.executiveSummary;
    qint64 bytes = 0;
    int keystroke = 0;
    for (auto _ : state) {
        state.PauseTiming();
        proposal.executiveSummary = base + u' ' + typedWord(keystroke++);
        state.ResumeTiming();
        const QByteArray pdf = buildProposalPdf(proposal, *fonts, creationTime);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    state.counters["bytes"] = double(bytes);
}

void BM_ColdFirstBuild(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray pdf = buildProposalPdf(sample(), *loadProposalFonts(), creationTime);
        benchmark::DoNotOptimize(pdf.constData());
    }
}

// The first build of a proposal in another script, fonts and fallback faces loaded by it.
void BM_ColdFirstBuildJapanese(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray pdf = buildProposalPdf(japaneseProposal(), *loadProposalFonts(), creationTime);
        benchmark::DoNotOptimize(pdf.constData());
    }
}

void BM_ColdFirstBuildArabic(benchmark::State& state) {
    for (auto _ : state) {
        const QByteArray pdf = buildProposalPdf(arabicProposal(), *loadProposalFonts(), creationTime);
        benchmark::DoNotOptimize(pdf.constData());
    }
}

void BM_Japanese(benchmark::State& state) {
    buildWhileTyping(state, japaneseProposal());
}

void BM_Arabic(benchmark::State& state) {
    buildWhileTyping(state, arabicProposal());
}

void BM_Sample(benchmark::State& state) {
    buildWhileTyping(state, sample());
}

void BM_Blank(benchmark::State& state) {
    buildWhileTyping(state, blank());
}

void BM_Large(benchmark::State& state) {
    buildWhileTyping(state, largeProposal());
}

// Summaries a damaged or hand-made draft may hold, far beyond what the form lets anyone type: a
// run of one kind of character, alone or after the letter that starts it.
enum Hostile {
    SoftHyphens,
    SoftHyphensInAWord,
    CombiningMarks,
    MarksOnALetter,
    ArabicMarksOnALetter,
    ZeroWidthSpaces,
    LongWord,
    MixedScripts,
    BidiControls,
    HanRun,
    LineBreaks,
};

QString hostileText(Hostile kind, int count) {
    const auto repeated = [count](QStringView unit) {
        return unit.toString().repeated(count / int(unit.size()));
    };
    switch (kind) {
    case SoftHyphens:
        return repeated(u"\u00AD");
    case SoftHyphensInAWord:
        return u"a"_qs + repeated(u"\u00AD") + u"b"_qs;
    case CombiningMarks:
        return repeated(u"\u0301");
    case MarksOnALetter:
        return u"e"_qs + repeated(u"\u0301");
    case ArabicMarksOnALetter:
        return u"\u0628"_qs + repeated(u"\u0651");
    case ZeroWidthSpaces:
        return repeated(u"\u200B");
    case LongWord:
        return repeated(u"abcdefghijklmnopqrstuvwxyz");
    case MixedScripts:
        return repeated(u"a\u05D0");
    case BidiControls:
        return repeated(u"a\u202E");
    case HanRun:
        return repeated(u"\u4E2D");
    case LineBreaks:
        return repeated(u"a\n");
    }
    return {};
}

// One build of the sample with a hostile summary of range(1) characters (range(0) says which).
void BM_Hostile(benchmark::State& state) {
    const auto fonts = loadProposalFonts();
    Proposal proposal = sample();
    proposal.executiveSummary = hostileText(Hostile(state.range(0)), int(state.range(1)));
    for (auto _ : state) {
        const QByteArray pdf = buildProposalPdf(proposal, *fonts, creationTime);
        benchmark::DoNotOptimize(pdf.constData());
    }
}

#if defined(__GLIBC__)
// Types 20,000 keys into the summary, a new text before every build, starting over at 900
// characters, and reports how much of the heap the builds' caches still hold afterwards. Run it in
// a process of its own (--benchmark_filter=HeapAfterTyping) for a figure of its own.
void BM_HeapAfterTyping(benchmark::State& state) {
    const auto fonts = loadProposalFonts();
    const QString sentence = QStringLiteral("We plan the work in short phases and launch it together. ");
    Proposal proposal = sample();
    for (auto _ : state) {
        proposal.executiveSummary.clear();
        for (int key = 0; key < 20000; ++key) {
            if (proposal.executiveSummary.size() >= 900)
                proposal.executiveSummary.clear();
            proposal.executiveSummary += sentence[key % sentence.size()];
            benchmark::DoNotOptimize(buildProposalPdf(proposal, *fonts, creationTime).constData());
        }
    }
    state.counters["heap_in_use_MB"] = double(mallinfo2().uordblks) / 1048576;
}
#endif

} // namespace

// Registered first and run once, so that in a process of its own it sees empty caches; their CPU
// time is that of every thread.
BENCHMARK(BM_ColdFirstBuild)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdFirstBuildJapanese)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ColdFirstBuildArabic)->Iterations(1)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sample)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Blank)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Large)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Japanese)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Arabic)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Hostile)
    ->ArgNames({"kind", "chars"})
    ->ArgsProduct({benchmark::CreateDenseRange(SoftHyphens, LineBreaks, 1), {10000, 50000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
#if defined(__GLIBC__)
BENCHMARK(BM_HeapAfterTyping)->Iterations(1)->Unit(benchmark::kSecond);
#endif

BENCHMARK_MAIN();
