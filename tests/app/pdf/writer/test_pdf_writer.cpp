/*
 * Checks the PDF writing code against exact expected output: number formatting and rounding, text
 * strings, content stream operators, whole documents, font subsets with their ToUnicode maps, and
 * images. Qt Test runs the private slots one by one and feeds a slot the rows of its namesake
 * ending in _data, where there is one. Compressed results are unpacked by a local helper before
 * they are compared, and the Public Sans tests share one font program parsed on first use.
 */
#include "app/pdf/writer/content_stream.h"
#include "app/pdf/writer/document_writer.h"
#include "app/pdf/writer/font_subset.h"
#include "app/pdf/writer/pdf_image.h"
#include "app/pdf/writer/pdf_syntax.h"
#include "assets/fallback_faces.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>

#include <zlib.h>

#include <cmath>
#include <limits>

using namespace ventrale::pdf;

namespace {

// The program sits in a function-local static, so it is parsed once and callers share the same
// object for the rest of the run.
std::shared_ptr<const ventrale::font::FontProgram> regular() {
    static const auto program = [] {
        QFile file(QStringLiteral(":/packages/korvani_core/fonts/PublicSans-Regular.ttf"));
        file.open(QIODevice::ReadOnly);
        return ventrale::font::FontProgram::fromBytes(file.readAll());
    }();
    return program;
}

using HbSet = std::unique_ptr<hb_set_t, ventrale::font::HbDeleter<hb_set_destroy>>;

// Unpacks a zlib stream. The unpacked size is not known beforehand, so the buffer is a guess of 20
// times the input plus 1 KiB: 100 bytes may grow to 3024. Output beyond that, like damaged input,
// gives an empty array, so test data that compresses better needs a larger factor.
QByteArray inflate(const QByteArray& data) {
    QByteArray out(qsizetype(data.size()) * 20 + 1024, Qt::Uninitialized);
    uLongf size = uLongf(out.size());
    // The size goes in as the room available and comes back as the bytes written, which is why the
    // buffer is cut to it afterwards.
    if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                   reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size())) != Z_OK)
        return {};
    out.resize(qsizetype(size));
    return out;
}

} // namespace

class TestPdfWriter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numbers_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("page width") << 595.2756 << QByteArray("595.2756");
        QTest::newRow("whole") << 7.0 << QByteArray("7");
        QTest::newRow("negative") << -0.5 << QByteArray("-0.5");
        // 1.234567 times 10000 is 12345.67, which rounds to 12346 and so to 1.2346.
        QTest::newRow("rounded to four decimals") << 1.234567 << QByteArray("1.2346");
        // Scaled by 10000 this is -0.1, which rounds to a negative zero; the sign must not reach
        // the output.
        QTest::newRow("tiny negative is zero") << -0.00001 << QByteArray("0");
        // PDF has no exponent notation, so even large values are spelled out digit by digit.
        QTest::newRow("huge, whole units") << 1e13 << QByteArray("10000000000000");
        // Infinity has no PDF spelling either; a plain 0 keeps the output readable as a number.
        QTest::newRow("not finite") << std::numeric_limits<double>::infinity() << QByteArray("0");
    }

    void numbers() {
        QFETCH(double, value);
        QFETCH(QByteArray, text);
        QCOMPARE(number(value), text);
    }

    // Numbers come out as printf writes them to four decimals, trailing zeros and a bare point
    // dropped, across the sizes a page has.
    void numbersAsPrintfWritesThem() {
        for (double start : {0.0, 9.5, -9.5, 99.99, 595.2756, -841.89, 12345.678, 1e9 + 0.25}) {
            // The 601 steps reach 0.111 to either side of each start, so the run from 0.0 changes
            // sign and the one from 99.99 gains a digit. A step of 0.00037 is no multiple of
            // 0.0001, so most values need rounding.
            for (int step = -300; step <= 300; ++step) {
                const double value = start + step * 0.00037;
                // Rounding comes first, so that printf only prints four decimals that are already
                // settled and its own treatment of ties plays no part.
                QByteArray expected = QString::asprintf("%.4f", std::round(value * 10000) / 10000).toLatin1();
                while (expected.endsWith('0'))
                    expected.chop(1);
                // The text always has a point at this stage, which stopped the loop above from
                // eating zeros of the whole part: 100.0000 becomes 100. and then 100.
                if (expected.endsWith('.'))
                    expected.chop(1);
                if (expected == "-0")
                    expected = "0";
                QCOMPARE(number(value), expected);
            }
        }
    }

    // The rounding numbers are written with is the nearest whole number, halves away from zero, at
    // every magnitude a page has and beyond. The reference is not std::round: mingw-w64's rounds
    // 0.49999999999999994 up to 1.
    void roundingHalvesAwayFromZero_data() {
        QTest::addColumn<double>("value");
        // 0.49999999999999994 is the largest double below one half, and adding 0.5 to it gives 1.
        // 4503599627370495.5 lies just below 2^52, beyond which doubles have no halves;
        // 4503599627370497 plus 0.5 would round to the even 4503599627370498. Rounding by adding
        // one half and flooring therefore fails on these rows.
        for (double value :
             {0.0, 0.5, -0.5, 1.5, -1.5, 2.5, 0.49999999999999994, -0.49999999999999994, 4503599627370495.5,
              4503599627370497.0, -4503599627370495.5, 1e300, -1e300, 123456.78905, -98765.43215})
            QTest::addRow("%.17g", value) << value;
        QTest::addRow("NaN") << std::numeric_limits<double>::quiet_NaN();
    }

    void roundingHalvesAwayFromZero() {
        QFETCH(double, value);
        // Ties away from zero, everything else as the processor rounds to nearest.
        const auto nearest = [](double v) {
            // Only ties need help, since nearbyint in the default mode sends them to the even
            // neighbour: 2.5 would give 2, while truncating and adding 1 gives 3. The subtraction
            // of the whole part is exact, so comparing with 0.5 is reliable.
            const bool tie = std::abs(v - std::trunc(v)) == 0.5;
            return tie ? std::trunc(v) + std::copysign(1.0, v) : std::nearbyint(v);
        };
        // A step of 1/16 is exact in binary, so the loop makes 65 passes without drift, and from
        // 0.0 it lands on each half between -2 and 2.
        for (double step = -2; step <= 2; step += 0.0625) {
            const double v = value + step;
            // Compared exactly: QCOMPARE would forgive doubles that are only nearly equal.
            const bool same = std::isnan(v) ? std::isnan(roundHalfAway(v)) : roundHalfAway(v) == nearest(v);
            QVERIFY2(same, qPrintable(QString::number(v, 'g', 17)));
        }
    }

    void textStrings_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("plain") << QStringLiteral("Website redesign") << QByteArray("(Website redesign)");
        // Parentheses delimit a literal string and the backslash starts an escape, so each of them
        // gets a backslash in front.
        QTest::newRow("delimiters escaped") << QStringLiteral("a (b) \\c") << QByteArray("(a \\(b\\) \\\\c)");
        // The hexadecimal form opens with the byte order mark FEFF, followed by four digits per
        // UTF-16 unit; é is 00E9.
        QTest::newRow("non-ASCII as UTF-16")
            << QStringLiteral("Café") << QByteArray("<FEFF00430061006600E9>");
        QTest::newRow("line break as UTF-16") << QStringLiteral("a\nb") << QByteArray("<FEFF0061000A0062>");
    }

    void textStrings() {
        QFETCH(QString, text);
        QFETCH(QByteArray, encoded);
        QCOMPARE(textString(text), encoded);
    }

    void roundedRectangleIsFourLinesAndFourCurves() {
        ContentStream stream;
        // The rectangle spans 10 to 110 across and 20 to 70 up. Each corner is one Bézier curve
        // whose control points lie about 0.55228 of the radius from its ends, the usual
        // approximation of a quarter circle: 100 + 5.5228 gives 105.5228, and 30 - 5.5228 gives
        // 24.4772.
        stream.appendRoundedRectangle({10, 20, 100, 50}, 10);
        QCOMPARE(stream.bytes(), QByteArray("20 20 m\n"
                                            "100 20 l\n"
                                            "105.5228 20 110 24.4772 110 30 c\n"
                                            "110 60 l\n"
                                            "110 65.5228 105.5228 70 100 70 c\n"
                                            "20 70 l\n"
                                            "14.4772 70 10 65.5228 10 60 c\n"
                                            "10 30 l\n"
                                            "10 24.4772 14.4772 20 20 20 c\n"
                                            "h\n"));
    }

    void radiusIsLimitedToHalfTheShorterSide() {
        ContentStream circle;
        circle.appendRoundedRectangle({0, 0, 25, 25}, 40);
        ContentStream exact;
        exact.appendRoundedRectangle({0, 0, 25, 25}, 12.5);
        QCOMPARE(circle.bytes(), exact.bytes());
        ContentStream square;
        // With no radius the path is a single re operator rather than lines and curves of zero
        // size.
        square.appendRoundedRectangle({0, 0, 5, 5}, 0);
        QCOMPARE(square.bytes(), QByteArray("0 0 5 5 re\n"));
    }

    // An adjustment is written as any other number of the stream would be, with one decimal.
    void adjustmentsAreWrittenAsNumbers() {
        for (const double thousandths :
             {0.3, -0.3, 0.05, -0.04, 12.5, -1234.56, 40.0, 999999.94, 3e15, -7e20}) {
            ContentStream stream;
            // At size 10 an offset of x points is x / 10 * 1000 thousandths, and TJ subtracts its
            // numbers from the position. A glyph at -0.125 therefore needs the adjustment 12.5.
            const PlacedGlyph glyph{1, -thousandths / 100, 5};
            stream.showGlyphs("F1", 10, 0, 0, 0, std::span(&glyph, 1));
            // Worked out again from the stored position, because dividing by 100 may have moved
            // the value slightly, which matters close to a tie such as 0.05.
            const double written = roundHalfAway(-glyph.x / 10 * 1000 * 10) / 10;
            // An adjustment before the first glyph closes the hex string at once, as in
            // [<>12.5<0001>]. One that rounds to zero, such as -0.04, is left out and the string
            // stays whole.
            const QByteArray shown = written == 0 ? QByteArray("0001>") : ">" + number(written) + "<0001>";
            QCOMPARE(stream.bytes(), "BT\n/F1 10 Tf\n0 0 Td\n[<" + shown + "] TJ\nET\n");
        }
    }

    void glyphsShowWithKerningAsAdjustmentsAndSpacingAsTc() {
        ContentStream stream;
        // The second glyph sits 0.1 pt left of where its predecessor's advance puts it.
        const PlacedGlyph glyphs[] = {{0x24, 0, 6}, {0x3A, 5.9 + 1.5, 5}, {0x03, 5.9 + 1.5 + 5 + 1.5, 2.5}};
        // After the first glyph the pen stands at 6 + 1.5 = 7.5 but the second is placed at 7.4,
        // and 0.1 / 10 * 1000 gives the 10 in the array. The third lies where advance and spacing
        // put it, so it joins the second in one string.
        stream.showGlyphs("F1", 10, 1.5, 50, 700.25, glyphs);
        QCOMPARE(stream.bytes(),
                 QByteArray("BT\n/F1 10 Tf\n1.5 Tc\n50 700.25 Td\n[<0024>10<003A0003>] TJ\nET\n"));
        // Tc is a text state that outlives the text object: only a change is written.
        stream.showGlyphs("F1", 10, 1.5, 50, 690, std::span(glyphs, 1));
        QVERIFY(stream.bytes().endsWith("BT\n/F1 10 Tf\n50 690 Td\n[<0024>] TJ\nET\n"));
    }

    void informationHoldsTheFiveKeysOnly() {
        DocumentWriter writer(595.2756, 841.8898);
        writer.addPage(ContentStream());
        const QByteArray pdf =
            writer.finish({QStringLiteral("Brand (refresh)"), QString(), QStringLiteral("korvani Ventrale"),
                           QStringLiteral("korvani"), QStringLiteral("D:20250301120000Z")});
        // The null author still appears, as an empty string, and the closing brackets in the
        // pattern show that no key follows the date.
        QVERIFY(
            pdf.contains("<</Title (Brand \\(refresh\\)) /Author () /Creator (korvani Ventrale) /Producer "
                         "(korvani) /CreationDate (D:20250301120000Z)>>"));
        QVERIFY(pdf.contains("/MediaBox [0 0 595.2756 841.8898]"));
        QVERIFY(pdf.startsWith("%PDF-1.7\n"));
        QVERIFY(pdf.endsWith("%%EOF\n"));
    }

    void crossReferenceOffsetsPointAtTheirObjects() {
        DocumentWriter writer(595.2756, 841.8898);
        writer.addPage(ContentStream());
        writer.addPage(ContentStream());
        writer.addOutlineEntry(QStringLiteral("01 Scope"), 1, 700);
        const QByteArray pdf = writer.finish({});
        const qsizetype startxref = pdf.lastIndexOf("startxref\n");
        // The keyword and its newline take 10 bytes; the line after them holds the byte offset of
        // the cross-reference table.
        const qsizetype xref = pdf.mid(startxref + 10).split('\n').first().toLongLong();
        QVERIFY(pdf.mid(xref).startsWith("xref\n0 "));
        const QList<QByteArray> lines = pdf.mid(xref).split('\n');
        const int count = lines[1].split(' ')[1].toInt();
        for (int i = 1; i < count; ++i) {
            // An entry starts with its offset, padded with zeros to ten digits.
            const qsizetype offset = lines[2 + i].left(10).toLongLong();
            QVERIFY2(pdf.mid(offset).startsWith(QByteArray(QByteArray::number(i) + " 0 obj\n")),
                     qPrintable(QString::number(i)));
        }
        QVERIFY(pdf.contains("/Title (01 Scope)"));
        QVERIFY(pdf.contains("/PageMode /UseOutlines"));
    }

    void subsetKeepsGlyphIdsAndIsSharedBetweenBuilds() {
        const auto program = regular();
        const std::vector<uint16_t> glyphs{3, 36, 68};
        const auto first = fontSubset(*program, glyphs);
        const auto again = fontSubset(*program, glyphs);
        // The pointers are compared, not the contents: equal requests must yield the very same
        // subset.
        QCOMPARE(first.get(), again.get());
        QCOMPARE(first->tag.size(), 6);
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Z]{6}$"))
                    .match(QString::fromLatin1(first->tag))
                    .hasMatch());
        const auto other = fontSubset(*program, {3, 36});
        // The tag has to differ with the glyphs, since it is what tells two subsets of one face
        // apart.
        QVERIFY(other->tag != first->tag);
        QVERIFY(first->length < program->bytes().size() / 2);
        // The length field is the size of the font before compression.
        QCOMPARE(inflate(first->deflated).size(), first->length);
    }

    // A subset keeps its ToUnicode map for the texts it was last shown for, and makes it anew for
    // other texts.
    void subsetsToUnicodeMapFollowsTheTexts() {
        const auto program = regular();
        const auto subset = fontSubset(*program, {36, 37});
        std::vector<QString> texts{QStringLiteral("A"), QStringLiteral("B")};
        const QByteArray first = inflate(deflatedToUnicode(*subset, {36, 37}, texts));
        // Glyph 36 is 0024 in hex and its text, A, is U+0041.
        QVERIFY(first.contains("<0024> <0041>"));
        QCOMPARE(inflate(deflatedToUnicode(*subset, {36, 37}, texts)), first);
        texts[1] = QStringLiteral("fi");
        // The same subset object is asked again with a ligature's text for glyph 37, so the map
        // kept from the earlier calls must give way; one glyph now maps to two UTF-16 units.
        const QByteArray second = inflate(deflatedToUnicode(*subset, {36, 37}, texts));
        QVERIFY(second.contains("<0025> <00660069>"));
        QVERIFY(!second.contains("<0025> <0042>"));
    }

    // The missing-glyph box keeps its outline in a subset that draws it, so that a character no face
    // has shows as missing rather than as a blank; other subsets leave it out.
    void missingGlyphBoxIsKeptOnlyWhereItIsDrawn() {
        // Reads the embedded font back and measures glyph 0, the missing-glyph box. An emptied
        // outline has zero extents. The test is for nonzero rather than positive because HarfBuzz
        // reports heights as negative when y points up.
        const auto notdefHasOutline = [](const FontSubset& subset) {
            const auto embedded = ventrale::font::FontProgram::fromBytes(inflate(subset.deflated));
            hb_glyph_extents_t extents{};
            return embedded && hb_font_get_glyph_extents(embedded->font(), 0, &extents) &&
                   extents.width != 0 && extents.height != 0;
        };
        const auto program = regular();
        QVERIFY(notdefHasOutline(*fontSubset(*program, {0, 36})));
        QVERIFY(!notdefHasOutline(*fontSubset(*program, {36})));
    }

    // A PostScript subset holds the glyphs asked for and no others, not the variants the face's
    // character map reaches from them, of which a CJK face has thousands.
    void postScriptSubsetHoldsOnlyTheGlyphsAskedFor() {
        ventrale::initFallbackFaces();
        QFile file(QStringLiteral(":/packages/korvani_core/fonts/NotoSansCJKsc-Regular.otf"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto program = ventrale::font::FontProgram::fromBytes(file.readAll());
        QVERIFY(program && program->hasCffOutlines());
        // A character whose variation sequence draws another glyph than the character alone.
        HbSet selectors(hb_set_create());
        hb_face_collect_variation_selectors(program->face(), selectors.get());
        hb_codepoint_t base = 0;
        hb_codepoint_t variant = 0;
        // HB_SET_VALUE_INVALID makes hb_set_next begin with the first member. The variant is
        // tested before the set advances, so the search ends with the first match.
        for (hb_codepoint_t selector = HB_SET_VALUE_INVALID;
             !variant && hb_set_next(selectors.get(), &selector);) {
            HbSet characters(hb_set_create());
            hb_face_collect_variation_unicodes(program->face(), selector, characters.get());
            for (hb_codepoint_t c = HB_SET_VALUE_INVALID; hb_set_next(characters.get(), &c);) {
                hb_codepoint_t glyph = 0;
                // Each candidate overwrites base, so both loops must stop as soon as a variant
                // turns up; base then still belongs to the same character.
                if (hb_font_get_nominal_glyph(program->font(), c, &base) &&
                    hb_font_get_variation_glyph(program->font(), c, selector, &glyph) && glyph != base) {
                    variant = glyph;
                    break;
                }
            }
        }
        // Zero means that no such pair was found, and the comparison below would prove nothing.
        QVERIFY(variant != 0);
        const auto alone = fontSubset(*program, {uint16_t(base)});
        // The two ids may come in either order; min and max put them in ascending order, like the
        // other glyph lists here.
        const auto both =
            fontSubset(*program, {uint16_t(std::min(base, variant)), uint16_t(std::max(base, variant))});
        // If the base glyph alone pulled in its variant, both subsets would hold the same glyphs
        // and neither would be shorter.
        QVERIFY2(alone->length < both->length,
                 qPrintable(QStringLiteral("%1 against %2").arg(alone->length).arg(both->length)));
    }

    void translucentPixelsGetASoftMask() {
        // Six pixels of half-transparent red split into 18 colour bytes and 6 alpha bytes, with
        // the red left at FF rather than multiplied by the alpha. The explicit length of 4 is
        // needed because the literal contains zero bytes.
        const auto prepared = encodePdfImage(3, 2, 4, QByteArray("\xFF\x00\x00\x80", 4).repeated(6));
        QCOMPARE(prepared->filter, QByteArray("FlateDecode"));
        QCOMPARE(prepared->colorSpace, QByteArray("DeviceRGB"));
        QCOMPARE(inflate(prepared->data), QByteArray("\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00"
                                                     "\xFF\x00\x00\xFF\x00\x00\xFF\x00\x00",
                                                     18));
        QCOMPARE(inflate(prepared->softMask), QByteArray(6, char(128)));
    }

    void grayPixelsAreOneComponent_data() {
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("samples");
        QTest::newRow("grey") << 1 << QByteArray(2, char(0x40));
        // Three equal channels carry no colour, so the two pixels shrink from six bytes to two.
        QTest::newRow("red, green and blue alike") << 3 << QByteArray(6, char(0x40));
    }
    void grayPixelsAreOneComponent() {
        QFETCH(int, channels);
        QFETCH(QByteArray, samples);
        const auto prepared = encodePdfImage(2, 1, channels, samples);
        QCOMPARE(prepared->colorSpace, QByteArray("DeviceGray"));
        QCOMPARE(inflate(prepared->data), QByteArray(2, char(0x40)));
        QVERIFY(prepared->softMask.isEmpty());
    }

    void opaqueColourHasNoSoftMask() {
        // An alpha of FF in each pixel adds nothing, so it is dropped and only the six colour
        // bytes remain.
        const auto prepared = encodePdfImage(1, 2, 4, QByteArray("\x10\x20\x30\xFF\x40\x50\x60\xFF", 8));
        QCOMPARE(prepared->colorSpace, QByteArray("DeviceRGB"));
        QCOMPARE(inflate(prepared->data), QByteArray("\x10\x20\x30\x40\x50\x60", 6));
        QVERIFY(prepared->softMask.isEmpty());
    }

    // An image drawn with an orientation maps its stored corners to the turned rectangle: the
    // first row of a quarter turn clockwise (Exif 6) runs down the right edge.
    void imagesAreDrawnTurnedByTheirOrientation_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QByteArray>("matrix");
        QTest::newRow("as stored") << 1 << QByteArray("20 0 0 10 100 200 cm");
        // The matrix maps the unit square an image occupies. A width of -20 runs leftwards, so the
        // origin moves to 100 + 20 = 120 to stay within the rectangle.
        QTest::newRow("mirrored") << 2 << QByteArray("-20 0 0 10 120 200 cm");
        QTest::newRow("half turn") << 3 << QByteArray("-20 0 0 -10 120 210 cm");
        // The stored top left corner (0, 1) lands on (120, 210) and the top right (1, 1) on (120,
        // 200).
        QTest::newRow("quarter turn clockwise") << 6 << QByteArray("0 -10 20 0 100 210 cm");
        QTest::newRow("quarter turn anticlockwise") << 8 << QByteArray("0 10 -20 0 120 200 cm");
        // Exif orientations run from 1 to 8; a value outside them is drawn as stored.
        QTest::newRow("unknown") << 9 << QByteArray("20 0 0 10 100 200 cm");
    }
    void imagesAreDrawnTurnedByTheirOrientation() {
        QFETCH(int, orientation);
        QFETCH(QByteArray, matrix);
        ContentStream stream;
        stream.drawImage("Im1", {100, 200, 20, 10}, orientation);
        // The q and Q pair confines the matrix to this image, so whatever is drawn next keeps its
        // own coordinates.
        QCOMPARE(stream.bytes(), "q\n" + matrix + "\n/Im1 Do\nQ\n");
    }
};

// Runs the tests on a QCoreApplication, without a window system. The moc output is included below
// because the Q_OBJECT class is defined in this source file rather than in a header.
QTEST_GUILESS_MAIN(TestPdfWriter)
#include "test_pdf_writer.moc"
