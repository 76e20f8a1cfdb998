/*
 * Checks that PDF output does not depend on what was built or painted earlier in the same process.
 * One group of tests edits whole proposals and goes through buildProposalPdf; another hands small
 * hand-made pages straight to paint::paintPages; the last runs builds on two threads at once. The
 * first two follow one pattern: flush with unlike output, make a reference file, flush again, run
 * the "before" input, then compare the "after" bytes with the reference. That order matters,
 * because the tests work through state that the builds leave behind between calls.
 */
#include "app/model/defaults.h"
#include "app/pdf/paint/page_painter.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

#include <functional>
#include <thread>

using namespace ventrale;

namespace {

// One time goes into each build, so the clock cannot make two files differ when they are compared
// byte for byte.
const QDateTime fixedTime(QDate(2025, 3, 1), QTime(12, 30, 5), Qt::UTC);

QByteArray build(const Proposal& proposal) {
    return buildProposalPdf(proposal, *loadProposalFonts(), fixedTime);
}

// A build that can take no page of the one before: it shows a face that the proposals below never
// do, so its faces have other names.
void buildUnlike() {
    // The bytes are dropped, since the call is made only for what it leaves behind for the next
    // build.
    Proposal proposal = sample();
    proposal.executiveSummary = QStringLiteral("北極星スタジオはウェブサイトの改善を提案します。");
    build(proposal);
}

QString logo(QColor color) {
    QImage image(40, 20, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            // Alpha climbs from 0 at the left edge to 39 * 6 = 234 at the right, within the 255
            // limit, so the logo is partly transparent. The colour is passed by value, so the
            // caller's own stays as it was.
            color.setAlpha(x * 6);
            image.setPixelColor(x, y, color);
        }
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

// Several pages: the summary runs on over a page, then every other section, a full table.
Proposal longProposal() {
    Proposal proposal = sample();
    proposal.executiveSummary = QStringLiteral("Summary words for the client to read. ").repeated(80);
    proposal.objectives = QStringLiteral("An objective that takes a line\n").repeated(12);
    proposal.scope = QStringLiteral("Scope of the work in a few words. ").repeated(40);
    proposal.terms = QStringLiteral("Terms that hold for the whole project. ").repeated(40);
    // The sample's own lines go first, so that the table holds exactly maxPricingLines rows. The
    // numbers vary by row: i = 5 gives 5 % 5 + 1 = 1 and 85 * 6 = 510.
    proposal.pricing.clear();
    for (int i = 0; i < maxPricingLines; ++i)
        proposal.pricing.push_back(
            {QStringLiteral("Line of work %1").arg(i + 1), double(i % 5 + 1), 85.0 * (i + 1)});
    return proposal;
}

Proposal arabicProposal() {
    Proposal proposal = sample();
    proposal.proposalTitle = QStringLiteral("إعادة تصميم الموقع");
    proposal.executiveSummary =
        QStringLiteral("استوديو نجم الشمال يقترح تحسين الموقع 2025 خلال خمسة أسابيع.\n").repeated(30);
    proposal.scope = QStringLiteral("هيكل واضح وسرعة تحميل عالية (HTML) تبني الثقة بسرعة.\n").repeated(20);
    return proposal;
}

using Edit = std::function<void(Proposal&)>;

// Pages made by hand, item by item, for what proposals seldom do.
using Pages = std::vector<std::vector<layout::FrameItem>>;

layout::FaceHandle face(const char* file) {
    QFile font(QStringLiteral(":/packages/korvani_core/fonts/") + QLatin1String(file));
    // A missing resource ends the whole run here, as no test can go on without the face.
    if (!font.open(QIODevice::ReadOnly))
        qFatal("font resource missing");
    return layout::FontFace::fromBytes(font.readAll());
}

const layout::FaceHandle& regular() {
    // Loaded on the first call and kept, so the lines built with it share one handle instead of
    // each reading the font again.
    static const layout::FaceHandle f = face("PublicSans-Regular.ttf");
    return f;
}

const layout::FaceHandle& bold() {
    static const layout::FaceHandle f = face("PublicSans-Bold.ttf");
    return f;
}

// A line of glyphs 36, 37, ... at x 0, 6, 12, ..., each standing for one character of text.
layout::TextItem line(const QString& text, double y = 100, const layout::FaceHandle& f = regular()) {
    layout::TextItem item;
    item.face = f;
    item.size = 10;
    item.origin = QPointF(50, y);
    item.text = text;
    std::vector<layout::TextGlyph> glyphs;
    // For "abc" this gives glyphs 36, 37 and 38 at x 0, 6 and 12, with text starts 0, 1 and 2.
    for (int i = 0; i < text.size(); ++i)
        glyphs.push_back({.id = uint16_t(36 + i), .x = 6.0 * i, .textStart = i, .textLength = 1});
    item.glyphs = std::move(glyphs);
    return item;
}

layout::TextItem spaced(double letterSpacing) {
    // Only the spacing field differs between two results; the glyphs keep their steps of 6.
    layout::TextItem item = line(QStringLiteral("LABEL"));
    item.letterSpacing = letterSpacing;
    return item;
}

layout::TextItem moved(layout::TextItem item) {
    // The glyphs are copied out, changed and put back as a new list, so the item the caller passed
    // keeps its own positions. The item must have at least one glyph. For "abc" the last one goes
    // from x 12 to 12.5.
    std::vector<layout::TextGlyph> glyphs(item.glyphs.begin(), item.glyphs.end());
    glyphs.back().x += 0.5;
    item.glyphs = std::move(glyphs);
    return item;
}

// A glyph that stands for other text than its own.
layout::TextItem standingFor(uint16_t glyph, const QString& text) {
    layout::TextItem item = line(text);
    std::vector<layout::TextGlyph> glyphs(item.glyphs.begin(), item.glyphs.end());
    // Only the first glyph is replaced, so text must not be empty. With glyph 40 and "x", glyph 40
    // stands for x where line() would have used 36.
    glyphs.front().id = glyph;
    item.glyphs = std::move(glyphs);
    return item;
}

std::shared_ptr<const layout::DecodedImage> image(char shade) {
    auto decoded = std::make_shared<layout::DecodedImage>();
    // Twelve bytes of one shade fill 2 by 2 pixels of 3 bytes each. Each call makes a new object,
    // so a test that wants the same image twice has to keep the pointer.
    decoded->pixels = {2, 2, 3, QByteArray(12, shade)};
    decoded->shownWidth = 2;
    decoded->shownHeight = 2;
    return decoded;
}

// Only the addresses are used, to tell one element from another; the values do not matter.
const int blocks[2] = {};

layout::ElementStart element(int block, const char* role = "P") {
    // Two starts with the same block number carry the same address and so name one element, even
    // on different pages; 0 and 1 name two.
    return {{&blocks[block], 0}, {QByteArray(role)}};
}

// The title, the other texts and the date are constant, so two results can differ only through the
// pages, the height or what was painted before. The default is the height of an A4 page in points.
QByteArray painted(const Pages& pages, double height = 842) {
    layout::LaidOutPages laidOut{595, height, {}, {}};
    for (const auto& items : pages)
        laidOut.pages.push_back({595, height, items});
    return paint::paintPages(std::move(laidOut),
                             {QStringLiteral("T"), QStringLiteral("A"), QStringLiteral("C"),
                              QStringLiteral("P"), QStringLiteral("D:20250301120000Z")});
}

} // namespace

// QTest keeps row values in QVariant, which needs these types declared at global scope before
// addColumn and QFETCH use them.
Q_DECLARE_METATYPE(ventrale::Proposal)
Q_DECLARE_METATYPE(Edit)
Q_DECLARE_METATYPE(Pages)

class TestPaintedPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The preview builds after every pause in typing, and most pages come out as they did in the
    // build before; whatever the earlier build was, the file is the one a first build gives.
    void buildAfterAnEditIsAFirstBuild_data() {
        QTest::addColumn<Proposal>("before");
        QTest::addColumn<Edit>("edit");
        const auto row = [](const char* name, const Proposal& before, const Edit& edit) {
            QTest::newRow(name) << before << edit;
        };
        const Edit typeInSummary = [](Proposal& p) { p.executiveSummary += u'x'; };
        row("the same proposal again", sample(), [](Proposal&) {});
        row("a letter typed at the summary's end", sample(), typeInSummary);
        row("a letter typed in a summary over pages", longProposal(), typeInSummary);
        // Position 10 falls inside the second word, giving "Summary woxrds", so the change comes
        // near the top and the rest of the text follows it.
        row("a letter typed early in a summary over pages", longProposal(),
            [](Proposal& p) { p.executiveSummary.insert(10, u'x'); });
        row("a letter typed in the terms on a later page", longProposal(),
            [](Proposal& p) { p.terms += u'x'; });
        row("a line that moves the later pages", longProposal(),
            [](Proposal& p) { p.executiveSummary.prepend(QStringLiteral("A new first line\n")); });
        row("a title that every footer shows", longProposal(), [](Proposal& p) { p.proposalTitle += u'x'; });
        row("a letter no page showed before", longProposal(),
            [](Proposal& p) { p.executiveSummary += u'Q'; });
        row("text in a face no page showed before", longProposal(),
            [](Proposal& p) { p.executiveSummary.prepend(QStringLiteral("Привет ")); });
        row("a logo given", longProposal(), [](Proposal& p) { p.logo = logo(Qt::red); });
        row(
            "a logo changed",
            [] {
                // The lambda is called at once to make the "before" proposal. Both logos have the
                // same size and transparency, so only their colour tells them apart.
                Proposal p = longProposal();
                p.logo = logo(Qt::red);
                return p;
            }(),
            [](Proposal& p) { p.logo = logo(Qt::blue); });
        row("another template", longProposal(), [](Proposal& p) {
            // Switches to the last template if the first is in use and to the first otherwise, so
            // the sample may start with either.
            p.templateName = p.templateName == supportedTemplates().front() ? supportedTemplates().back()
                                                                            : supportedTemplates().front();
        });
        row("fewer pages", longProposal(), [](Proposal& p) { p.terms.clear(); });
        row("more pages", sample(), [](Proposal& p) { p.terms = longProposal().terms; });
        row("a letter typed in right-to-left text", arabicProposal(), typeInSummary);
        row("a letter typed in right-to-left text on a later page", arabicProposal(),
            [](Proposal& p) { p.scope += QStringLiteral("ب"); });
    }
    void buildAfterAnEditIsAFirstBuild() {
        QFETCH(Proposal, before);
        QFETCH(Edit, edit);
        // The edit works on a copy, because the unedited proposal is still to be built below.
        Proposal after = before;
        edit(after);
        buildUnlike();
        const QByteArray first = build(after);
        // Without this second flush, pages of the reference build could reach the compared one by
        // way of build(before), and the test would check less than it claims.
        buildUnlike();
        build(before);
        QCOMPARE(build(after), first);
    }

    // Items the same as before that still paint otherwise, for what stands before them on their
    // page or on the pages before.
    void pageAsBeforeAmidOthersIsAFirstPaint_data() {
        using namespace layout;
        QTest::addColumn<Pages>("before");
        QTest::addColumn<Pages>("after");
        const TextItem text = line(QStringLiteral("abc"));
        QTest::newRow("a glyph moved") << Pages{{text}, {text}} << Pages{{text}, {moved(text)}};
        // The items inside the marks are the same; only the block of the second start changes, so
        // the last text goes from an element of its own to a further piece of the first.
        QTest::newRow("two elements, then one")
            << Pages{{text}, {element(0), text, MarkEnd{}, element(1), text, MarkEnd{}}}
            << Pages{{text}, {element(0), text, MarkEnd{}, element(0), text, MarkEnd{}}};
        QTest::newRow("an element begun on the page before with another role")
            << Pages{{element(0, "P"), text, MarkEnd{}}, {element(0, "P"), text, MarkEnd{}}}
            << Pages{{element(0, "H1"), text, MarkEnd{}}, {element(0, "P"), text, MarkEnd{}}};
        const auto logo = image(1);
        const ImageItem drawn{QRectF(50, 50, 20, 20), logo};
        // The second page is the same both times, but its image is the first one met in "before"
        // and the second one met in "after".
        QTest::newRow("an image named after another one")
            << Pages{{drawn}, {drawn}}
            << Pages{{ImageItem{QRectF(50, 50, 20, 20), image(2)}, drawn}, {drawn}};
        // Glyph 36 is first met standing for x in "before", but for a in "after", where x belongs
        // to glyph 40.
        QTest::newRow("a glyph that stands for other text first")
            << Pages{{standingFor(36, QStringLiteral("x"))}, {text}}
            << Pages{{standingFor(40, QStringLiteral("x"))}, {text}};
        QTest::newRow("letters spaced less before")
            << Pages{{spaced(1)}, {spaced(2)}} << Pages{{spaced(2)}, {spaced(2)}};
        // In PDF, letter spacing holds until it is set again. The last text is the same item in
        // both, yet it follows spacing 2 in one and plain text in the other.
        QTest::newRow("text after other letter spacing")
            << Pages{{spaced(1)}, {spaced(2), text}} << Pages{{spaced(1)}, {text, text}};
        // Here the first item of the page stays and the one after it changes, so the new text must
        // still be painted with the spacing left by the old item in mind.
        QTest::newRow("text that sets the letter spacing for the next")
            << Pages{{spaced(1)}, {spaced(2), text}} << Pages{{spaced(1)}, {spaced(2), moved(text)}};
        QTest::newRow("text out of a line's span")
            << Pages{{TextSpanStart{QStringLiteral("LABEL")}, spaced(1), TextSpanEnd{}}}
            << Pages{{ArtifactStart{ArtifactKind::Background}, spaced(1), MarkEnd{}}};
        // Bold is the second face met in "before" and the first in "after", though the second page
        // does not change.
        QTest::newRow("faces named in another order")
            << Pages{{text}, {line(QStringLiteral("abc"), 100, bold())}}
            << Pages{{line(QStringLiteral("abc"), 100, bold()), text},
                     {line(QStringLiteral("abc"), 100, bold())}};
    }
    void pageAsBeforeAmidOthersIsAFirstPaint() {
        QFETCH(Pages, before);
        QFETCH(Pages, after);
        painted(after, 800); // another page height: nothing of it is taken
        const QByteArray first = painted(after);
        // Painting at height 800 again parts the reference from what follows, so that
        // painted(before) is the paint that comes just ahead of the compared one.
        painted(before, 800);
        painted(before);
        QCOMPARE(painted(after), first);
    }

    // Two threads building different proposals one after another take pages from each other's
    // builds.
    void buildsOfTwoThreadsTakeNothingWrong() {
        const Proposal proposals[2] = {longProposal(), arabicProposal()};
        QByteArray first[2];
        // The references are made one at a time before the second thread starts, each after a
        // flush.
        for (int i = 0; i < 2; ++i) {
            buildUnlike();
            first[i] = build(proposals[i]);
        }
        // Each thread writes only its own entry, so no lock is needed. After a mismatch the &&
        // skips the remaining builds of that thread.
        bool same[2] = {true, true};
        std::thread other([&] {
            for (int n = 0; n < 6; ++n)
                same[1] = same[1] && build(proposals[1]) == first[1];
        });
        for (int n = 0; n < 6; ++n)
            same[0] = same[0] && build(proposals[0]) == first[0];
        // The join must come before same[1] is read, and before QVERIFY, which returns from the
        // test on failure: destroying a thread that was not joined would end the process.
        other.join();
        QVERIFY(same[0]);
        QVERIFY(same[1]);
    }
};

// Makes a main() with a QCoreApplication, so no display is needed. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestPaintedPages)
#include "test_painted_pages.moc"
