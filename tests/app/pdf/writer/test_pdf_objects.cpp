/*
 * Checks the parts that write a PDF, from single helpers up to a whole document, largely by
 * comparing their output with literal PDF syntax. ObjectSink hands out numbers with reserve, takes
 * each body with object or stream and closes the file with finish; DocumentWriter takes fonts,
 * glyphs, pages and outline entries first and returns the file from its own finish. Because the
 * expected text includes object numbers and offsets, a change in numbering or a single extra space
 * shows up here. Other tests cover widths, ToUnicode maps, escaping, dates and XMP metadata.
 */
#include "app/pdf/font/font_program.h"
#include "app/pdf/writer/content_stream.h"
#include "app/pdf/writer/document_writer.h"
#include "app/pdf/writer/glyph_widths.h"
#include "app/pdf/writer/object_sink.h"
#include "app/pdf/writer/pdf_syntax.h"
#include "app/pdf/writer/to_unicode.h"
#include "app/pdf/writer/xmp_metadata.h"

#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

#include <stdexcept>

using namespace ventrale::pdf;
using ventrale::font::FontProgram;

namespace {

// The font is read from the program's resources once, on the first call, and each later call
// returns the same object. documentObjects asks for it three times and so means one face
// throughout.
std::shared_ptr<const FontProgram> regular() {
    static const auto program = [] {
        QFile file(QStringLiteral(":/packages/korvani_core/fonts/PublicSans-Regular.ttf"));
        file.open(QIODevice::ReadOnly);
        return FontProgram::fromBytes(file.readAll());
    }();
    return program;
}

// The body of object number in a file, between "N 0 obj\n" and "\nendobj".
QByteArray objectBody(const QByteArray& pdf, int number) {
    // The line end in front keeps object 1 from matching inside "11 0 obj".
    const QByteArray start = "\n" + QByteArray::number(number) + " 0 obj\n";
    const qsizetype from = pdf.indexOf(start);
    // documentObjects uses the empty result to show that there is no object 16.
    if (from < 0)
        return {};
    const qsizetype begin = from + start.size();
    return pdf.mid(begin, pdf.indexOf("\nendobj\n", begin) - begin);
}

} // namespace

// Whole objects compared with the text they must be, byte for byte.
class TestPdfObjects : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Numbers are handed out in order and may be written in any order; the table lists each
    // object's offset and the trailer names the root and the information.
    void objectsAndCrossReferenceTable() {
        ObjectSink sink;
        const int first = sink.reserve();
        const int second = sink.reserve();
        sink.stream(second, "/Filter /FlateDecode", "xyz");
        sink.object(first, "<</Type /Catalog>>");
        const QByteArray pdf = sink.finish(first, second);
        // The header takes 15 bytes, so object 2, written first, starts at 15. It is 71 bytes
        // long, which puts object 1 at 86, and the 34 bytes of that put the table at 120, the
        // number expected after startxref. The table goes by object number, so 86 is listed before
        // 15.
        const QByteArray body =
            "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n"
            "2 0 obj\n<</Filter /FlateDecode /Length 3>>\nstream\nxyz\nendstream\nendobj\n"
            "1 0 obj\n<</Type /Catalog>>\nendobj\n"
            "xref\n0 3\n"
            "0000000000 65535 f \n"
            "0000000086 00000 n \n"
            "0000000015 00000 n \n"
            "trailer\n<</Size 3 /Root 1 0 R /Info 2 0 R /ID [<";
        QCOMPARE(pdf.left(body.size()), body);
        QCOMPARE(pdf.indexOf("0000000086"), body.indexOf("0000000086"));
        QCOMPARE(pdf.mid(86, 8), QByteArray("1 0 obj\n"));
        // body ends where the first identifier begins; skipping its 32 digits leaves the second
        // one and the end of the file.
        QVERIFY(QRegularExpression(QStringLiteral("> <[0-9A-F]{32}>\\]>>\nstartxref\n120\n%%EOF\n$"))
                    .match(QString::fromLatin1(pdf.mid(body.size() + 32)))
                    .hasMatch());
        QCOMPARE(ref(12), QByteArray("12 0 R"));
    }

    // The file's /ID follows its bytes: the same objects give the same one, any byte changed,
    // added or taken away another.
    void fileIdentifierFollowsEveryByte() {
        const auto identifier = [](const QByteArray& data) {
            ObjectSink sink;
            const int root = sink.reserve();
            sink.stream(root, "/Filter /FlateDecode", data);
            const QByteArray pdf = sink.finish(root, root);
            const qsizetype at = pdf.indexOf("/ID [<") + 6;
            return pdf.mid(at, 32);
        };
        const QByteArray data = QByteArray("a stream of some length, ").repeated(5);
        QCOMPARE(identifier(data), identifier(data));
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{32}$"))
                    .match(QString::fromLatin1(identifier(data)))
                    .hasMatch());
        QByteArray changed = data;
        // The data is 25 * 5 = 125 bytes long, and byte 57 is an m, so X is a real change. The
        // list then adds a longer text, a shorter one and one of the same length with another
        // ending.
        changed[57] = 'X';
        const QList<QByteArray> others{changed, data + 'b', data.chopped(1), data.chopped(8) + "abcdefgh"};
        for (const QByteArray& other : others)
            QVERIFY(identifier(other) != identifier(data));
    }

    void glyphWidthsRunOverConsecutiveIds() {
        const auto program = regular();
        QCOMPARE(widthArray(*program, {}), QByteArray("[]"));
        // Ids 36 to 38 follow each other and share one bracket, while 3 and 68 stand alone.
        QCOMPARE(widthArray(*program, {3, 36, 37, 38, 68}),
                 QByteArray("[3 [710] 36 [707 693.5 707] 68 [766]]"));
        // 1234 * 1000 / 2048 is 602.539, rounded to two decimals.
        QCOMPARE(thousandths(1234, 2048), 602.54);
    }

    // Glyphs without text are left out; every hundred mappings start a new block.
    void toUnicodeMapsGlyphsToTheirText() {
        // Glyph 3 has no text, so the count says 2. Glyph 41 is 0029 in hexadecimal, and its text
        // maps to two code units, 0066 and 0069.
        QCOMPARE(toUnicodeCMap({3, 36, 41}, {QString(), QStringLiteral("A"), QStringLiteral("fi")}),
                 QByteArray("/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                            "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n"
                            "2 beginbfchar\n<0024> <0041>\n<0029> <00660069>\nendbfchar\n"
                            "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n"));
        std::vector<uint16_t> many;
        // The 150 glyphs from 100 to 249 make a block of 100 and one of 50. The second starts at
        // glyph 200, which is 00C8.
        for (uint16_t glyph = 100; glyph < 250; ++glyph)
            many.push_back(glyph);
        const QByteArray blocks = toUnicodeCMap(many, std::vector<QString>(many.size(), QStringLiteral("x")));
        QCOMPARE(blocks.count("beginbfchar"), 2);
        QVERIFY(blocks.contains("100 beginbfchar\n<0064> <0078>\n"));
        QVERIFY(blocks.contains("endbfchar\n50 beginbfchar\n<00C8> <0078>\n"));
    }

    // One page showing two glyphs of a face, with an outline of three entries.
    void documentObjects() {
        DocumentWriter writer(200, 100);
        const QByteArray font = writer.fontName(regular());
        writer.usedGlyphs(*regular()).use(36, u"A");
        writer.usedGlyphs(*regular()).use(37, u"B");
        ContentStream content;
        const std::vector<PlacedGlyph> glyphs{{36, 0, 6}, {37, 6, 6}};
        content.showGlyphs(font, 10, 0, 5, 50, glyphs);
        writer.addPage(content);
        writer.addOutlineEntry(QStringLiteral("One"), 0, 90);
        writer.addOutlineEntry(QStringLiteral("Two"), 0, 60);
        writer.addOutlineEntry(QStringLiteral("Three"), 3, 30); // past the last page: the last page
        const QByteArray pdf =
            writer.finish({QStringLiteral("T"), {}, {}, {}, QStringLiteral("D:20250301120000Z")});
        const QByteArray base = "/JLWLGR+PublicSans-Regular";
        // Objects 1 to 4 are the catalog, page tree, information and resources, 8 to 12 belong to
        // the font and 13 to 15 to the outline. The streams 7, 11 and 12 are left out, as their
        // compressed bytes are not compared; only how their dictionaries begin is checked below.
        const std::pair<int, QByteArray> objects[] = {
            {1, "<</Type /Catalog /Pages 2 0 R /Outlines 6 0 R /PageMode /UseOutlines>>"},
            {2, "<</Type /Pages /Kids [5 0 R] /Count 1>>"},
            {3, "<</Title (T) /Author () /Creator () /Producer () /CreationDate (D:20250301120000Z)>>"},
            {4, "<</Font <</F1 8 0 R>>>>"},
            {5, "<</Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Resources 4 0 R /Contents 7 0 R>>"},
            {6, "<</Type /Outlines /First 13 0 R /Last 15 0 R /Count 3>>"},
            {8, "<</Type /Font /Subtype /Type0 /BaseFont " + base +
                    " /Encoding /Identity-H /DescendantFonts [9 0 R] /ToUnicode 12 0 R>>"},
            {9, "<</Type /Font /Subtype /CIDFontType2 /BaseFont " + base +
                    " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                    " /FontDescriptor 10 0 R /CIDToGIDMap /Identity /DW 0 /W [36 [707 693.5]]>>"},
            {10, "<</Type /FontDescriptor /FontName " + base +
                     " /Flags 32 /FontBBox [-156.5 -240 1248 1062.5] /ItalicAngle 0 /Ascent 950 /Descent -225"
                     " /CapHeight 723 /StemV 80 /FontFile2 11 0 R>>"},
            {13, "<</Title (One) /Parent 6 0 R /Next 14 0 R /Dest [5 0 R /XYZ 0 90 null]>>"},
            {14, "<</Title (Two) /Parent 6 0 R /Prev 13 0 R /Next 15 0 R /Dest [5 0 R /XYZ 0 60 null]>>"},
            {15, "<</Title (Three) /Parent 6 0 R /Prev 14 0 R /Dest [5 0 R /XYZ 0 30 null]>>"},
        };
        for (const auto& [number, body] : objects)
            QCOMPARE(objectBody(pdf, number), body);
        // The streams: the page's content, the subset and the ToUnicode map.
        QVERIFY(objectBody(pdf, 7).startsWith("<</Filter /FlateDecode /Length "));
        QVERIFY(objectBody(pdf, 11).startsWith("<</Filter /FlateDecode /Length1 "));
        QVERIFY(objectBody(pdf, 12).startsWith("<</Filter /FlateDecode /Length "));
        QVERIFY(objectBody(pdf, 16).isEmpty());
    }

    // Content streams write text strings as literals, UTF-16BE after a byte-order mark unless the
    // text is printable ASCII, with brackets, backslashes and line-end bytes escaped, since a
    // reader turns a bare CR into LF.
    void textLiteralsEscapeWhatReadersWouldChange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("literal");
        QTest::newRow("ASCII") << u"a(b)\\c"_qs << QByteArray("(a\\(b\\)\\\\c)");
        // The two characters are chosen for their bytes: 06 0D 0A 28 holds a carriage return, a
        // line feed and an opening bracket, each of which needs its backslash though it is only
        // half a character. The length 14 is given because the literal contains a zero byte, where
        // the constructor would otherwise stop.
        QTest::newRow("UTF-16") << u"\u060D\u0A28("_qs << QByteArray("(\xFE\xFF\x06\\r\\n\\(\x00\\()", 14);
    }
    void textLiteralsEscapeWhatReadersWouldChange() {
        QFETCH(QString, text);
        QFETCH(QByteArray, literal);
        QByteArray out;
        appendTextLiteral(out, text);
        QCOMPARE(out, literal);
    }

    // The catalog names the document's language when it has one.
    void catalogNamesTheLanguage() {
        DocumentWriter writer(200, 100);
        writer.addPage(ContentStream());
        // The first five fields, from the title to the creation date, stay empty and the sixth is
        // the language. Without outline entries the catalog carries neither /Outlines nor
        // /PageMode.
        const QByteArray pdf = writer.finish({{}, {}, {}, {}, {}, QStringLiteral("pt-BR")});
        QCOMPARE(objectBody(pdf, 1), QByteArray("<</Type /Catalog /Pages 2 0 R /Lang (pt-BR)>>"));
    }

    // Spells out what xmpDate accepts: a time to the second with Z, with an offset in hours and
    // minutes, or with no zone, which counts as UTC. The apostrophe after the minutes may be
    // missing, as in the west row. The other rows, such as one with a character after the zone,
    // must give an empty string rather than part of a date.
    void pdfDatesInMetadata_data() {
        QTest::addColumn<QString>("pdfDate");
        QTest::addColumn<QString>("xmpDate");
        QTest::newRow("UTC") << u"D:20250301120000Z"_qs << u"2025-03-01T12:00:00Z"_qs;
        QTest::newRow("offset") << u"D:20250301120000+01'00'"_qs << u"2025-03-01T12:00:00+01:00"_qs;
        QTest::newRow("west") << u"D:20251231235959-05'30"_qs << u"2025-12-31T23:59:59-05:30"_qs;
        QTest::newRow("no date") << u"yesterday"_qs << QString();
        QTest::newRow("too short") << u"D:2025"_qs << QString();
        QTest::newRow("no zone") << u"D:20250301120000"_qs << u"2025-03-01T12:00:00Z"_qs;
        QTest::newRow("hours of an offset alone") << u"D:20250301120000+01"_qs << QString();
        QTest::newRow("a letter for a digit") << u"D:2025030112000x"_qs << QString();
        QTest::newRow("more after the zone") << u"D:20250301120000Z1"_qs << QString();
    }
    void pdfDatesInMetadata() {
        QFETCH(QString, pdfDate);
        QFETCH(QString, xmpDate);
        // The qualified name is needed because QFETCH has declared a local xmpDate that hides the
        // function.
        QCOMPARE(ventrale::pdf::xmpDate(pdfDate), xmpDate);
    }

    // Whatever a title holds (markup, quotes, control characters), the metadata is XML that gives
    // the title back, control characters left out.
    void metadataIsXmlWhateverTheTitle() {
        DocumentInformation info{.title = u"<b>R&D</b> \"Q\x01\" \u00e9\u2713"_qs,
                                 .author = u"A & B"_qs,
                                 .creator = {},
                                 .producer = {},
                                 .creationDate = u"D:20250301120000Z"_qs};
        QXmlStreamReader xml(xmpMetadata(info, true, true));
        QStringList texts;
        while (!xml.atEnd()) {
            // The reader gives text with its entities already resolved, so the title can be
            // compared as it was put in, less the U+0001, which XML 1.0 does not allow.
            if (xml.readNext() == QXmlStreamReader::Characters && !xml.isWhitespace())
                texts.append(xml.text().toString());
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QVERIFY(texts.contains(u"<b>R&D</b> \"Q\" \u00e9\u2713"_qs));
        QVERIFY(texts.contains(u"A & B"_qs));
        QVERIFY(texts.contains(u"2025-03-01T12:00:00Z"_qs));
        QVERIFY(!xmpMetadata(info, false, false).contains("pdfaid") &&
                !xmpMetadata(info, false, false).contains("pdfuaid"));
    }

    // Appending writes into the array's own room, never into one it shares, and grows it when full.
    void appendedBytesLandOnlyInTheirArray() {
        QByteArray out;
        appendBytes(out, "12");
        const QByteArray shared = out;
        appendBytes(out, " 0 R");
        QCOMPARE(shared, QByteArray("12"));
        // A write into the common buffer would leave shared at two bytes and still equal to "12".
        // It would show only here, where the zero after them would have become a space.
        QCOMPARE(*(shared.constData() + shared.size()), '\0');
        QCOMPARE(out, QByteArray("12 0 R"));
        out.reserve(64);
        const QByteArray before = out;
        // The result is 6 + 40 * 2 = 86 bytes, more than the 64 reserved, so the array has to grow
        // along the way, after first leaving the buffer it shares with before.
        for (int i = 0; i < 40; ++i)
            appendBytes(out, "ab");
        QCOMPARE(before, QByteArray("12 0 R"));
        QCOMPARE(*(before.constData() + before.size()), '\0');
        QCOMPARE(out, "12 0 R" + QByteArray("ab").repeated(40));
        QCOMPARE(*(out.constData() + out.size()), '\0');
    }

    void namesEscapeWhatIsNotRegular() {
        // Bytes that are not regular in a PDF name become # and two hexadecimal digits. The #
        // itself has to as well, or a reader would decode what follows it.
        QCOMPARE(name("application/json"), QByteArray("/application#2Fjson"));
        QCOMPARE(name("a b#(c)"), QByteArray("/a#20b#23#28c#29"));
        QCOMPARE(name("Source"), QByteArray("/Source"));
    }

    void documentWithoutPagesIsRefused() {
        DocumentWriter writer(200, 100);
        // The entry has no page to lead to, not even a last one, yet it is finish that has to
        // refuse and not this call.
        writer.addOutlineEntry(QStringLiteral("One"), 0, 90);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, writer.finish({}));
    }
};

QTEST_GUILESS_MAIN(TestPdfObjects)
#include "test_pdf_objects.moc"
