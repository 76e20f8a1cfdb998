/*
 * Builds a sample proposal from the layout types, writes it to PDF bytes and judges the result two
 * ways: command line PDF tools read a copy on disk, and other tests search or compare the bytes
 * directly. The start-up slot must run first, because it fills the shared byte array, the
 * temporary directory and the path that later tests read. The sample is built afresh on request
 * and takes the number of sections, so tests can ask for equal or different documents. The faces
 * are loaded once and shared by every build, including builds on two threads.
 */
#include "app/pdf/layout/document.h"
#include "app/pdf/layout/page_flow.h"
#include "app/pdf/paint/write_document.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <future>

using namespace ventrale::layout;

namespace {

// A missing resource ends the whole run through qFatal, so callers do not have to handle an empty
// array.
QByteArray readFont(const QString& name) {
    QFile file(QStringLiteral(":/packages/korvani_core/fonts/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("font resource missing");
    return file.readAll();
}

// The sample sets text in all three faces, and fontsAreEmbeddedSubsetsWithToUnicode expects
// exactly three fonts in the PDF. Leaving a face unused, or adding one that is used, changes that
// count.
struct Faces {
    FaceHandle regular = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-Regular.ttf")));
    FaceHandle bold = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-Bold.ttf")));
    FaceHandle extraBold = FontFace::fromBytes(readFont(QStringLiteral("PublicSans-ExtraBold.ttf")));
};

// C++ initialises a function-local static once even when two threads arrive together, which
// buildsOnTwoThreadsAtOnceAgree relies on.
const Faces& faces() {
    static const Faces f;
    return f;
}

TextStyle style(const FaceHandle& face, double size, Color color = Color(0x15, 0x29, 0x31)) {
    TextStyle s;
    s.face = face;
    s.size = size;
    s.color = color;
    return s;
}

Block text(const QString& t, const TextStyle& s) {
    return Block{ParagraphBlock{{TextRun{t, s}}}};
}

// The picture is 40 by 20 pixels with alpha 200 of 255, so the writer has partial transparency to
// deal with as well as colour.
QByteArray logoPng() {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(qRgba(3, 110, 252, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A document shaped like the ones the application builds: a heading row with a logo, sections
// with outline entries, long text, a table that runs over a page, and per-page footers.
Document sampleDocument(int paragraphs) {
    const Faces& f = faces();
    Document doc;
    // The date is a constant rather than the clock's, since sameDocumentGivesTheSameBytes compares
    // separate builds byte for byte. The brackets in the title are the characters that delimit
    // literal strings in PDF.
    doc.info = {QStringLiteral("Website (re)design"), QStringLiteral("Studio Nord"),
                QStringLiteral("korvani Ventrale"), QStringLiteral("korvani"),
                QStringLiteral("D:20250301120000Z")};

    RowBlock masthead;
    // The flexible name takes the width that the logo, the gap and the label leave over, which
    // pushes the label to the right edge.
    masthead.children = {Block{ImageBlock{logoPng(), 80, 58}}, Block{GapBlock{13, 0}},
                         Block::flex(text(QStringLiteral("Studio Nord"), style(f.bold, 15))),
                         text(QStringLiteral("PROPOSAL"), style(f.extraBold, 8.5, Color(0x03, 0x6e, 0xfc)))};
    doc.flow.content.push_back(Block{masthead});

    const TextStyle body = [&] {
        TextStyle s = style(f.regular, 8.5, Color(0x5F, 0x6D, 0x80));
        s.lineHeight = 1.72;
        return s;
    }();
    // Each pass adds two blocks, a heading and its paragraph, so the argument counts sections.
    for (int i = 0; i < paragraphs; ++i) {
        BoxBlock header;
        header.padding.top = 20;
        header.padding.bottom = 9;
        header.border.top = Color(0xED, 0xF1, 0xF5);
        header.content = {text(QStringLiteral("Section %1").arg(i + 1), style(f.bold, 12.5))};
        Block headerBlock{header};
        // The number is padded to two digits: i = 0 gives "01 Section" and i = 11 gives "12
        // Section". The title belongs to the Block, not the BoxBlock inside it, and has to be set
        // before the block is copied into the flow.
        headerBlock.outlineTitle = QStringLiteral("%1 Section").arg(i + 1, 2, 10, QLatin1Char('0'));
        doc.flow.content.push_back(headerBlock);
        doc.flow.content.push_back(
            text(QStringLiteral("We will rebuild the marketing site on a modern stack, with a fresh visual "
                                "language, faster pages and an editing workflow your team will enjoy. "
                                "Section %1 ends here.")
                     .arg(i + 1),
                 body));
    }

    TableBlock table;
    // The outer columns are fixed and the middle one takes the rest: in a table 495.2756 wide it
    // gets 495.2756 - 39 - 90 = 366.2756.
    table.columns = {TableColumn{39}, TableColumn{}, TableColumn{90}};
    BoxBlock headCell;
    headCell.fill = Color(0xF7, 0xFB, 0xFC);
    headCell.border.bottom = Color(0xDD, 0xE9, 0xEE);
    headCell.padding = {7, 9, 7, 9};
    // The copies are taken after the fill, border and padding are set, so all three header cells
    // share them. This one stays without content.
    BoxBlock empty = headCell;
    BoxBlock description = headCell;
    description.content = {text(QStringLiteral("DESCRIPTION"), style(f.extraBold, 6))};
    BoxBlock amount = headCell;
    amount.content = {
        Block{ParagraphBlock{{TextRun{QStringLiteral("AMOUNT"), style(f.extraBold, 6)}}, TextAlign::Right}}};
    table.header = TableRow{{empty, description, amount}};
    for (int i = 0; i < 30; ++i) {
        BoxBlock cell;
        cell.border.bottom = Color(0xED, 0xF1, 0xF5);
        cell.padding = {7, 9, 7, 9};
        BoxBlock d = cell;
        d.content = {text(QStringLiteral("Design sprint %1").arg(i + 1), style(f.regular, 7.8))};
        BoxBlock a = cell;
        a.content = {Block{
            ParagraphBlock{{TextRun{QStringLiteral("$1,500.00"), style(f.regular, 7.8)}}, TextAlign::Right}}};
        table.rows.push_back(TableRow{{cell, d, a}});
    }
    doc.flow.content.push_back(Block{table});

    // Layout calls this after sampleDocument has returned, so the lambda holds its own copy of the
    // face handles instead of a reference to a local name.
    doc.flow.footer = [f](int page, int count) {
        BoxBlock box;
        box.padding.top = 9;
        box.border.top = Color(0xED, 0xF1, 0xF5);
        RowBlock row;
        row.cross = CrossAlign::Centre;
        const TextStyle footer = style(f.regular, 6.8, Color(0x9A, 0xA5, 0xB3));
        row.children = {Block::flex(text(QStringLiteral("Studio Nord"), footer)),
                        text(QStringLiteral("PROP-0001   ·   Page %1 of %2").arg(page).arg(count), footer)};
        box.content = {Block{row}};
        return Blocks{Block{box}};
    };
    // The bar is as wide as the page and starts at its corner. Pages after the first get an empty
    // list.
    doc.flow.background = [](int page, int) {
        std::vector<PlacedBlock> placed;
        if (page == 1) {
            BoxBlock bar;
            bar.width = 595.2756;
            bar.height = 7;
            bar.fill = Color(0x03, 0x6e, 0xfc);
            placed.push_back({QPointF(0, 0), Block{bar}});
        }
        return placed;
    };
    return doc;
}

// The default of -1 is what runTool hands back when a tool did not start or finish, so the tests'
// comparison with 0 fails.
struct ToolResult {
    int exitCode = -1;
    QString output;
};

// qpdf and poppler are Linux tools here; the Windows build's documents are compared with the
// Linux build's byte for byte instead.
#ifdef Q_OS_WIN
#define skipWithoutPdfTools() QSKIP("qpdf and poppler run on Linux only")
#else
// QSKIP returns from the function it is written in, so the guard has to be a macro that expands
// inside the test itself.
#define skipWithoutPdfTools()
#endif

ToolResult runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    // Warnings that a tool writes to its error stream then land in the same output that the tests
    // search.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // This is false both when the program cannot be started and when it runs longer than 60
    // seconds.
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitCode(), QString::fromUtf8(process.readAll())};
}

} // namespace

class TestPdfDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this slot before the tests, and a failure here stops them from running.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_pdf = ventrale::paint::writeDocument(sampleDocument(8));
        m_path = m_dir.filePath(QStringLiteral("document.pdf"));
        // The local QFile closes when the slot returns, so the bytes are flushed to disk before a
        // tool opens the path.
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(m_pdf);
    }

    void qpdfFindsNoFault() {
        skipWithoutPdfTools();
        const ToolResult result = runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), m_path});
        QCOMPARE(result.exitCode, 0);
        QVERIFY2(result.output.contains(QStringLiteral("No syntax or stream encoding errors")),
                 qPrintable(result.output));
        QVERIFY2(!result.output.contains(QStringLiteral("WARNING")), qPrintable(result.output));
    }

    void textExtractsInReadingOrderWithSpaces() {
        skipWithoutPdfTools();
        const ToolResult result =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), m_path, QStringLiteral("-")});
        QCOMPARE(result.exitCode, 0);
        const QString t = result.output;
        const QStringList inOrder{
            QStringLiteral("Studio Nord"),     QStringLiteral("PROPOSAL"),
            QStringLiteral("Section 1"),       QStringLiteral("We will rebuild the marketing site"),
            QStringLiteral("Section 8"),       QStringLiteral("DESCRIPTION"),
            QStringLiteral("Design sprint 1"), QStringLiteral("Design sprint 30")};
        // Each search starts where the last match began, so a text that comes out earlier than its
        // predecessor is not found. "Design sprint 1" matches the first row before rows 10 to 19
        // can.
        qsizetype at = 0;
        for (const QString& needle : inOrder) {
            const qsizetype found = t.indexOf(needle, at);
            QVERIFY2(found >= 0,
                     qPrintable(needle + QStringLiteral(" after ") + QString::number(at) + u'\n' + t));
            at = found;
        }
        // Every page's footer, numbered against the page count.
        const auto match = QRegularExpression(QStringLiteral("Page 1 of (\\d+)")).match(t);
        QVERIFY(match.hasMatch());
        const int count = match.captured(1).toInt();
        // Eight sections and the table fill three pages. A change to spacing, font metrics or
        // margins that moves a page break can change this number.
        QCOMPARE(count, 3);
        for (int page = 1; page <= count; ++page)
            QVERIFY(t.contains(QStringLiteral("PROP-0001 · Page %1 of %2").arg(page).arg(count)));
    }

    void fontsAreEmbeddedSubsetsWithToUnicode() {
        skipWithoutPdfTools();
        const ToolResult result = runTool(QStringLiteral("pdffonts"), {m_path});
        QCOMPARE(result.exitCode, 0);
        // The first two lines of pdffonts output are the column names and a rule of dashes.
        const QStringList lines = result.output.split(u'\n', Qt::SkipEmptyParts).mid(2);
        QCOMPARE(lines.size(), 3);
        for (const QString& line : lines) {
            // The type "CID TrueType" splits into two columns. The last five are emb, sub, uni and
            // the two numbers of the object ID, so counting from the end finds the flags: nine
            // columns give indexes 4 to 6.
            const QStringList columns = line.simplified().split(u' ');
            // A subset font's name starts with a tag of six capitals and a plus sign.
            QVERIFY2(
                QRegularExpression(QStringLiteral("^[A-Z]{6}\\+PublicSans-")).match(columns[0]).hasMatch(),
                qPrintable(line));
            QCOMPARE(columns[1], QStringLiteral("CID"));
            QCOMPARE(columns[2], QStringLiteral("TrueType"));
            // emb, sub, uni
            QCOMPARE(columns.mid(columns.size() - 5, 3), (QStringList{"yes", "yes", "yes"}));
        }
    }

    void sameDocumentGivesTheSameBytes() {
        QCOMPARE(ventrale::paint::writeDocument(sampleDocument(8)), m_pdf);
        // A document with one section fewer must differ, which shows that the comparison above can
        // fail.
        QVERIFY(ventrale::paint::writeDocument(sampleDocument(7)) != m_pdf);
    }

    void buildsOnTwoThreadsAtOnceAgree() {
        // Without std::launch::async the library may defer both builds until get(), and they would
        // run one after the other on this thread.
        auto a =
            std::async(std::launch::async, [] { return ventrale::paint::writeDocument(sampleDocument(12)); });
        auto b =
            std::async(std::launch::async, [] { return ventrale::paint::writeDocument(sampleDocument(12)); });
        QCOMPARE(a.get(), b.get());
    }

    // Each entry opens at the top of its section: the layout's y, down from the top of the page,
    // turned into the PDF's, up from the bottom.
    void outlineEntriesOpenAtTheirSections() {
        const ventrale::layout::Document doc = sampleDocument(12);
        const LaidOutPages pages = layoutPages(doc.flow);
        const QByteArray pdf = ventrale::paint::writeDocument(doc);
        // [^>]* keeps a title and its destination within one dictionary. The title group stops at
        // the first closing bracket, which suits section titles because they hold none.
        static const QRegularExpression entry(
            QStringLiteral(R"(/Title \(([^)]*)\)[^>]*/Dest \[\d+ 0 R /XYZ 0 ([-0-9.]+) null\])"));
        QHash<QString, double> opened;
        // Latin-1 turns each byte into one character, so binary data in the file cannot upset the
        // search. Titles are the keys and must be unique.
        for (const QRegularExpressionMatch& match : entry.globalMatch(QString::fromLatin1(pdf)))
            opened.insert(match.captured(1), match.captured(2).toDouble());
        QCOMPARE(opened.size(), qsizetype(pages.outline.size()));
        QVERIFY(pages.outline.size() >= 2);
        for (const OutlineMark& mark : pages.outline) {
            QVERIFY2(opened.contains(mark.title), qPrintable(mark.title));
            // A mark 48 below the top of a page 841.8898 high must open at 793.8898. The tolerance
            // covers the rounding of the written number.
            QVERIFY2(qAbs(opened.value(mark.title) - (pages.height - mark.y)) < 0.01, qPrintable(mark.title));
        }
    }

    // The search runs on the raw bytes, so it needs outline titles written as plain, uncompressed
    // strings.
    void outlineListsTheSections() {
        QVERIFY(m_pdf.contains("/Title (01 Section)"));
        QVERIFY(m_pdf.contains("/Title (08 Section)"));
    }

private:
    // The directory and the file in it are removed when the test object is destroyed, so m_path
    // holds for every test.
    QTemporaryDir m_dir;
    QByteArray m_pdf;
    QString m_path;
};

QTEST_GUILESS_MAIN(TestPdfDocument)
#include "test_pdf_document.moc"
