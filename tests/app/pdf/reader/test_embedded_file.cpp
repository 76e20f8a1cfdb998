/*
 * Feeds readEmbeddedFile PDF bytes built in memory and compares what it returns, content or
 * failure, with what the file was made to give. The helpers start from the five-object PDF of
 * pdfObjectsWithAttachment and replace or add objects, append an update section or rework the
 * cross-reference table. Data rows pair such a file with its expected outcome, both as QByteArray,
 * because outcome and failure turn a failure code into text. Further tests use files rewritten by
 * qpdf, files cut at each length and files that are costly to read.
 */
#include "app/pdf/reader/embedded_file.h"
#include "app/pdf/reader/pdf_file.h"
#include "tests/app/pdf/reader/attached_pdf.h"

#include <QElapsedTimer>
#include <QTest>

using namespace ventrale;
using pdf::EmbeddedFileFailure;

namespace {

const QByteArray content = R"({"proposalNumber":"PROP-0042","clientName":"Client Co"})";
// 8 MiB, or 8 * 1024 * 1024 bytes, passed to the reader as the limit on the content. The rows that
// go past it do so by a single byte.
constexpr qsizetype draftLimit = 8388608;

// The outcome as one text, so that a table compares content and failures alike.
QByteArray outcome(const std::variant<QByteArray, EmbeddedFileFailure>& read) {
    if (const auto* bytes = std::get_if<QByteArray>(&read))
        return *bytes;
    return "failure " + QByteArray::number(int(std::get<EmbeddedFileFailure>(read)));
}

// Must build the same text as outcome does, as the two are compared byte for byte. The real
// content starts with a brace and so cannot be taken for a failure.
QByteArray failure(EmbeddedFileFailure failure) {
    return "failure " + QByteArray::number(int(failure));
}

// The exported shape with objects replaced (numbers 1 to 5) or added (6 on, in order).
QByteArray withObjects(const QList<std::pair<int, QByteArray>>& changes) {
    PdfObjects objects = pdfObjectsWithAttachment(content);
    for (const auto& [number, body] : changes) {
        // The five objects of the exported shape can change in any order, but a new one gets the
        // next free number from add. The changes must therefore list 6, 7 and so on without a gap;
        // otherwise references in the bodies would point at the wrong object, and qFatal ends the
        // run.
        if (number <= 5)
            objects.replace(number, body);
        else if (objects.add(body) != number)
            qFatal("objects added out of order");
    }
    return objects.file();
}

QByteArray withObject(int number, const QByteArray& body) {
    return withObjects({{number, body}});
}

// The file with one more section appended, as an incremental update writes it: the objects given
// by number, a table for them and a trailer with /Prev.
QByteArray updated(const QByteArray& file, const QList<std::pair<int, QByteArray>>& objects) {
    QByteArray out = file;
    QByteArray table = "xref\n";
    for (const auto& [number, body] : objects) {
        // Each object gets a table section of its own with one entry. Its offset is the length of
        // out before the object is appended, which already counts the old file, so it holds from
        // the start of the whole file.
        table += QByteArray::number(number) + " 1\n" +
                 QByteArray::number(out.size()).rightJustified(10, '0') + " 00000 n \n";
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    }
    // The last startxref is the newest one. The word and its line end take 10 bytes, so the line
    // that follows is the offset of the old table, which becomes /Prev.
    const qsizetype previous = file.lastIndexOf("startxref");
    const QByteArray prev = file.mid(previous + 10).split('\n').first();
    const qsizetype at = out.size();
    // /Size 10 covers object numbers up to 9, so changes with higher numbers do not fit here.
    out += table + "trailer\n<< /Size 10 /Root 1 0 R /Prev " + prev + " >>\nstartxref\n" +
           QByteArray::number(at) + "\n%%EOF\n";
    return out;
}

// The exported shape as a file for readers of both kinds writes it: the table lists the embedded
// stream as free, and a cross-reference stream named by the trailer's /XRefStm says where it is.
QByteArray hybrid() {
    QByteArray file = pdfWithAttachment(content);
    const qsizetype stream = file.indexOf("\n5 0 obj") + 1;
    // The old and the new row are both 20 bytes long, so nothing in the file shifts and the other
    // offsets stay right.
    const QByteArray inUse = QByteArray::number(stream).rightJustified(10, '0') + " 00000 n \n";
    file.replace(inUse, "0000000000 00000 f \n");
    // One entry as /W [1 4 1] lays it out: type 1 for an object in use, a four-byte offset with
    // the highest byte first, and a generation of 0. An offset of 600 would give the bytes 01 00
    // 00 02 58 00.
    QByteArray entry(6, '\0');
    entry[0] = 1;
    for (int i = 0; i < 4; ++i)
        entry[1 + i] = char(stream >> (8 * (3 - i)));
    const QByteArray object =
        "6 0 obj\n" + streamObject("/Type /XRef /W [1 4 1] /Index [5 1] /Size 7", entry) + "\nendobj\n";
    // Naming the stream's offset in the trailer moves the stream by the length of the name.
    qsizetype at = file.size();
    // The digits of the offset count too, so the sum is repeated until it settles. A file of 995
    // bytes gives 995 + 13 = 1008, then 995 + 14 = 1009, then 1009 again.
    for (int round = 0; round < 3; ++round)
        at = file.size() + QByteArray(" /XRefStm " + QByteArray::number(at)).size();
    // The insertion comes after the table, so startxref stays right, and the file grows to exactly
    // as many bytes as at says, which is where the stream object is then appended.
    file.replace(" /Root 1 0 R", QByteArray(" /Root 1 0 R /XRefStm " + QByteArray::number(at)));
    return file + object;
}

} // namespace

class TestEmbeddedFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsTheEmbeddedFile_data();
    void readsTheEmbeddedFile();
    void readsWhatOtherToolsRewrote_data();
    void readsWhatOtherToolsRewrote();
    void aCutFileGivesTheContentOrAFailure();
    void hostileFilesEndQuickly_data();
    void hostileFilesEndQuickly();
};

void TestEmbeddedFile::readsTheEmbeddedFile_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QByteArray>("expected");
    PdfObjects bare = pdfObjectsWithAttachment(content);
    // Without /Names and /AF nothing in the catalog leads to the file, though objects 4 and 5 are
    // still there.
    bare.replace(1, "<< /Type /Catalog /Pages 2 0 R >>");

    QTest::newRow("as exported") << pdfWithAttachment(content) << content;
    QTest::newRow("uncompressed") << withObject(5, streamObject("/Type /EmbeddedFile", content)) << content;
    // Objects 4 and 5 come from the first section and the catalog from the second, so the reader
    // has to follow /Prev and let the newer object 1 win.
    QTest::newRow("added by an incremental update")
        << updated(bare.file(), {{1, "<< /Type /Catalog /Pages 2 0 R /Names 6 0 R >>"},
                                 {6, "<< /EmbeddedFiles << /Names [(proposal.json) 4 0 R] >> >>"}})
        << content;
    QTest::newRow("replaced by an incremental update")
        << updated(pdfWithAttachment(content), {{5, streamObject("", "{}")}}) << QByteArray("{}");
    // The tree goes down two levels before the names, and a pair for logo.png comes first. The
    // hexadecimal key is proposal.json in UTF-16BE behind a byte-order mark.
    QTest::newRow("in a kid of the name tree, under a key in UTF-16")
        << withObjects(
               {{1, "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Kids [6 0 R] >> >> >>"},
                {6, "<< /Kids [7 0 R] >>"},
                {7, "<< /Limits [(a) (z)] /Names [(logo.png) 3 0 R "
                    "<FEFF00700072006F0070006F00730061006C002E006A0073006F006E> 4 0 R] >>"}})
        << content;
    QTest::newRow("by the file name of its specification")
        << withObject(1, "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(Attachment 1) "
                         "4 0 R] >> >> >>")
        << content;
    QTest::newRow("for readers of both kinds") << hybrid() << content;
    // A reader that believed the length would return three bytes; the whole content is expected.
    QTest::newRow("a stream whose length is wrong")
        << withObject(5, "<< /Length 3 >>\nstream\n" + content + "\nendstream") << content;
    QTest::newRow("a stream whose length needs itself")
        << withObject(5, "<< /Length 5 0 R >>\nstream\n" + content + "\nendstream") << content;
    QTest::newRow("a cross-reference that points at itself")
        << pdfWithAttachment(content).replace("/Root 1 0 R", "/Root 1 0 R /Prev 9999") << content;
    // Putting a 1 before the offset makes, say, 1600 of 600, which lies past the end of the file.
    QTest::newRow("a broken startxref, found by scanning")
        << pdfWithAttachment(content).replace("startxref\n", "startxref\n1") << content;

    QTest::newRow("no embedded files") << bare.file() << failure(EmbeddedFileFailure::Missing);
    QTest::newRow("another file only")
        << withObjects(
               {{1, "<< /Type /Catalog /Names << /EmbeddedFiles << /Names [(notes.txt) 4 0 R] >> >> >>"},
                {4, "<< /Type /Filespec /F (notes.txt) /UF (notes.txt) /EF << /F 5 0 R >> >>"}})
        << failure(EmbeddedFileFailure::Missing);
    QTest::newRow("not a PDF") << QByteArray(content) << failure(EmbeddedFileFailure::NotPdf);
    QTest::newRow("only the header") << QByteArray("%PDF-1.7\n") << failure(EmbeddedFileFailure::Damaged);
    // The first 200 bytes hold the catalog but not object 4, which it names, so this counts as
    // damage and not as a missing file.
    QTest::newRow("cut after the catalog")
        << pdfWithAttachment(content).left(200) << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("encrypted") << pdfObjectsWithAttachment(content).file(" /Encrypt << /Filter /Standard >>")
                               << failure(EmbeddedFileFailure::Encrypted);
    QTest::newRow("another filter") << withObject(5, streamObject("/Filter /LZWDecode", content))
                                    << failure(EmbeddedFileFailure::Unsupported);
    // zlib data ends in a four-byte checksum, so cutting six bytes also takes the last two of the
    // compressed data.
    QTest::newRow("zlib data cut short")
        << withObject(5, streamObject("/Filter /FlateDecode", deflated(content).chopped(6)))
        << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("past the limit") << withObject(5, streamObject("/Filter /FlateDecode",
                                                                  deflated(QByteArray(draftLimit + 1, ' '))))
                                    << failure(EmbeddedFileFailure::ContentTooLarge);
    QTest::newRow("uncompressed past the limit")
        << withObject(5, streamObject("", QByteArray(draftLimit + 1, ' ')))
        << failure(EmbeddedFileFailure::ContentTooLarge);

    // Loops and depths: each ends in a failure, none in a hang or an exhausted stack.
    QTest::newRow("name tree whose kid is itself")
        << withObjects(
               {{1, "<< /Type /Catalog /Names << /EmbeddedFiles 6 0 R >> >>"}, {6, "<< /Kids [6 0 R] >>"}})
        << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("name tree whose kids are each other")
        << withObjects({{1, "<< /Type /Catalog /Names << /EmbeddedFiles 6 0 R >> >>"},
                        {6, "<< /Kids [7 0 R] >>"},
                        {7, "<< /Kids [6 0 R] >>"}})
        << failure(EmbeddedFileFailure::Damaged);
    QList<std::pair<int, QByteArray>> chain{{1, "<< /Type /Catalog /Names << /EmbeddedFiles 6 0 R >> >>"}};
    // Objects 6 to 59 each name the next as their only kid, and object 60 holds the right name.
    // Nothing loops, so it is depth alone that has to end the walk.
    for (int i = 6; i < 60; ++i)
        chain.append({i, "<< /Kids [" + QByteArray::number(i + 1) + " 0 R] >>"});
    chain.append({60, "<< /Names [(proposal.json) 4 0 R] >>"});
    QTest::newRow("name tree too deep") << withObjects(chain) << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("references in a circle")
        << withObjects({{1, "<< /Type /Catalog /Names 6 0 R >>"}, {6, "7 0 R"}, {7, "6 0 R"}})
        << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("arrays nested 100000 deep")
        << withObject(1,
                      "<< /Type /Catalog /Deep " + QByteArray(100000, '[') + QByteArray(100000, ']') + " >>")
        << failure(EmbeddedFileFailure::Damaged);
    // The 200000 opening signs make 100000 pairs, each of which becomes a dictionary opened as the
    // value of /A in the one before.
    QTest::newRow("dictionaries nested 100000 deep")
        << withObject(4, QByteArray(100000 * 2, '<').replace("<<", "<< /A ") + QByteArray(100000 * 2, '>'))
        << failure(EmbeddedFileFailure::Damaged);
    // Parentheses nest in a PDF string, so each one opened here waits for a closing one that never
    // comes.
    QTest::newRow("an unended string")
        << withObject(4, "<< /F (proposal.json) /UF (" + QByteArray(100000, '('))
        << failure(EmbeddedFileFailure::Damaged);
    QTest::newRow("larger than a PDF is read")
        << pdfWithAttachment(content) + QByteArray(pdf::PdfFile::maxFileSize, ' ')
        << failure(EmbeddedFileFailure::FileTooLarge);
}

void TestEmbeddedFile::readsTheEmbeddedFile() {
    QFETCH(QByteArray, pdf);
    QFETCH(QByteArray, expected);
    QCOMPARE(outcome(pdf::readEmbeddedFile(pdf, QStringLiteral("proposal.json"), draftLimit)), expected);
}

void TestEmbeddedFile::readsWhatOtherToolsRewrote_data() {
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("arguments");
    PdfObjects bare = pdfObjectsWithAttachment(content);
    bare.replace(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const QString attach = QStringLiteral("--add-attachment");
    // qpdf reads the options after --add-attachment as describing that file until the bare -- ends
    // them. The file is the one qpdfRewritten puts in its folder.
    const QStringList added{attach, QStringLiteral("proposal.json"), QStringLiteral("--key=proposal.json"),
                            QStringLiteral("--mimetype=application/json"), QStringLiteral("--")};

    QTest::newRow("rewritten") << pdfWithAttachment(content) << QStringList();
    QTest::newRow("object and cross-reference streams")
        << pdfWithAttachment(content) << QStringList{QStringLiteral("--object-streams=generate")};
    QTest::newRow("uncompressed") << pdfWithAttachment(content)
                                  << QStringList{QStringLiteral("--stream-data=uncompress")};
    QTest::newRow("linearized") << pdfWithAttachment(content)
                                << QStringList{QStringLiteral("--linearize"),
                                               QStringLiteral("--object-streams=generate")};
    QTest::newRow("attached by qpdf") << bare.file() << added;
    QTest::newRow("attached by qpdf, object streams")
        << bare.file() << QStringList{QStringLiteral("--object-streams=generate")} + added;
}

void TestEmbeddedFile::readsWhatOtherToolsRewrote() {
    if (!haveQpdf())
        QSKIP("qpdf is not installed");
    QFETCH(QByteArray, input);
    QFETCH(QStringList, arguments);
    const QByteArray rewritten = qpdfRewritten(input, arguments, content);
    QVERIFY(!rewritten.isEmpty());
    // Makes sure qpdf really wrote object and cross-reference streams; otherwise the row would
    // pass without testing them.
    if (arguments.contains(QStringLiteral("--object-streams=generate")))
        QVERIFY(rewritten.contains("/ObjStm") && rewritten.contains("/XRef"));
    QCOMPARE(outcome(pdf::readEmbeddedFile(rewritten, QStringLiteral("proposal.json"), draftLimit)), content);
}

// Wherever a file is cut, the reader gives the content it carries or a failure, never other
// bytes; a file cut only after its content still gives it, as the objects are found by scanning.
void TestEmbeddedFile::aCutFileGivesTheContentOrAFailure() {
    QList<QByteArray> files{pdfWithAttachment(content)};
    if (haveQpdf())
        files.append(qpdfRewritten(files.front(), {QStringLiteral("--object-streams=generate")}));
    for (const QByteArray& file : files) {
        QVERIFY(!file.isEmpty());
        for (qsizetype length = 0; length < file.size(); ++length) {
            const QByteArray read = outcome(
                pdf::readEmbeddedFile(file.left(length), QStringLiteral("proposal.json"), draftLimit));
            if (read != content && !read.startsWith("failure "))
                QFAIL(qPrintable(QStringLiteral("cut at %1 gave other bytes").arg(length)));
        }
    }
    const QByteArray ours = files.front();
    // The first xref is the start of the table, so the cut leaves the objects and takes the table,
    // the trailer and startxref.
    QCOMPARE(outcome(pdf::readEmbeddedFile(ours.left(ours.indexOf("xref")), QStringLiteral("proposal.json"),
                                           draftLimit)),
             content);
}

// Files made to cost: each ends in its failure within the limits, however much it claims.
void TestEmbeddedFile::hostileFilesEndQuickly_data() {
    QTest::addColumn<QByteArray>("pdf");
    QTest::addColumn<QByteArray>("expected");
    // A quarter of a gigabyte of zeros in a stream that claims four.
    QTest::newRow("inflating past the limit")
        << withObject(5, streamObject("/Filter /FlateDecode /Params << /Size 4000000000 >>",
                                      deflated(QByteArray(256 * 1024 * 1024, '\0'))))
        << failure(EmbeddedFileFailure::ContentTooLarge);
    // Thirty megabytes of white space, gone through again for each of a thousand references to it.
    QByteArray names;
    // None of these names is the one looked for, and neither is /F in object 6, so each reference
    // asks for the specification again. Without a limit that makes 1000 * 30 MiB, about 29 GiB.
    for (int i = 0; i < 1000; ++i)
        names += "(file" + QByteArray::number(i) + ") 6 0 R ";
    QTest::newRow("white space read again and again")
        << withObjects({{1, "<< /Type /Catalog /Names << /EmbeddedFiles << /Names [" + names + "] >> >> >>"},
                        {6, QByteArray(30 * 1024 * 1024, ' ') + "<< /F (other) >>"}})
        << failure(EmbeddedFileFailure::Damaged);
}

void TestEmbeddedFile::hostileFilesEndQuickly() {
    QFETCH(QByteArray, pdf);
    QFETCH(QByteArray, expected);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(outcome(pdf::readEmbeddedFile(pdf, QStringLiteral("proposal.json"), draftLimit)), expected);
    // The limits hold the work to about half a gigabyte scanned; without them these take minutes
    // and end in another outcome. A sanitizer build on two busy cores needs well over 5 s for
    // the half gigabyte, so the clock only tells a reader that never stops.
    QVERIFY2(timer.elapsed() < 60000, "reading went on past its limits");
}

QTEST_GUILESS_MAIN(TestEmbeddedFile)
#include "test_embedded_file.moc"
