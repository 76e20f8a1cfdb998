/*
 * Checks layout at three levels: a paragraph into lines, a block into a frame, and a flow of
 * blocks into pages. The helpers build small blocks with known styles and sizes, and the tests
 * read positions back from the text, fill, stroke and image items of the resulting frames.
 * Expected values come from font metrics or from the default page, 595.2756 by 841.8898 with
 * margins of 50 at the left, 48 at the top and 56 at the bottom, which leaves 737.8898 for
 * content. The tests keep no state in their class, but they share two static faces.
 */
#include "app/pdf/layout/block_layout.h"
#include "app/pdf/layout/document.h"
#include "app/pdf/layout/page_flow.h"
#include "app/pdf/layout/paragraph_layout.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>

using namespace ventrale::layout;

namespace {

// qFatal ends the run when the resource is missing, so the faces below are made from bytes that
// were really read.
QByteArray readFont(const char* name) {
    QFile file(QStringLiteral(":/packages/korvani_core/fonts/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("font resource missing");
    return file.readAll();
}

// Every call returns the same handle. Tests compare handles for identity, so making a new face per
// call would break them.
const FaceHandle& regular() {
    static const FaceHandle face = FontFace::fromBytes(readFont("PublicSans-Regular.ttf"));
    return face;
}

const FaceHandle& bold() {
    static const FaceHandle face = FontFace::fromBytes(readFont("PublicSans-Bold.ttf"));
    return face;
}

// Returned by value, so a test can change its copy without touching the defaults of 10 points and
// a line height of 1.4.
TextStyle style(double size = 10, double lineHeight = 1.4) {
    TextStyle s;
    s.face = regular();
    s.size = size;
    s.lineHeight = lineHeight;
    return s;
}

Block text(const QString& t, TextStyle s = style()) {
    return Block{ParagraphBlock{{TextRun{t, s}}}};
}

// A gap takes up room without leaving an item to find in the frame, so tests use it to push other
// blocks into place.
Block gap(double width, double height) {
    return Block{GapBlock{width, height}};
}

// The fill gives the box one FillItem, whose rect tells a test where layout put it. Without a fill
// there would be nothing to measure.
Block fixedBox(double width, double height) {
    BoxBlock box;
    box.width = width;
    box.height = height;
    box.fill = Color(0xA0, 0xA0, 0xA4);
    return Block{box};
}

// The texts of a frame's text items, in painting order.
QStringList texts(const Frame& frame) {
    QStringList out;
    // Fills, strokes, images and span marks are skipped. Painting order need not be order from
    // left to right, as the tests with Hebrew show.
    for (const FrameItem& item : frame.items) {
        if (const auto* t = std::get_if<TextItem>(&item))
            out << t->text;
    }
    return out;
}

// The pointer leads into the frame's own items, so the frame must outlive it. It is null when no
// text item contains the needle, and the first match wins when several do.
const TextItem* findText(const Frame& frame, const QString& needle) {
    for (const FrameItem& item : frame.items) {
        if (const auto* t = std::get_if<TextItem>(&item); t && t->text.contains(needle))
            return t;
    }
    return nullptr;
}

// Gives the distance from the item's origin to the end of its last glyph, and needs at least one
// glyph. Advances are in font units: 500 units at size 10 with 1000 units per em come to 5 points.
// The letter spacing is added once because the last glyph's x already holds the spacing before it.
double textWidth(const TextItem& item) {
    const auto& program = *item.face->program();
    const TextGlyph& last = item.glyphs.back();
    return last.x + program.advance(last.id) * item.size / program.unitsPerEm() + item.letterSpacing;
}

// Page size and margins stay at the PageFlow defaults, which the literal numbers in the page tests
// depend on.
PageFlow flowOf(Blocks content) {
    PageFlow flow;
    flow.content = std::move(content);
    return flow;
}

} // namespace

class TestPdfLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void linesBreakAtOpportunitiesAndKeepLineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QStringList>("lines");
        // Rows that should stay on one line get 400 points, far more than they need. At 60 points
        // "alpha beta" fits and "gamma" does not.
        QTest::newRow("fits") << QStringLiteral("alpha beta") << 400.0 << QStringList{"alpha beta"};
        QTest::newRow("wraps between words")
            << QStringLiteral("alpha beta gamma") << 60.0 << QStringList{"alpha beta", "gamma"};
        QTest::newRow("keeps line breaks")
            << QStringLiteral("one\n\ntwo\r\nthree") << 400.0 << QStringList{"one", "two", "three"};
        QTest::newRow("breaks after a hyphen")
            << QStringLiteral("well-known") << 35.0 << QStringList{"well-", "known"};
    }

    void linesBreakAtOpportunitiesAndKeepLineBreaks() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QStringList, lines);
        const auto laidOut = layoutParagraph(ParagraphBlock{{TextRun{text, style()}}}, width);
        QStringList got;
        // The blank line in "one\n\ntwo\r\nthree" has no text item and is passed over, so the
        // expected list has three entries. The carriage return and line feed count as one break.
        for (const ParagraphLine& line : laidOut) {
            const QStringList t = texts(line.frame);
            if (!t.isEmpty())
                got << t.join(QString());
            QVERIFY2(line.frame.width <= width + 1e-6, qPrintable(QString::number(line.frame.width)));
        }
        QCOMPARE(got, lines);
    }

    // A line takes its last word when the word fits without the space after it.
    void lastWordFitsWithoutItsTrailingSpace() {
        const auto alone =
            layoutParagraph(ParagraphBlock{{TextRun{QStringLiteral("alpha beta"), style()}}}, 400);
        // This width is exactly that of "alpha beta". A breaker that also counted the space after
        // "beta" would find the line too long and move the word down.
        const double width = alone.front().frame.width;
        const auto lines =
            layoutParagraph(ParagraphBlock{{TextRun{QStringLiteral("alpha beta gamma"), style()}}}, width);
        QStringList got;
        for (const ParagraphLine& line : lines)
            got << texts(line.frame).join(QString());
        QCOMPARE(got, (QStringList{"alpha beta", "gamma"}));
    }

    void emptyAndBlankLinesKeepTheirHeight_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QStringLiteral("one\n\ntwo");
        QTest::newRow("only spaces") << QStringLiteral("one\n   \ntwo");
    }

    void emptyAndBlankLinesKeepTheirHeight() {
        QFETCH(QString, text);
        const Frame three = layoutBlock(Block{ParagraphBlock{{TextRun{text, style()}}}}, {400});
        const Frame two =
            layoutBlock(Block{ParagraphBlock{{TextRun{QStringLiteral("one\ntwo"), style()}}}}, {400});
        const Frame one =
            layoutBlock(Block{ParagraphBlock{{TextRun{QStringLiteral("one"), style()}}}}, {400});
        // With a first line of height h and a step s between lines, the heights are h, h + s and h
        // + 2s. The difference between two lines and one is therefore the step that the blank
        // middle line has to add.
        QVERIFY(qAbs(three.height - (two.height + (two.height - one.height))) < 1e-9);
        // The blank line takes up height but leaves no text item, even when it was written as
        // spaces.
        QCOMPARE(texts(three), (QStringList{"one", "two"}));
    }

    void wordLongerThanTheLineBreaksBetweenCharacters() {
        const QString word = QStringLiteral("Supercalifragilistic");
        const auto lines = layoutParagraph(ParagraphBlock{{TextRun{word, style()}}}, 40);
        QVERIFY(lines.size() >= 3);
        QString joined;
        for (const ParagraphLine& line : lines) {
            QVERIFY(line.frame.width <= 40);
            // The last line holds whatever is left over, so it has no least width. The address
            // comparison works because the loop takes its lines by reference.
            if (&line != &lines.back())
                QVERIFY(line.frame.width > 30); // filled before breaking
            joined += texts(line.frame).join(QString());
        }
        // The pieces must join to the very same word, so a break inside it adds no hyphen and
        // loses no letter.
        QCOMPARE(joined, word);
    }

    void trailingSpacesAreNotDrawn() {
        const auto lines =
            layoutParagraph(ParagraphBlock{{TextRun{QStringLiteral("alpha beta gamma"), style()}}}, 60);
        // The ten glyphs counted below are five letters, the space between the words and four
        // letters.
        QCOMPARE(int(lines.size()), 2);
        const auto& item = std::get<TextItem>(lines[0].frame.items.front());
        // "alpha beta " keeps its text for copying, but the final space has no glyph.
        QCOMPARE(int(item.glyphs.size()), 10);
        // The line ends where its last drawn glyph ends, so alignment does not count a space
        // nobody sees.
        QCOMPARE(lines[0].frame.width, textWidth(item));
    }

    void wordsAreNotKernedAgainstTheFollowingSpace() {
        // Public Sans kerns a hyphen against a following space enough to swallow the gap.
        const Frame frame = layoutBlock(text(QStringLiteral("Week 5 - QA")), {500});
        const auto& item = std::get<TextItem>(frame.items.front());
        const auto& program = *item.face->program();
        const double scale = item.size / program.unitsPerEm();
        // A glyph's textStart is an index into the item's text, which is how the glyph for a given
        // character is found.
        const auto hyphen = std::find_if(item.glyphs.begin(), item.glyphs.end(), [&](const TextGlyph& g) {
            return item.text.mid(g.textStart, 1) == u"-";
        });
        QVERIFY(hyphen != item.glyphs.end());
        // The glyph after the hyphen must stand exactly one unkerned advance further on. The next
        // check asks the same of the space and the letter after it, so neither side of the space
        // is kerned.
        QCOMPARE((hyphen + 1)->x - hyphen->x, program.advance(hyphen->id) * scale);
        QCOMPARE((hyphen + 2)->x - (hyphen + 1)->x, program.advance((hyphen + 1)->id) * scale);
    }

    // A line that wraps at a soft hyphen ends with a hyphen, which fits the width too; where the
    // line does not break there, nothing is drawn.
    void softHyphenShowsOnlyWhereTheLineBreaks() {
        const QString word = QStringLiteral("Typo\u00ADgraphy");
        // The expected glyph id comes from shaping a plain hyphen, so the test holds no number
        // that depends on the font file.
        const uint16_t hyphen = regular()->shape(u"-")->glyphs.front().id;
        const auto whole = layoutParagraph({{TextRun{word, style()}}}, 500);
        QCOMPARE(whole.size(), size_t(1));
        const TextItem& unbroken = std::get<TextItem>(whole[0].frame.items.front());
        // The string has eleven characters, the soft hyphen among them, and ten glyphs: unbroken,
        // the soft hyphen draws nothing.
        QCOMPARE(unbroken.glyphs.size(), size_t(word.size() - 1));

        // Five points less than the whole word forces a break, and the soft hyphen is the one
        // place where the word offers it.
        const double width = whole[0].frame.width - 5;
        const auto broken = layoutParagraph({{TextRun{word, style()}}}, width);
        QCOMPARE(broken.size(), size_t(2));
        const TextItem& first = std::get<TextItem>(broken[0].frame.items.front());
        QCOMPARE(first.glyphs.back().id, hyphen);
        QVERIFY(textWidth(first) <= width + 1e-6);
        // The second line starts with the letter after the soft hyphen, which stays behind on the
        // first line.
        QCOMPARE(std::get<TextItem>(broken[1].frame.items.front()).text, QStringLiteral("graphy"));
    }

    // A paragraph reads in the direction of its first letter, else in the direction it is given;
    // one that reads right to left starts at the right edge, its first words on the right.
    void paragraphsReadInTheDirectionOfTheirFirstLetter_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("givenRightToLeft");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("rightToLeft");
        // The columns after the text are the given direction, whether it is fixed, and the
        // expected direction. The first two rows are given the opposite of what their first letter
        // says, so they show that the letter wins.
        QTest::newRow("Hebrew first") << u"שלום world"_qs << false << false << true;
        QTest::newRow("Latin first") << u"world שלום"_qs << true << false << false;
        QTest::newRow("no letters, given left to right") << u"12 - 34"_qs << false << false << false;
        QTest::newRow("no letters, given right to left") << u"12 - 34"_qs << true << false << true;
        // A fixed direction overrides the first letter, so this line starts at the left although
        // its text starts in Hebrew.
        QTest::newRow("Hebrew first, fixed left to right") << u"שלום world"_qs << false << true << false;
    }
    void paragraphsReadInTheDirectionOfTheirFirstLetter() {
        QFETCH(QString, text);
        QFETCH(bool, givenRightToLeft);
        QFETCH(bool, fixed);
        QFETCH(bool, rightToLeft);
        const ParagraphBlock paragraph{.runs = {{text, style()}},
                                       .align = TextAlign::Start,
                                       .direction = givenRightToLeft ? TextDirection::RightToLeft
                                                                     : TextDirection::LeftToRight,
                                       .fixedDirection = fixed};
        const Frame frame = layoutBlock(Block{paragraph}, {400});
        // Right-to-left text is measured from the right edge, so its frame spans the full 400. For
        // left-to-right text the comparison is with itself and asks nothing.
        QCOMPARE(frame.width, rightToLeft ? 400.0 : frame.width);
        // Where the first and the last written character stand.
        const QString first = text.left(2);
        const QString last = text.right(2);
        // The starting values lie outside any real position. An x of -1 means that the item was
        // not found, which is checked before the positions are compared.
        double left = 1e9;
        double right = -1;
        double firstX = -1;
        double lastX = -1;
        for (const FrameItem& item : frame.items) {
            const auto* t = std::get_if<TextItem>(&item);
            if (!t)
                continue;
            left = std::min(left, t->origin.x());
            right = std::max(right, t->origin.x() + textWidth(*t));
            if (t->text.startsWith(first))
                firstX = t->origin.x();
            if (t->text.endsWith(last))
                lastX = t->origin.x();
        }
        QVERIFY(firstX >= 0 && lastX >= 0);
        // When the whole line is one item, both ends share its origin and the comparison says
        // nothing about order. The first part can stand to the right of the last only when there
        // are at least two items.
        QCOMPARE(firstX > lastX, rightToLeft && texts(frame).size() > 1);
        if (rightToLeft)
            QVERIFY2(qAbs(right - 400) < 1e-6, qPrintable(QString::number(right)));
        else
            QCOMPARE(left, 0.0);
    }

    // Each isolated run keeps the order of its own first letter and moves as one piece: a
    // company with a Latin name in brackets after Hebrew ones reads right to left inside a
    // left-to-right line, its Latin part on its left.
    void isolatedRunsKeepTheirOwnOrder_data() {
        QTest::addColumn<bool>("isolated");
        QTest::newRow("isolated") << true;
        QTest::newRow("not isolated") << false;
    }
    void isolatedRunsKeepTheirOwnOrder() {
        QFETCH(bool, isolated);
        // The third field of a run marks it as isolated. The spaces between the names are a run
        // without the mark, so they belong to the surrounding line.
        const ParagraphBlock paragraph{.runs = {{u"Ada"_qs, style(), isolated},
                                                {u"   "_qs, style()},
                                                {u"שלום (Acme)"_qs, style(), isolated}}};
        const Frame frame = layoutBlock(Block{paragraph}, {400});
        const TextItem* hebrew = findText(frame, u"שלום"_qs);
        const TextItem* latin = findText(frame, u"Acme"_qs);
        const TextItem* name = findText(frame, u"Ada"_qs);
        QVERIFY(hebrew && latin && name);
        // "Ada" is the first letter text of the paragraph and makes the line read left to right,
        // so it stands leftmost in both cases.
        QVERIFY(name->origin.x() < hebrew->origin.x() && name->origin.x() < latin->origin.x());
        // Isolated, the last run follows its Hebrew start and the Latin name lands left of the
        // Hebrew. Not isolated, the parts follow the line's own direction and the Latin name lands
        // on the right.
        QCOMPARE(latin->origin.x() < hebrew->origin.x(), isolated);
    }

    // A line that holds right-to-left text carries the text it was written as, and its items go
    // down in that order; a left-to-right line carries nothing more.
    void linesWithRightToLeftTextCarryTheirWrittenText() {
        // The line break makes two lines from one run: the first mixes directions and the second
        // is plain Latin, so one call shows both outcomes.
        const ParagraphLines lines =
            layoutParagraph(ParagraphBlock{.runs = {{u"שלום world.\nplain"_qs, style()}}}, 400);
        QCOMPARE(lines.size(), size_t(2));
        const auto& items = lines[0].frame.items;
        QVERIFY(std::holds_alternative<TextSpanStart>(items.front()));
        // The span carries the line as it was written, without the line break that ended it.
        QCOMPARE(std::get<TextSpanStart>(items.front()).text, u"שלום world."_qs);
        QVERIFY(std::holds_alternative<TextSpanEnd>(items.back()));
        // The Hebrew comes first among the items because it was written first, and it keeps the
        // space that follows it in the middle of the line.
        QCOMPARE(texts(lines[0].frame).front(), u"שלום "_qs);
        QCOMPARE(texts(lines[1].frame), QStringList{"plain"});
        // One item means that no span marks surround the plain line.
        QCOMPARE(lines[1].frame.items.size(), size_t(1));
    }

    void lineHeightAddsSpaceBetweenLinesOnly() {
        const TextStyle s = style(8.5, 1.72);
        const auto& face = s.face;
        // A single line is as tall as ascent plus descent and the line height adds nothing to it.
        // Between lines, 1.72 at 8.5 points adds 0.72 * 8.5 = 6.12, so three lines are three boxes
        // plus 12.24.
        const double box = face->ascent(8.5) + face->descent(8.5);
        const Frame one = layoutBlock(text(QStringLiteral("a"), s), {500});
        const Frame three = layoutBlock(text(QStringLiteral("a\nb\nc"), s), {500});
        QCOMPARE(one.height, box);
        QVERIFY(qAbs(three.height - (3 * box + 2 * 0.72 * 8.5)) < 1e-9);
    }

    void letterSpacingFollowsEveryGlyph() {
        TextStyle spaced = style();
        spaced.letterSpacing = 1.5;
        const Frame plain = layoutBlock(text(QStringLiteral("PROPOSAL")), {500});
        const Frame wide = layoutBlock(text(QStringLiteral("PROPOSAL"), spaced), {500});
        // Eight letters at 1.5 make 12 points, so the last letter has its spacing too. textWidth
        // adds the same final spacing.
        QVERIFY(qAbs(wide.width - plain.width - 8 * 1.5) < 1e-9);
    }

    void missingCharactersUseNotdef() {
        const Frame frame = layoutBlock(text(QStringLiteral("a\u4E2Db")), {500});
        const auto& item = std::get<TextItem>(frame.items.front());
        QCOMPARE(int(item.glyphs.size()), 3);
        // Glyph 0 is the missing-glyph box. The character still takes its place among the three
        // glyphs instead of being dropped.
        QCOMPARE(int(item.glyphs[1].id), 0);
        QVERIFY(item.glyphs[0].id != 0);
    }

    // No face has a glyph for a tab: it is set as a space, not as the missing-glyph box.
    void tabIsSetAsASpace() {
        const Frame frame = layoutBlock(text(QStringLiteral("a\tb")), {500});
        const auto& item = std::get<TextItem>(frame.items.front());
        // The item keeps the tab in its text while the glyph drawn for it is the space's, so text
        // and glyphs may differ on purpose.
        QCOMPARE(item.text, QStringLiteral("a\tb"));
        QCOMPARE(int(item.glyphs.size()), 3);
        QCOMPARE(item.glyphs[1].id, regular()->shape(u" ")->glyphs.front().id);
    }

    void runsShareALineAndTheTallestSetsItsHeight() {
        TextStyle big = style(20);
        big.face = bold();
        // The second run starts with spaces. They stand in the middle of the line, so they are
        // kept and separate the two names.
        ParagraphBlock p{
            {TextRun{QStringLiteral("Name"), big}, TextRun{QStringLiteral("   Company"), style(8)}}};
        const Frame frame = layoutBlock(Block{p}, {500});
        QCOMPARE(texts(frame), (QStringList{"Name", "   Company"}));
        const auto& face = bold();
        // The height comes from the 20 point bold run alone. The 8 point run fits within it on the
        // shared baseline.
        QCOMPARE(frame.height, face->ascent(20) + face->descent(20));
        const auto& name = std::get<TextItem>(frame.items[0]);
        const auto& company = std::get<TextItem>(frame.items[1]);
        QCOMPARE(company.origin.y(), name.origin.y()); // one baseline
        QVERIFY(company.origin.x() > name.origin.x());
    }

    // A face is its own identity: one made again from the same file is another face, with an id
    // of its own, so caches keyed by faces never take one for the other.
    void everyFaceHasAnIdentityOfItsOwn() {
        // The same bytes are used again to show that a face's identity does not come from its
        // content.
        const QByteArray bytes = regular()->program()->bytes();
        const FaceHandle again = FontFace::fromBytes(bytes);
        QVERIFY(again != regular());
        QVERIFY(again->program()->id() != regular()->program()->id());
        QVERIFY(bold()->program()->id() != regular()->program()->id());
        // Bytes that are no font raise an exception, so a caller is not left holding a handle to
        // an unusable face.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, FontFace::fromBytes(QByteArray("not a font")));
    }

    void aStyleWithoutAFaceIsRefused() {
        TextStyle faceless = style();
        // A null handle must end in std::invalid_argument rather than in a frame with no text in
        // it.
        faceless.face = nullptr;
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument,
                                 layoutBlock(text(QStringLiteral("a"), faceless), {500}));
    }

    void flexibleChildrenShareTheSpaceLeft() {
        RowBlock row;
        row.children = {gap(100, 10), Block::flex(text(QStringLiteral("a"))),
                        Block::flex(text(QStringLiteral("b"))), text(QStringLiteral("end"))};
        const Frame frame = layoutBlock(Block{row}, {500});
        QCOMPARE(frame.width, 500.0);
        const Frame endAlone = layoutBlock(text(QStringLiteral("end")), {500});
        // The fixed gap and the last text take their own widths first and the two flexible
        // children halve the rest. If "end" were 20 wide, each would get 190, putting "b" at 290
        // and "end" at 480.
        const double share = (500 - 100 - endAlone.width) / 2;
        QCOMPARE(findText(frame, "a")->origin.x(), 100.0);
        QVERIFY(qAbs(findText(frame, "b")->origin.x() - (100 + share)) < 1e-9);
        QVERIFY(qAbs(findText(frame, "end")->origin.x() - (100 + 2 * share)) < 1e-9);
    }

    void rowWithoutFlexibleChildHugsItsContent() {
        RowBlock row;
        row.children = {fixedBox(20, 20), gap(13, 0), fixedBox(30, 10)};
        // The children add up to 20 + 13 + 30 = 63, and the 437 points left over stay outside the
        // row.
        QCOMPARE(layoutBlock(Block{row}, {500}).width, 63.0);
    }

    void crossAlignment_data() {
        QTest::addColumn<int>("cross");
        QTest::addColumn<double>("y");
        QTest::newRow("start") << int(CrossAlign::Start) << 0.0;
        // The small box is centred against the tallest child: (40 - 10) / 2 = 15.
        QTest::newRow("centre") << int(CrossAlign::Centre) << 15.0;
    }

    void crossAlignment() {
        QFETCH(int, cross);
        QFETCH(double, y);
        RowBlock row;
        row.cross = CrossAlign(cross);
        row.children = {fixedBox(20, 40), fixedBox(20, 10)};
        const Frame frame = layoutBlock(Block{row}, {500});
        QCOMPARE(frame.height, 40.0);
        // Each box paints a single fill and children paint in order, so item 1 is the second box.
        // Its x of 20 is the width of the first.
        const auto& small = std::get<FillItem>(frame.items[1]);
        QCOMPARE(small.rect, QRectF(20, y, 20, 10));
    }

    void boxWithFixedSizeCentresItsContent() {
        BoxBlock box;
        box.width = 25;
        box.height = 25;
        box.centreContent = true;
        box.content = {fixedBox(10, 5)};
        const Frame frame = layoutBlock(Block{box}, {500});
        QCOMPARE(frame.width, 25.0);
        // The outer box has no fill, so the first item belongs to its content. The offsets are (25
        // - 10) / 2 = 7.5 across and (25 - 5) / 2 = 10 down.
        QCOMPARE(std::get<FillItem>(frame.items[0]).rect, QRectF(7.5, 10, 10, 5));
    }

    void boxHugsContentUnlessItHoldsAFlexibleChild() {
        BoxBlock hugging;
        hugging.padding = Edges::all(24);
        // The margin adds nothing at the sides and 22 to the height. The width is therefore 100 +
        // 2 * 24 = 148 and the height 10 + 2 * 24 + 6 + 16 = 80, so both include the margin.
        hugging.margin = {0, 6, 0, 16};
        hugging.content = {fixedBox(100, 10)};
        const Frame hug = layoutBlock(Block{hugging}, {495});
        QCOMPARE(hug.width, 148.0);
        QCOMPARE(hug.height, 80.0);

        BoxBlock full = hugging;
        RowBlock row;
        // A flexible child asks for all the width on offer, and the box around its row has to
        // widen with it, although the child itself is 100 wide.
        row.children = {Block::flex(fixedBox(100, 10))};
        full.content = {Block{row}};
        QCOMPARE(layoutBlock(Block{full}, {495}).width, 495.0);
    }

    void bordersOnAllSidesAreOneStrokeInside() {
        BoxBlock box;
        box.width = 100;
        box.height = 50;
        box.radius = 10;
        box.border = Borders::all(Color(0xE3, 0xED, 0xF0));
        const Frame frame = layoutBlock(Block{box}, {500});
        const auto& stroke = std::get<StrokeItem>(frame.items.at(0));
        // A stroke is centred on its path, so the path lies half a point inside the box and a line
        // one point wide does not reach past the edge. The corner radius shrinks by the same half:
        // 10 - 0.5 = 9.5.
        QCOMPARE(stroke.rect, QRectF(0.5, 0.5, 99, 49));
        QCOMPARE(stroke.radius, 9.5);
    }

    void tableCellsAreAsTallAsTheirOwnContent() {
        TableBlock table;
        table.columns = {TableColumn{39}, TableColumn{}, TableColumn{90}};
        BoxBlock cell;
        cell.padding = {7, 9, 7, 9};
        cell.border.bottom = Color(0xED, 0xF1, 0xF5);
        BoxBlock tall = cell;
        tall.content = {
            text(QStringLiteral("one two three four five six seven eight nine ten eleven twelve thirteen "
                                "fourteen fifteen sixteen seventeen eighteen nineteen twenty"))};
        BoxBlock right = cell;
        right.content = {
            Block{ParagraphBlock{{TextRun{QStringLiteral("$1.00"), style()}}, TextAlign::Right}}};
        // The first cell is a default box without a border, so two rules are expected from three
        // cells.
        table.rows = {TableRow{{BoxBlock{}, tall, right}}};
        const Frame frame = layoutBlock(Block{table}, {495.2756});
        QCOMPARE(frame.width, 495.2756);
        std::vector<QRectF> rules;
        for (const FrameItem& item : frame.items) {
            if (const auto* fill = std::get_if<FillItem>(&item))
                rules.push_back(fill->rect);
        }
        QCOMPARE(int(rules.size()), 2);
        // Cells of one row are not stretched to a common height, so each bottom rule follows its
        // own cell's content.
        QVERIFY(rules[0].y() > rules[1].y()); // the wrapped description's rule sits lower
        // The width left for the middle column is 366.2756.
        QCOMPARE(rules[0].width(), 495.2756 - 39 - 90);
        const TextItem* amount = findText(frame, "$1.00");
        // The amount is aligned to the right, so its last glyph ends 7 points before the table's
        // edge, which is the cell's side padding.
        QVERIFY(qAbs(amount->origin.x() + textWidth(*amount) - (495.2756 - 7)) < 1e-6);
    }

    void undecodableImageVanishes() {
        // The box asks for 80 by 58, but an image that cannot be decoded takes no width and paints
        // nothing, so its neighbours close up. isDrawableImage must give the same answer as layout
        // does.
        ImageBlock image{QByteArray("not an image"), 80, 58};
        const Frame frame = layoutBlock(Block{image}, {500});
        QCOMPARE(frame.width, 0.0);
        QVERIFY(frame.items.empty());
        QVERIFY(!isDrawableImage(image.data));
    }

    void imageFitsItsBoxKeepingItsAspect_data() {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QSizeF>("drawn");
        // The scale is the smaller of 80 / width and 58 / height. For 200 by 50 that is 0.4,
        // giving 80 by 20; for 50 by 200 it is 0.29, giving 14.5 by 58; for 4 by 2 it is 20,
        // giving 80 by 40.
        QTest::newRow("wide") << QSize(200, 50) << QSizeF(80, 20);
        QTest::newRow("tall") << QSize(50, 200) << QSizeF(14.5, 58);
        QTest::newRow("small scaled up") << QSize(4, 2) << QSizeF(80, 40);
    }

    void imageFitsItsBoxKeepingItsAspect() {
        QFETCH(QSize, pixels);
        QFETCH(QSizeF, drawn);
        QImage img(pixels, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        img.save(&buffer, "PNG");
        const Frame frame = layoutBlock(Block{ImageBlock{png, 80, 58}}, {500});
        QCOMPARE(std::get<ImageItem>(frame.items.at(0)).rect, QRectF(QPointF(0, 0), drawn));
    }

    // Paragraphs laid out before are reused; any change to one, or another width, shows at once.
    void paragraphLaidOutAgainShowsEveryChange_data() {
        QTest::addColumn<QString>("change");
        for (const char* change : {"text", "colour", "size", "letter spacing", "face", "alignment", "width"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void paragraphLaidOutAgainShowsEveryChange() {
        QFETCH(QString, change);
        const ParagraphBlock before{{TextRun{QStringLiteral("alpha beta gamma"), style()}}};
        const auto first = layoutParagraph(before, 300);
        // Laying out the same paragraph again is the case where a result can be reused, and it
        // must give the same number of lines.
        QCOMPARE(layoutParagraph(before, 300).size(), first.size());
        ParagraphBlock after = before;
        // The reference leads into the copy's first run, so the branches below may change that run
        // but must not replace the list of runs.
        TextStyle& s = after.runs[0].style;
        double width = 300;
        if (change == u"text")
            after.runs[0].text = QStringLiteral("alpha beta delta");
        else if (change == u"colour")
            s.color = Color(0xFF, 0, 0);
        else if (change == u"size")
            s.size = 12;
        else if (change == u"letter spacing")
            s.letterSpacing = 1;
        else if (change == u"face")
            s.face = bold();
        else if (change == u"alignment")
            after.align = TextAlign::Right;
        else
            width = 40;
        // The paragraph differs from the first in one respect. A reused result that ignored that
        // respect would show the old value in the checks below.
        const auto lines = layoutParagraph(after, width);
        QVERIFY(!lines.empty());
        const auto& item = std::get<TextItem>(lines[0].frame.items.at(0));
        const auto& firstItem = std::get<TextItem>(first[0].frame.items.at(0));
        if (change == u"text")
            QCOMPARE(texts(lines[0].frame).join(u' '), QStringLiteral("alpha beta delta"));
        else if (change == u"colour")
            QCOMPARE(item.color, Color(0xFF, 0, 0));
        else if (change == u"size")
            QCOMPARE(item.size, 12.0);
        else if (change == u"letter spacing")
            QCOMPARE(item.letterSpacing, 1.0);
        else if (change == u"face")
            QCOMPARE(item.face, bold());
        else if (change == u"alignment")
            QVERIFY(item.origin.x() > firstItem.origin.x() + 100);
        else
            QVERIFY(lines.size() > first.size());
    }

    // Long texts that differ only between their ends, as an edit in the middle leaves them, are
    // Each hard line of a paragraph is laid out once and reused; an edit to one, or anything else
    // its lines show, changes that hard line at once.
    void hardLineLaidOutAgainShowsEveryChange_data() {
        QTest::addColumn<QString>("change");
        for (const char* change :
             {"text", "colour", "face", "run boundary", "width", "alignment", "another hard line"})
            QTest::newRow(change) << QString::fromLatin1(change);
    }
    void hardLineLaidOutAgainShowsEveryChange() {
        QFETCH(QString, change);
        // The line break is part of this string, so most cases can leave the first hard line alone
        // and change something about the second.
        const QString first = QStringLiteral("alpha beta\n");
        const ParagraphBlock before{{TextRun{first + u"gamma delta", style()}}};
        const ParagraphLines laidOutBefore = layoutParagraph(before, 300);
        QCOMPARE(laidOutBefore.size(), size_t(2));
        // This refers to an item inside laidOutBefore, which therefore has to stay alive until the
        // final checks.
        const TextItem& itemBefore = std::get<TextItem>(laidOutBefore[1].frame.items.at(0));

        TextStyle red = style();
        red.color = Color(0xFF, 0, 0);
        ParagraphBlock after = before;
        double width = 300;
        QStringList lines{"alpha beta", "gamma delta"};
        if (change == u"text") {
            after.runs[0].text = first + u"gamma delta!";
            lines[1] = QStringLiteral("gamma delta!");
        } else if (change == u"colour") {
            // The text is the same, now split into two runs at the line break, and the second hard
            // line alone turns red.
            after.runs = {{first, style()}, {QStringLiteral("gamma delta"), red}};
        } else if (change == u"face") {
            TextStyle heavy = style();
            heavy.face = bold();
            after.runs = {{first, style()}, {QStringLiteral("gamma delta"), heavy}};
        } else if (change == u"run boundary") {
            // Here the runs meet inside the second hard line, so it comes out as two items with
            // the red one last.
            after.runs = {{first + u"gamma ", style()}, {QStringLiteral("delta"), red}};
        } else if (change == u"width") {
            // At 40 points no two of these words fit together, so two hard lines become four
            // lines.
            width = 40;
            lines = QStringList{"alpha", "beta", "gamma", "delta"};
        } else if (change == u"alignment") {
            after.align = TextAlign::Right;
        } else {
            // The first hard line changes and the second does not, so the layout of the second
            // should be reused.
            after.runs[0].text = QStringLiteral("omega\ngamma delta");
            lines[0] = QStringLiteral("omega");
        }
        const ParagraphLines laidOut = layoutParagraph(after, width);
        QStringList got;
        for (const ParagraphLine& line : laidOut)
            got << texts(line.frame).join(QString());
        QCOMPARE(got, lines);
        // The last line shows the change in most cases. For a new width, the comparison of the
        // lines above is the whole check.
        const auto& last = laidOut[laidOut.size() - 1].frame.items;
        const TextItem& item = std::get<TextItem>(last.at(0));
        // In the case of another hard line, the check compares where the glyphs start in memory,
        // not their values. Equal glyphs in new storage would fail, so it proves reuse.
        if (change == u"colour")
            QCOMPARE(item.color, red.color);
        else if (change == u"face")
            QCOMPARE(item.face, bold());
        else if (change == u"run boundary")
            QCOMPARE(std::get<TextItem>(last.at(1)).color, red.color);
        else if (change == u"alignment")
            QVERIFY(item.origin.x() > itemBefore.origin.x() + 100);
        else if (change == u"another hard line")
            QCOMPARE(item.glyphs.begin(), itemBefore.glyphs.begin()); // the very glyphs laid out before
    }

    // laid out each as it is.
    void longTextsAlikeAtBothEndsComeOutAsWritten() {
        // Each text has 100 equal characters before and after a middle of six, so a comparison
        // that looked at the length and the ends alone would take the second text for the first.
        const QString words = QStringLiteral("word ").repeated(20);
        QStringList written, got;
        for (const QString& middle : {QStringLiteral("alpha "), QStringLiteral("omega ")}) {
            const QString text = words + middle + words;
            written << text.trimmed();
            QStringList lines;
            for (const ParagraphLine& line : layoutParagraph({{TextRun{text, style()}}}, 2000))
                lines << texts(line.frame).join(QString());
            // A line's text leaves out the space at its end, so joining with a space restores the
            // text wherever it wrapped. The expected text is trimmed for the same reason.
            got << lines.join(u' ');
        }
        QCOMPARE(got, written);
    }

    void paragraphSplitsBetweenLinesAcrossPages() {
        QString longText;
        for (int i = 0; i < 120; ++i)
            longText += QStringLiteral("Line %1\n").arg(i);
        // Trimming removes the last line break, which would otherwise add an empty line after the
        // 120 that are counted.
        const LaidOutPages pages = layoutPages(flowOf({text(longText.trimmed())}));
        QVERIFY(pages.pages.size() >= 2);
        const double bottom = 841.8898 - 56;
        int count = 0;
        for (const Frame& page : pages.pages) {
            for (const FrameItem& item : page.items) {
                // std::get throws on any other kind of item, so this also requires that a plain
                // paragraph puts nothing but text on its pages.
                const auto& t = std::get<TextItem>(item);
                QVERIFY(t.origin.y() <= bottom);
                QVERIFY(t.origin.y() >= 48);
                ++count;
            }
        }
        // One item per line means that no line is lost or repeated where the pages meet.
        QCOMPARE(count, 120);
        // The second page starts at the top margin with the next line.
        const auto& first = std::get<TextItem>(pages.pages[1].items.front());
        const auto& face = regular();
        // The origin is the baseline, so the first line stands one ascent below the top margin,
        // with no line spacing above it.
        QVERIFY(qAbs(first.origin.y() - (48 + face->ascent(10))) < 1e-9);
    }

    void decoratedBoxMovesWhole() {
        BoxBlock card;
        card.fill = Color(0xFB, 0xFC, 0xFE);
        card.padding = Edges::all(10);
        card.content = {text(QStringLiteral("one\ntwo\nthree"))};
        // The gap leaves 37.8898 of the page. The card's padding takes 20 of that and three lines
        // do not fit in the rest, although a bare paragraph could have left a first line behind.
        const LaidOutPages pages = layoutPages(flowOf({gap(0, 700), Block{card}}));
        QCOMPARE(int(pages.pages.size()), 2);
        QCOMPARE(texts(pages.pages[1]), (QStringList{"one", "two", "three"}));
        QCOMPARE(std::get<FillItem>(pages.pages[1].items.front()).rect.y(), 48.0);
    }

    void gapThatDoesNotFitEndsThePage() {
        // After 700 points the gap of 100 does not fit in the remaining 37.8898. What is left of
        // it is not carried over, so the next box starts right at the top margin.
        const LaidOutPages pages = layoutPages(flowOf({fixedBox(10, 700), gap(0, 100), fixedBox(10, 20)}));
        QCOMPARE(int(pages.pages.size()), 2);
        QCOMPARE(std::get<FillItem>(pages.pages[1].items.front()).rect.y(), 48.0);
    }

    // A gap that does not fit at the end of the flow ends the last page: it starts none that would
    // hold nothing but the footer.
    void gapsAfterTheLastBlockStartNoPage() {
        // The box and the first gap use 718 of 737.8898, so the second gap of 30 does not fit even
        // before the footer takes its share.
        PageFlow flow = flowOf({fixedBox(10, 700), gap(0, 18), gap(0, 30)});
        flow.footer = [](int page, int count) {
            return Blocks{text(QStringLiteral("%1/%2").arg(page).arg(count))};
        };
        const LaidOutPages pages = layoutPages(flow);
        QCOMPARE(int(pages.pages.size()), 1);
        // The footer is the one text on the page, and its count shows that the total was not
        // raised by the gap either.
        QCOMPARE(texts(pages.pages[0]), QStringList{"1/1"});
    }

    void tableSplitsBetweenRowsAndRepeatsItsHeader() {
        TableBlock table;
        table.columns = {TableColumn{}, TableColumn{60}};
        BoxBlock cell;
        cell.padding = {0, 9, 0, 9};
        auto row = [&](const QString& a, const QString& b) {
            BoxBlock left = cell;
            left.content = {text(a)};
            BoxBlock right = cell;
            right.content = {text(b)};
            return TableRow{{left, right}};
        };
        table.header = row(QStringLiteral("DESCRIPTION"), QStringLiteral("AMOUNT"));
        for (int i = 0; i < 40; ++i)
            table.rows.push_back(row(QStringLiteral("Item %1").arg(i), QStringLiteral("$%1").arg(i)));
        // The gap uses up 200 points first, so the 40 rows cannot all fit on the first page.
        const LaidOutPages pages = layoutPages(flowOf({gap(0, 200), Block{table}}));
        QCOMPARE(int(pages.pages.size()), 2);
        const QStringList second = texts(pages.pages[1]);
        // The header row opens the second page and is followed directly by an item row.
        QCOMPARE(second.mid(0, 2), (QStringList{"DESCRIPTION", "AMOUNT"}));
        QVERIFY(second.at(2).startsWith(QStringLiteral("Item ")));
        // Both pages together must hold two header rows of two texts and 40 item rows of two, 84
        // texts in all.
        const QStringList first = texts(pages.pages[0]);
        QCOMPARE(first.count(QStringLiteral("DESCRIPTION")), 1);
        // Every row appears exactly once.
        QCOMPARE(first.size() + second.size(), 2 * 2 + 80);
    }

    void degenerateBlocksLayOutWithoutFault() {
        TableBlock noColumns;
        // This row has a cell for which the table defines no column.
        noColumns.rows = {TableRow{{BoxBlock{}}}};
        BoxBlock narrow;
        // The padding takes 20 of a width of 4, so the space left for the text would be below
        // zero.
        narrow.width = 4;
        narrow.padding = Edges::all(10);
        narrow.content = {text(QStringLiteral("text in a box narrower than its padding"))};
        const Blocks blocks{Block{ParagraphBlock{}}, text(QString()),  Block{RowBlock{}},
                            Block{ColumnBlock{}},    Block{noColumns}, Block{narrow},
                            Block{ImageBlock{}}};
        const LaidOutPages pages = layoutPages(flowOf(blocks));
        QCOMPARE(int(pages.pages.size()), 1);
        // Even at no width every character gets a line of its own rather than being lost.
        const Frame zero = layoutBlock(text(QStringLiteral("abc")), {0});
        QCOMPARE(texts(zero), (QStringList{"a", "b", "c"}));
    }

    void blockTallerThanAPageFails() {
        // The footer takes 20 of the 737.8898 points, and a box of 800 would not fit on an empty
        // page. Moving it to a new page could not help, so layout has to give up with an error.
        PageFlow flow = flowOf({fixedBox(10, 800)});
        flow.footer = [](int, int) { return Blocks{gap(0, 20)}; };
        try {
            layoutPages(flow);
            // Reached when layoutPages returns without throwing. QFAIL marks the failure and
            // leaves the test.
            QFAIL("no error");
        } catch (const UnplaceableBlockError& error) {
            QCOMPARE(error.blockHeight(), 800.0);
            // The height reported is the one left after the footer, 717.8898, which the message
            // rounds to 717.89.
            QVERIFY(qAbs(error.contentHeight() - (737.8898 - 20)) < 1e-9);
            QCOMPARE(QString::fromStdString(error.what()),
                     QStringLiteral(
                         "A block 800.00 pt tall does not fit in the page's content height of 717.89 pt"));
        }
    }

    void footersKnowThePageNumberAndCount() {
        // Two boxes of 500 do not fit in one page, so each box gets its own.
        PageFlow flow = flowOf({fixedBox(10, 500), fixedBox(10, 500), fixedBox(10, 500)});
        flow.footer = [](int page, int count) {
            return Blocks{text(QStringLiteral("Page %1 of %2").arg(page).arg(count))};
        };
        const LaidOutPages pages = layoutPages(flow);
        QCOMPARE(int(pages.pages.size()), 3);
        for (int i = 0; i < 3; ++i) {
            const TextItem* footer = findText(pages.pages[size_t(i)], "Page");
            QVERIFY(footer);
            QCOMPARE(footer->text, QStringLiteral("Page %1 of 3").arg(i + 1));
            const auto& face = regular();
            // The footer sits at the foot of the content area, not in the bottom margin: its
            // descent ends exactly where the 56 point margin begins.
            QVERIFY(qAbs(footer->origin.y() - (841.8898 - 56 - face->descent(10))) < 1e-9);
        }
    }

    // A footer that grows once there are several pages takes its room from every page: the flow
    // breaks into pages again until the room it leaves is enough.
    void aFooterThatGrowsWithThePageCountTakesItsRoom() {
        PageFlow flow = flowOf({fixedBox(10, 300), fixedBox(10, 300), fixedBox(10, 300), fixedBox(10, 300)});
        // With the small footer two boxes of 300 fit per page, which makes two pages. That count
        // raises the footer to 300 and leaves 437.8898, room for one box, so the flow ends at four
        // pages. The footer is the same height for two pages and for four, so the result settles.
        flow.footer = [](int, int count) { return Blocks{gap(0, count >= 2 ? 300 : 10)}; };
        const LaidOutPages pages = layoutPages(flow);
        QCOMPARE(int(pages.pages.size()), 4);
        for (const Frame& page : pages.pages) {
            int boxes = 0;
            for (const FrameItem& item : page.items) {
                if (const auto* fill = std::get_if<FillItem>(&item)) {
                    ++boxes;
                    // The area above the footer ends at 841.8898 - 56 - 300 = 485.8898.
                    QVERIFY(fill->rect.bottom() <= 841.8898 - 56 - 300 + 1e-9);
                }
            }
            QCOMPARE(boxes, 1);
        }
    }

    void backgroundIgnoresTheMargins() {
        PageFlow flow = flowOf({fixedBox(10, 10)});
        flow.background = [](int page, int) {
            std::vector<PlacedBlock> placed;
            if (page == 1)
                placed.push_back({QPointF(595.2756 - 208.3465, 0), fixedBox(208.3465, 12)});
            return placed;
        };
        const LaidOutPages pages = layoutPages(flow);
        std::vector<FillItem> fills;
        for (const FrameItem& item : pages.pages[0].items) {
            if (const auto* fill = std::get_if<FillItem>(&item))
                fills.push_back(*fill);
        }
        QCOMPARE(int(fills.size()), 2);
        // The background comes before the content in the items, so the content is painted over it.
        QCOMPARE(fills[0].rect, QRectF(595.2756 - 208.3465, 0, 208.3465, 12));
        // The flow still starts at the left and top margins; the background takes no room from it.
        QCOMPARE(fills[1].rect.topLeft(), QPointF(50, 48));
        // The background is the page's, no part of its content.
        QVERIFY(std::holds_alternative<ArtifactStart>(pages.pages[0].items.front()));
        QCOMPARE(std::get<ArtifactStart>(pages.pages[0].items.front()).kind, ArtifactKind::Background);
    }

    void outlineEntriesPointAtTheirBlocks() {
        Block section = text(QStringLiteral("Scope"));
        section.outlineTitle = QStringLiteral("01 Scope");
        // The box leaves 7.8898 points, too few for a line of 10 point text, so the section moves
        // to the next page. The outline has to follow it there and not keep the place where the
        // flow had got to.
        const LaidOutPages pages = layoutPages(flowOf({fixedBox(10, 730), section}));
        QCOMPARE(int(pages.outline.size()), 1);
        QCOMPARE(pages.outline[0].title, QStringLiteral("01 Scope"));
        // Page indexes start at 0, so this is the second page. The y is measured down from the top
        // of the page, which makes 48 the top margin.
        QCOMPARE(pages.outline[0].pageIndex, 1);
        QCOMPARE(pages.outline[0].y, 48.0);
    }
};

// The guiless main is enough because QImage and the layout work without a window system.
QTEST_GUILESS_MAIN(TestPdfLayout)
#include "test_pdf_layout.moc"
