#include "app/model/defaults.h"
#include "app/pdf/layout/paragraph_layout.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/pdf/proposal/styles.h"
#include "pdf_readers.h"

#include <QTest>

using namespace ventrale;

namespace {

// A draft read from disk is not held to the form's limits: one text may be a run of a million
// marks or soft hyphens. The runs below are that long because a layout that rescans a cluster for
// each of its glyphs, or hands such a run to HarfBuzz in one call, takes time that grows with the
// square of the run: about 3.5 ns times its square here, an hour for a million characters, which
// the test timeout catches, while the layout as it should be takes a fraction of a second.
constexpr int runLength = 1'000'000;

const ProposalFonts& fonts() {
    return *loadProposalFonts();
}

std::vector<layout::ParagraphLine> lay(const QString& text, double width = 400) {
    layout::ParagraphBlock paragraph;
    paragraph.runs.push_back({text, pdfTextStyle({fonts(), HB_LANGUAGE_INVALID}, 10, FontFace::Regular)});
    const layout::ParagraphLines lines = layout::layoutParagraph(paragraph, width);
    return {lines.begin(), lines.end()};
}

struct Drawn {
    int lines = 0;
    int glyphs = 0;
    double width = 0; // of the widest line
    QString text;     // the items' texts, joined
};

Drawn drawn(const std::vector<layout::ParagraphLine>& lines) {
    Drawn out;
    for (const layout::ParagraphLine& line : lines) {
        ++out.lines;
        out.width = std::max(out.width, line.frame.width);
        for (const layout::FrameItem& item : line.frame.items) {
            if (const auto* text = std::get_if<layout::TextItem>(&item)) {
                out.glyphs += int(text->glyphs.size());
                out.text += text->text;
            }
        }
    }
    return out;
}

QString run(QStringView unit, int length = runLength) {
    return unit.toString().repeated(length / int(unit.size()));
}

} // namespace

class TestLongRuns : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A long run of characters that continue a cluster (marks, soft hyphens) lays out in time that
    // grows with its length: the letter it follows is drawn as it is alone, every mark gets its
    // glyph, break marks get none, and the text copies as it was.
    void longClusterRunsLayOutInLinearTime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("alone"); // what is drawn alike without the run
        QTest::addColumn<int>("glyphs");

        QTest::newRow("soft hyphens") << run(u"\u00AD") << QString() << 0;
        QTest::newRow("soft hyphens in a word") << u"a"_qs + run(u"\u00AD") + u"b"_qs << u"ab"_qs << 2;
        QTest::newRow("zero-width spaces") << run(u"\u200B") << QString() << 0;
        QTest::newRow("word joiners in a word") << u"a"_qs + run(u"\u2060") + u"b"_qs << u"ab"_qs << 2;
        QTest::newRow("marks") << run(u"\u0301") << QString() << runLength;
        QTest::newRow("marks on a letter") << u"x"_qs + run(u"\u0301") << u"x"_qs << runLength + 1;
        QTest::newRow("marks on an Arabic letter")
            << u"\u0628"_qs + run(u"\u0651") << u"\u0628"_qs << runLength + 1;
    }
    void longClusterRunsLayOutInLinearTime() {
        QFETCH(QString, text);
        QFETCH(QString, alone);
        QFETCH(int, glyphs);
        const Drawn result = drawn(lay(text));
        QCOMPARE(result.glyphs, glyphs);
        if (glyphs > 0) {
            QCOMPARE(result.lines, 1);
            QCOMPARE(result.text, text);
        }
        QCOMPARE(result.width, drawn(lay(alone)).width);
    }

    // A run within Unicode's stream-safe limit of 30 marks is shaped whole, so the marks sit on
    // their letter as the face places them; those past it still get a glyph each.
    void marksWithinTheLimitKeepTheirPlacement() {
        const auto glyphsOf = [](const QString& text) {
            std::vector<layout::TextGlyph> glyphs;
            for (const layout::ParagraphLine& line : lay(text)) {
                for (const layout::FrameItem& item : line.frame.items) {
                    if (const auto* t = std::get_if<layout::TextItem>(&item))
                        glyphs.insert(glyphs.end(), t->glyphs.begin(), t->glyphs.end());
                }
            }
            return glyphs;
        };
        const auto thirty = glyphsOf(u"x"_qs + run(u"\u0323", 30));
        const auto forty = glyphsOf(u"x"_qs + run(u"\u0323", 40));
        QCOMPARE(forty.size(), size_t(41));
        for (size_t g = 0; g < thirty.size(); ++g) {
            QCOMPARE(forty[g].id, thirty[g].id);
            QCOMPARE(forty[g].x, thirty[g].x);
            QCOMPARE(forty[g].rise, thirty[g].rise);
        }
        // The first glyph's text is its cluster: the letter and the marks shaped with it.
        QCOMPARE(forty.front().textStart, 0);
        QCOMPARE(forty.front().textLength, 31);
    }

    // A whole proposal whose summary is such a run builds into a document other readers accept,
    // with the rest of its text in place.
    void proposalWithALongRunBuilds_data() {
        QTest::addColumn<QString>("summary");
        QTest::newRow("soft hyphens") << u"Before "_qs + run(u"\u00AD") + u" after"_qs;
        QTest::newRow("marks") << u"Before "_qs + run(u"\u0301") + u" after"_qs;
    }
    void proposalWithALongRunBuilds() {
        QFETCH(QString, summary);
        Proposal proposal = sample();
        proposal.executiveSummary = summary;
        const QByteArray pdf =
            buildProposalPdf(proposal, fonts(), QDateTime(QDate(2025, 3, 1), QTime(12, 0), Qt::UTC));
        QCOMPARE(runOnPdf(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{pdf}")}, pdf)
                     .exitCode,
                 0);
        const QString copied = QString::fromUtf8(
            runOnPdf(QStringLiteral("pdftotext"), {QStringLiteral("{pdf}"), QStringLiteral("-")}, pdf).out);
        QVERIFY(copied.contains(u"Before"_qs));
        QVERIFY(copied.contains(u"after"_qs));
        QVERIFY(copied.contains(sample().proposalTitle));
    }
};

QTEST_MAIN(TestLongRuns)
#include "test_long_runs.moc"
