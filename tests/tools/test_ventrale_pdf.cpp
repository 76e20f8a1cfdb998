#include "app/model/defaults.h"
#include "app/model/json_text.h"
#include "app/model/proposal.h"
#include "app/model/validation.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "tests/app/pdf/reader/attached_pdf.h"
#include "tests/start_with_retries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace ventrale;

namespace {

struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the real binary in folder, with input on standard input and extra environment variables,
// on the 1 MiB stack that Windows gives a program.
Run runTool(const QStringList& arguments, const QString& folder, const QByteArray& input = {},
            const QStringList& environment = {}) {
    QProcess process;
    process.setWorkingDirectory(folder);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("SOURCE_DATE_EPOCH"));
    for (const QString& pair : environment)
        env.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(env);
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] {
        const rlimit stack{1024 * 1024, 1024 * 1024};
        setrlimit(RLIMIT_STACK, &stack);
    });
#endif
    if (!testing::startWithRetries(process, QStringLiteral(VENTRALE_BIN_DIR "/ventrale-pdf"), arguments))
        return {};
    process.write(input);
    process.closeWriteChannel();
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput(), process.readAllStandardError()};
}

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    QFile file(dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A proposal that passes the export check.
const QByteArray validJson =
    "{\"proposalNumber\":\"Q3 / 2025 #7\",\"proposalTitle\":\"Brand refresh\",\"businessName\":\"Studio\","
    "\"clientName\":\"Ada\",\"executiveSummary\":\"A short "
    "summary.\",\"pricing\":[{\"description\":\"Work\",\"qty\":2,\"rate\":50}]}";

// A proposal whose first deliverable's title is a value nested depth levels deep in all.
QByteArray nestedTitle(int depth) {
    const int arrays = depth - 3; // the proposal, the list and the deliverable
    return "{\"deliverables\":[{\"title\":" + QByteArray(arrays, '[') + QByteArray(arrays, ']') + "}]}";
}

} // namespace

class TestVentralePdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void badUsageAndBadInput_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QStringList>("environment");
        const QStringList none;
        QTest::newRow("no input") << none << QByteArray() << none;
        QTest::newRow("unknown option") << QStringList{"--sample", "--colour"} << QByteArray() << none;
        QTest::newRow("sample and input") << QStringList{"--sample", "in.json"} << QByteArray() << none;
        QTest::newRow("two inputs") << QStringList{"a.json", "b.json"} << QByteArray() << none;
        QTest::newRow("-o without file") << QStringList{"--sample", "-o"} << QByteArray() << none;
        QTest::newRow("-o twice") << QStringList{"--sample", "-o", "a.pdf", "-o", "b.pdf"} << QByteArray()
                                  << none;
        QTest::newRow("missing file") << QStringList{"missing.json"} << QByteArray() << none;
        QTest::newRow("folder") << QStringList{"."} << QByteArray() << none;
        QTest::newRow("empty input") << QStringList{"-"} << QByteArray() << none;
        QTest::newRow("not json") << QStringList{"-"} << QByteArray("proposal: yes") << none;
        QTest::newRow("truncated json") << QStringList{"-"} << QByteArray("{\"proposalNumber\":") << none;
        QTest::newRow("array") << QStringList{"-", "--normalize"} << QByteArray("[{}]") << none;
        QTest::newRow("string") << QStringList{"-", "--normalize"} << QByteArray("\"PROP-0001\"") << none;
        QTest::newRow("null") << QStringList{"-", "--normalize"} << QByteArray("null") << none;
        QTest::newRow("nested 513 levels") << QStringList{"-", "--normalize"} << nestedTitle(513) << none;
        QTest::newRow("nested 60,000 levels")
            << QStringList{"-", "--normalize"} << nestedTitle(60'000) << none;
        QTest::newRow("invalid utf-8")
            << QStringList{"-", "--normalize"} << QByteArray("{\"notes\":\"\xff\"}") << none;
        QTest::newRow("--language without a code")
            << QStringList{"--sample", "--language"} << QByteArray() << none;
        QTest::newRow("--language with a path")
            << QStringList{"--sample", "--language", "../en"} << QByteArray() << none;
        QTest::newRow("malformed SOURCE_DATE_EPOCH") << QStringList{"--sample", "-o", "-"} << QByteArray()
                                                     << QStringList{"SOURCE_DATE_EPOCH=yesterday"};
    }
    void badUsageAndBadInput() {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, input);
        QFETCH(QStringList, environment);
        QTemporaryDir dir;
        const Run run = runTool(arguments, dir.path(), input, environment);
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QVERIFY2(run.err.endsWith('\n') && run.err.count('\n') == 1, run.err);
        QVERIFY(run.err.startsWith("ventrale-pdf: "));
        QVERIFY(QDir(dir.path()).isEmpty());
    }

    void helpAndVersion() {
        QTemporaryDir dir;
        const Run help = runTool({QStringLiteral("--help")}, dir.path());
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.startsWith("Usage: ventrale-pdf [--sample | INPUT] [--normalize] [--no-validate] "
                                    "[--language CODE] [-o FILE]\n"));
        const Run version = runTool({QStringLiteral("--version")}, dir.path());
        QCOMPARE(version.exitCode, 0);
        QCOMPARE(version.out, QByteArray("ventrale-pdf 1.0.4\n"));
    }

    void normalize_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("values brought into range") << QByteArray(
            "{\"taxRate\":\"12.5%\",\"discountRate\":250,\"template\":\"Modern\",\"accentColor\":\"#ABCDEF\","
            "\"pricing\":[{\"description\":\"  Design  \",\"qty\":1e7,\"rate\":\"85\"},\"skip\"],"
            "\"deliverables\":[{\"title\":3,\"detail\":null}],\"notes\":\"Line\\none \\\"quoted\\\" é ✓\"}");
        QTest::newRow("unknown keys dropped") << QByteArray("{\"extra\":[1,2],\"proposalNumber\":\"\"}");
        QTest::newRow("nested 512 levels") << nestedTitle(512);
        QTest::newRow("numbers beyond a double")
            << "{\"taxRate\":1e309,\"discountRate\":-1e400,\"pricing\":[{\"qty\":" + QByteArray(400, '9') +
                   ",\"rate\":50,\"description\":1e999}]}";
    }
    void normalize() {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        const std::optional<Json> value = readJson(json.toStdString());
        QVERIFY(value.has_value());
        const QByteArray expected = toJsonText(fromJson(*value)) + '\n';
        const Run fromStdin = runTool({QStringLiteral("-"), QStringLiteral("--normalize")}, dir.path(), json);
        QCOMPARE(fromStdin.exitCode, 0);
        QCOMPARE(fromStdin.out, expected);
        QCOMPARE(fromStdin.out.count('\n'), 1);
        QVERIFY(fromStdin.err.isEmpty());

        const QString path = writeFile(dir, QStringLiteral("in.json"), json);
        const Run fromFile = runTool({QStringLiteral("--normalize"), path}, dir.path());
        QCOMPARE(fromFile.exitCode, 0);
        QCOMPARE(fromFile.out, expected);
        // Normalising twice changes nothing.
        const Run again =
            runTool({QStringLiteral("-"), QStringLiteral("--normalize")}, dir.path(), fromFile.out);
        QCOMPARE(again.out, expected);
    }

    // A PDF as INPUT, told by its content: the proposal it carries, as its JSON would be read, also
    // once another tool has written the file anew.
    void aPdfInputReadsTheProposalItCarries_data() {
        QTest::addColumn<QStringList>("rewrite");
        QTest::addColumn<QString>("name");
        QTest::newRow("as exported") << QStringList() << QStringLiteral("sent.pdf");
        QTest::newRow("object and cross-reference streams")
            << QStringList{QStringLiteral("--object-streams=generate")} << QStringLiteral("sent.pdf");
        QTest::newRow("named as JSON") << QStringList() << QStringLiteral("sent.json");
    }
    void aPdfInputReadsTheProposalItCarries() {
        QFETCH(QStringList, rewrite);
        if (!rewrite.isEmpty() && !haveQpdf())
            QSKIP("qpdf is not installed");
        QFETCH(QString, name);
        QTemporaryDir dir;
        const Run exported =
            runTool({QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")}, dir.path(), validJson);
        QCOMPARE(exported.exitCode, 0);
        const QByteArray normal = toJsonText(fromJson(*readJson(validJson.toStdString()))) + '\n';
        const QByteArray pdf = rewrite.isEmpty() ? exported.out : qpdfRewritten(exported.out, rewrite);
        QVERIFY(!pdf.isEmpty());
        const QString path = writeFile(dir, name, pdf);

        const Run fromFile = runTool({path, QStringLiteral("--normalize")}, dir.path());
        QCOMPARE(fromFile.exitCode, 0);
        QCOMPARE(fromFile.out, normal);
        const Run fromStdin = runTool({QStringLiteral("-"), QStringLiteral("--normalize")}, dir.path(), pdf);
        QCOMPARE(fromStdin.out, normal);
        // And the PDF it carries a proposal in turns into the same PDF as that proposal does.
        const QStringList epoch{QStringLiteral("SOURCE_DATE_EPOCH=1700000000")};
        const Run again = runTool({path, QStringLiteral("-o"), QStringLiteral("-")}, dir.path(), {}, epoch);
        const Run direct = runTool({QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")},
                                   dir.path(), validJson, epoch);
        QCOMPARE(again.exitCode, 0);
        QVERIFY(again.out == direct.out);
    }

    void aPdfWithoutAProposalIsBadInput_data() {
        QTest::addColumn<QByteArray>("pdf");
        QTest::addColumn<QByteArray>("message");
        PdfObjects bare = pdfObjectsWithAttachment({});
        bare.replace(1, "<< /Type /Catalog /Pages 2 0 R >>");
        QTest::newRow("nothing attached")
            << bare.file() << QByteArray("in.pdf is a PDF without an embedded proposal");
        QTest::newRow("cut short") << pdfWithAttachment(validJson).left(300)
                                   << QByteArray("in.pdf is a PDF that cannot be read");
        QTest::newRow("attached text that is not JSON")
            << pdfWithAttachment("Dear client") << QByteArray("the proposal embedded in in.pdf is not JSON");
        QTest::newRow("attached JSON that is not an object")
            << pdfWithAttachment("[]") << QByteArray("the proposal embedded in in.pdf is not a JSON object");
    }
    void aPdfWithoutAProposalIsBadInput() {
        QFETCH(QByteArray, pdf);
        QFETCH(QByteArray, message);
        QTemporaryDir dir;
        writeFile(dir, QStringLiteral("in.pdf"), pdf);
        const Run run = runTool({QStringLiteral("in.pdf"), QStringLiteral("--normalize")}, dir.path());
        QCOMPARE(run.exitCode, 2);
        QVERIFY(run.out.isEmpty());
        QCOMPARE(run.err.trimmed(), "ventrale-pdf: " + message);
    }

#ifndef Q_OS_WIN // qpdf is a Linux tool here
    // The PDF carries the proposal it was made from: what it holds is the proposal's JSON form,
    // which reads back through --normalize to the very bytes the input normalizes to.
    void pdfCarriesWhatNormalizeGives_data() {
        normalize_data();
    }
    void pdfCarriesWhatNormalizeGives() {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        const QString input = writeFile(dir, QStringLiteral("in.json"), json);
        const Run made =
            runTool({input, QStringLiteral("--no-validate"), QStringLiteral("-o"), QStringLiteral("out.pdf")},
                    dir.path());
        QCOMPARE(made.exitCode, 0);
        QProcess qpdf;
        qpdf.start(QStringLiteral("qpdf"), {QStringLiteral("--show-attachment=proposal.json"),
                                            dir.filePath(QStringLiteral("out.pdf"))});
        QVERIFY(qpdf.waitForFinished());
        QCOMPARE(qpdf.exitCode(), 0);
        const QByteArray embedded = qpdf.readAllStandardOutput();
        const Run normalized = runTool({input, QStringLiteral("--normalize")}, dir.path());
        QCOMPARE(embedded + '\n', normalized.out);
        const QString carried = writeFile(dir, QStringLiteral("carried.json"), embedded);
        QCOMPARE(runTool({carried, QStringLiteral("--normalize")}, dir.path()).out, normalized.out);
    }
#endif

    void normalizeSampleSkipsTheCheck() {
        QTemporaryDir dir;
        const Run run = runTool({QStringLiteral("--sample"), QStringLiteral("--normalize")}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, toJsonText(sample()) + '\n');
    }

    void validationFailureLeavesNoFile_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("no client name") << QByteArray(
            "{\"proposalTitle\":\"Site\",\"businessName\":\"Studio\",\"executiveSummary\":\"x\"}");
        QTest::newRow("blank number") << QByteArray("{\"proposalNumber\":\"  \"}");
    }
    void validationFailureLeavesNoFile() {
        QFETCH(QByteArray, json);
        QTemporaryDir dir;
        const QString target = writeFile(dir, QStringLiteral("old.pdf"), "previous bytes");
        const Run run = runTool({QStringLiteral("-"), QStringLiteral("-o"), target}, dir.path(), json);
        const auto failure = validate(fromJson(Json::parse(json.toStdString())));
        QVERIFY(failure);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(QString::fromUtf8(run.err), failure->message + u'\n');
        QCOMPARE(readFile(target), QByteArray("previous bytes"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"old.pdf"});

        // The same proposal is written when the check is skipped.
        const Run skipped =
            runTool({QStringLiteral("-"), QStringLiteral("--no-validate"), QStringLiteral("-o"), target},
                    dir.path(), json);
        QCOMPARE(skipped.exitCode, 0);
        QVERIFY(readFile(target).startsWith("%PDF-"));
    }

    void writesToTheSuggestedName() {
        QTemporaryDir dir;
        const QString input = writeFile(dir, QStringLiteral("in.json"), validJson);
        const Run run = runTool({input}, dir.path());
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.isEmpty() && run.err.isEmpty());
        const QByteArray pdf = readFile(dir.filePath(QStringLiteral("Q3-2025-7.pdf")));
        QVERIFY(pdf.startsWith("%PDF-"));
        QVERIFY(pdf.trimmed().endsWith("%%EOF"));

        const Run sampleRun = runTool({QStringLiteral("--sample")}, dir.path());
        QCOMPARE(sampleRun.exitCode, 0);
        QVERIFY(readFile(dir.filePath(QStringLiteral("PROP-2026-014.pdf"))).startsWith("%PDF-"));
    }

    void standardOutputAndReproducibleDate() {
        QTemporaryDir dir;
        const QStringList toStdout{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")};
        const QStringList epoch{QStringLiteral("SOURCE_DATE_EPOCH=1735689600")}; // 2025-01-01 00:00:00 UTC
        const Run first = runTool(toStdout, dir.path(), validJson, epoch);
        const Run second = runTool(toStdout, dir.path(), validJson, epoch);
        QCOMPARE(first.exitCode, 0);
        QVERIFY(first.out.startsWith("%PDF-"));
        QCOMPARE(first.out, second.out);
        const Run later =
            runTool(toStdout, dir.path(), validJson, {QStringLiteral("SOURCE_DATE_EPOCH=1735689601")});
        QVERIFY(later.out != first.out);
        QVERIFY(QDir(dir.path()).isEmpty());

#ifndef Q_OS_WIN // poppler's reader is a Linux tool here; the Windows output is compared with Linux's
        const QString path = writeFile(dir, QStringLiteral("out.pdf"), first.out);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-isodates"), path});
        QVERIFY(info.waitForFinished());
        const QByteArray details = info.readAllStandardOutput().simplified();
        QVERIFY2(details.contains("CreationDate: 2025-01-01T00:00:00Z"), details.constData());
#endif
    }

    // The converter makes the bytes the window makes for the same interface language, English
    // unless told; the document's language, which /Lang names, is the proposal's own.
    void languageMakesTheWindowsBytes_data() {
        QTest::addColumn<QStringList>("option");
        QTest::addColumn<QString>("interfaceLanguage");
        QTest::addColumn<QString>("documentLanguage");
        QTest::newRow("default") << QStringList() << u"en"_qs << u"en"_qs;
        QTest::newRow("Arabic interface") << QStringList{"--language", "ar"} << u"ar"_qs << u"en"_qs;
        QTest::newRow("Japanese interface, German document")
            << QStringList{"--language", "ja"} << u"ja"_qs << u"de"_qs;
        QTest::newRow("Arabic document") << QStringList() << u"en"_qs << u"ar"_qs;
    }
    void languageMakesTheWindowsBytes() {
        QFETCH(QStringList, option);
        QFETCH(QString, interfaceLanguage);
        QFETCH(QString, documentLanguage);
        Json json = *readJson(std::string_view(validJson.constData(), size_t(validJson.size())));
        json["documentLanguage"] = documentLanguage.toStdString();
        const std::string input = json.dump();
        QTemporaryDir dir;
        const Run run = runTool(
            QStringList{QStringLiteral("-"), QStringLiteral("-o"), QStringLiteral("-")} + option, dir.path(),
            QByteArray::fromStdString(input), {QStringLiteral("SOURCE_DATE_EPOCH=1735689600")});
        QCOMPARE(run.exitCode, 0);
        const QByteArray window = buildProposalPdf(fromJson(json), *loadProposalFonts(),
                                                   QDateTime::fromSecsSinceEpoch(1735689600, Qt::UTC),
                                                   {.interfaceLanguage = interfaceLanguage});
        QCOMPARE(run.out, window);
        QVERIFY(window.contains(QByteArray("/Lang (" + documentLanguage.toLatin1() + ')')));
    }

    void failuresLeaveNoHalfWrittenFile() {
        QTemporaryDir dir;
        // A card far taller than a page cannot be placed.
        const QByteArray tooTall =
            QByteArray("{\"proposalNumber\":\"T-1\",\"deliverables\":[{\"title\":\"Huge\",\"detail\":\"") +
            QByteArray("line\\n").repeated(300) + QByteArray("\"}]}");
        const QString target = writeFile(dir, QStringLiteral("keep.pdf"), "previous bytes");
        const Run layout =
            runTool({QStringLiteral("-"), QStringLiteral("--no-validate"), QStringLiteral("-o"), target},
                    dir.path(), tooTall);
        QCOMPARE(layout.exitCode, 1);
        QVERIFY2(layout.err.contains(" pt"), layout.err);
        QCOMPARE(layout.err.count('\n'), 1);
        QCOMPARE(readFile(target), QByteArray("previous bytes"));

        const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.pdf"));
        const Run write = runTool({QStringLiteral("--sample"), QStringLiteral("-o"), unwritable}, dir.path());
        QCOMPARE(write.exitCode, 1);
        QVERIFY(write.err.startsWith("ventrale-pdf: cannot write "));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{"keep.pdf"});
    }
};

QTEST_GUILESS_MAIN(TestVentralePdf)
#include "test_ventrale_pdf.moc"
