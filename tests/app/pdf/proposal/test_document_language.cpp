#include "app/model/defaults.h"
#include "app/model/json_text.h"
#include "app/pdf/layout/paragraph_layout.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/pdf/proposal/styles.h"
#include "pdf_readers.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfDocument>
#include <QTest>

using namespace ventrale;

namespace {

const QDateTime fixedTime(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);

const ProposalFonts& fonts() {
    return *loadProposalFonts();
}

// A proposal that shows every fixed text of the PDF once: the fallbacks of its blank business
// name, title, client, deliverable title and pricing description, a discount and a tax, a
// reference, and notes long enough for a second page.
Proposal everyFixedText(const QString& language) {
    Proposal p = sample();
    p.documentLanguage = language;
    p.issueDate = QStringLiteral("2026-03-05");
    p.validUntil = QStringLiteral("2026-03-19");
    p.businessName.clear();
    p.proposalTitle.clear();
    p.clientName.clear();
    p.deliverables[0].title.clear();
    p.pricing[0].description.clear();
    p.discountRate = 10;
    p.taxRate = 8;
    p.notes = QStringLiteral("A line of the notes.\n").repeated(30);
    return p;
}

// The texts as the catalogue of the language gives them, and as the PDF shows them with its values
// filled in.
QStringList fixedTexts(const QString& language, int pageCount) {
    QJsonObject catalogue;
    if (language != u"en") {
        QFile file(QStringLiteral(":/assets/l10n/") + language + QStringLiteral(".json"));
        if (file.open(QIODevice::ReadOnly))
            catalogue = QJsonDocument::fromJson(file.readAll()).object();
    }
    QStringList texts;
    for (const char* source : {"PROPOSAL",
                               "PREPARED FOR",
                               "ISSUE DATE",
                               "VALID UNTIL",
                               "REFERENCE",
                               "Executive summary",
                               "Objectives",
                               "Scope",
                               "Deliverables",
                               "Timeline",
                               "Investment",
                               "Terms",
                               "Notes",
                               "DESCRIPTION",
                               "QTY",
                               "RATE",
                               "AMOUNT",
                               "Subtotal",
                               "Discount ({rate}%)",
                               "Tax ({rate}%)",
                               "Total investment",
                               "Your business",
                               "Project proposal",
                               "Client name",
                               "Deliverable",
                               "Item"}) {
        const QString key = QString::fromUtf8(source);
        texts << catalogue.value(key).toString(key).replace(QStringLiteral("{rate}"),
                                                            key.startsWith(u"Tax") ? u"8"_qs : u"10"_qs);
    }
    for (int page = 1; page <= pageCount; ++page)
        texts << catalogue.value(u"Page {page} of {count}"_qs)
                     .toString(u"Page {page} of {count}"_qs)
                     .replace(QStringLiteral("{page}"), QString::number(page))
                     .replace(QStringLiteral("{count}"), QString::number(pageCount));
    return texts;
}

// What pdftotext copies out, without the direction marks it sets around right-to-left text and
// with every run of white space one space.
QString copiedText(const QByteArray& pdf) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    const ToolResult extracted =
        runOnPdf(QStringLiteral("pdftotext"), {QStringLiteral("{pdf}"), QStringLiteral("-")}, pdf);
    return QString::fromUtf8(extracted.out).remove(marks).simplified();
}

// What PDFium, the preview's reader, copies out, every run of white space one space.
QString pdfiumText(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QString text;
    for (int page = 0; page < document.pageCount(); ++page)
        text += document.getAllText(page).text() + u' ';
    return text.simplified();
}

QString simplified(QString text) {
    return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').simplified();
}

} // namespace

class TestDocumentLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every language a proposal can be written in: each fixed text stands in the PDF and copies out
    // as typed, every one of its characters has a glyph, the dates take the language's form and
    // the catalog names the language.
    void fixedTextsAndDatesFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("issueDate");
        QTest::newRow("en") << u"en"_qs << u"Mar 05, 2026"_qs;
        QTest::newRow("ar") << u"ar"_qs << u"٥ مارس ٢٠٢٦"_qs;
        QTest::newRow("bn") << u"bn"_qs << u"৫ মার্চ, ২০২৬"_qs;
        QTest::newRow("de") << u"de"_qs << u"5. März 2026"_qs;
        QTest::newRow("es") << u"es"_qs << u"5 de marzo de 2026"_qs;
        QTest::newRow("fr") << u"fr"_qs << u"5 mars 2026"_qs;
        QTest::newRow("hi") << u"hi"_qs << u"5 मार्च 2026"_qs;
        QTest::newRow("id") << u"id"_qs << u"5 Maret 2026"_qs;
        QTest::newRow("ja") << u"ja"_qs << u"2026年3月5日"_qs;
        QTest::newRow("ko") << u"ko"_qs << u"2026년 3월 5일"_qs;
        QTest::newRow("pt") << u"pt"_qs << u"5 de março de 2026"_qs;
        QTest::newRow("ru") << u"ru"_qs << u"5 марта 2026 г."_qs;
        QTest::newRow("sw") << u"sw"_qs << u"5 Machi 2026"_qs;
        QTest::newRow("tr") << u"tr"_qs << u"5 Mart 2026"_qs;
        QTest::newRow("ur") << u"ur"_qs << u"5 مارچ 2026"_qs;
        QTest::newRow("vi") << u"vi"_qs << u"5 tháng 3, 2026"_qs;
        QTest::newRow("zh") << u"zh"_qs << u"2026年3月5日"_qs;
        QTest::newRow("zh-Hant") << u"zh-Hant"_qs << u"2026年3月5日"_qs;
    }
    void fixedTextsAndDatesFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, issueDate);
        const QByteArray pdf = buildProposalPdf(everyFixedText(language), fonts(), fixedTime);
        QVERIFY(pdf.contains(QByteArray("/Lang (" + language.toLatin1() + ')')));

        const int pageCount = int(pdfWords(pdf).size());
        QVERIFY(pageCount >= 2);
        const QStringList texts = fixedTexts(language, pageCount) << issueDate;
        // Right-to-left lines that hold digits are read back in the order they are drawn, not in
        // the one they were written in: poppler and PDFium both give "%)10) الخصم" for the
        // discount's label and "٢٠٢٦ مارس٥" (poppler) for a date. The other texts copy as typed.
        const bool rightToLeft = language == u"ar" || language == u"ur";
        static const QRegularExpression digit(QStringLiteral("\\d"),
                                              QRegularExpression::UseUnicodePropertiesOption);
        const QString copied = simplified(copiedText(pdf));
        const QString copiedByPdfium = simplified(pdfiumText(pdf));
        QStringList missing, missingWithDigits;
        for (const QString& text : texts) {
            if (rightToLeft && text.contains(digit)) {
                if (!copiedByPdfium.contains(simplified(text)) && !copied.contains(simplified(text)))
                    missingWithDigits << text;
            } else if (!copied.contains(simplified(text))) {
                missing << text;
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u" | ") + u"\n---\n"_qs + copied));
        QEXPECT_FAIL("ar", "right-to-left lines with digits copy in the order they are drawn", Continue);
        QEXPECT_FAIL("ur", "right-to-left lines with digits copy in the order they are drawn", Continue);
        QVERIFY2(missingWithDigits.isEmpty(), qPrintable(missingWithDigits.join(u" | ")));

        for (const QString& text : texts) {
            for (FontFace face : {FontFace::Regular, FontFace::Bold, FontFace::ExtraBold}) {
                layout::ParagraphBlock paragraph{.runs = {{text, pdfTextStyle({fonts()}, 8, face)}}};
                for (const layout::ParagraphLine& line : layout::layoutParagraph(paragraph, 1000)) {
                    for (const layout::FrameItem& item : line.frame.items) {
                        if (const auto* drawn = std::get_if<layout::TextItem>(&item))
                            for (const layout::TextGlyph& glyph : drawn->glyphs)
                                QVERIFY2(glyph.id != 0, qPrintable(text));
                    }
                }
            }
        }
    }

    // A right-to-left language mirrors the page's frame: the masthead's label stands at the left
    // edge and the business at the right, the table runs from the description at the right to the
    // amount at the left, and the totals stand against the left edge.
    void rightToLeftLanguagesMirrorThePage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("proposalLabel");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("mirrored");
        QTest::newRow("en") << u"en"_qs << u"PROPOSAL"_qs << u"DESCRIPTION"_qs << u"AMOUNT"_qs << false;
        QTest::newRow("de") << u"de"_qs << u"ANGEBOT"_qs << u"BESCHREIBUNG"_qs << u"BETRAG"_qs << false;
        QTest::newRow("ar") << u"ar"_qs << u"عرض"_qs << u"الوصف"_qs << u"المبلغ"_qs << true;
        QTest::newRow("ur") << u"ur"_qs << u"تجویز"_qs << u"تفصیل"_qs << u"رقم"_qs << true;
    }
    void rightToLeftLanguagesMirrorThePage() {
        QFETCH(QString, language);
        QFETCH(QString, proposalLabel);
        QFETCH(QString, description);
        QFETCH(QString, amount);
        QFETCH(bool, mirrored);
        // pdftotext -bbox gives a right-to-left word's letters in the order they are drawn.
        if (mirrored) {
            for (QString* word : {&proposalLabel, &description, &amount})
                std::reverse(word->begin(), word->end());
        }
        const QList<PageWords> pages =
            pdfWords(buildProposalPdf(everyFixedText(language), fonts(), fixedTime));
        QVERIFY(!pages.isEmpty());
        const double middle = 595.2756 / 2;
        const Word* label = findPhrase(pages[0], proposalLabel);
        QVERIFY(label);
        QCOMPARE(label->box.center().x() < middle, mirrored);

        const Word *descriptionWord = nullptr, *amountWord = nullptr;
        for (const PageWords& page : pages) {
            descriptionWord = descriptionWord ? descriptionWord : findPhrase(page, description);
            amountWord = amountWord ? amountWord : findPhrase(page, amount);
        }
        QVERIFY(descriptionWord && amountWord);
        QCOMPARE(descriptionWord->box.left() > amountWord->box.left(), mirrored);
        QCOMPARE(amountWord->box.center().x() < middle, mirrored);
    }

    // Han takes the forms of the document's language when that is Japanese, Korean or Chinese,
    // whatever the interface; in a document in another language the interface's decides.
    void hanFollowsTheDocumentThenTheInterface() {
        const auto build = [](const QString& documentLanguage, const QString& interfaceLanguage) {
            Proposal han = sample();
            han.proposalTitle = u"直骨"_qs;
            han.documentLanguage = documentLanguage;
            return buildProposalPdf(han, fonts(), fixedTime, {.interfaceLanguage = interfaceLanguage});
        };
        QCOMPARE(build(u"zh"_qs, u"ja"_qs), build(u"zh"_qs, u"en"_qs));
        QCOMPARE(build(u"ja"_qs, u"zh"_qs), build(u"ja"_qs, u"ko"_qs));
        QCOMPARE(build(u"zh-Hant"_qs, u"ja"_qs), build(u"zh-Hant"_qs, u"zh"_qs));
        QVERIFY(build(u"en"_qs, u"ja"_qs) != build(u"en"_qs, u"zh"_qs));
        QVERIFY(build(u"de"_qs, u"ko"_qs) != build(u"de"_qs, u"zh"_qs));
    }

    // English, whether the proposal says so, says nothing or names a language there is none of,
    // is one and the same document, to the byte: these are the digests of what the program writes
    // for these proposals, renewed only when the bytes of every document changed on purpose (the
    // last time: every stream but the sRGB profile is compressed by libdeflate instead of zlib, a few
    // percent shorter; everything decodes to what it was).
    void englishIsTheDocumentOfOldToTheByte_data() {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QByteArray>("digest");
        QTest::newRow("classic") << u"classic"_qs
                                 << QByteArray(
                                        "e07589c569f9f00d0fe0b45b43275ed5e12b813e9685ae0608ab946bc708f3a8");
        QTest::newRow("modern") << u"modern"_qs
                                << QByteArray(
                                       "3c57a2b2817ba9039d224d7884ad04d6de9ccfd036325780e2320d515ec6d1bf");
        QTest::newRow("minimal") << u"minimal"_qs
                                 << QByteArray(
                                        "9d0a1f479403637dbfb02859e48cd9a417d5bccf063603b7400171cc27aaddc0");
    }
    void englishIsTheDocumentOfOldToTheByte() {
        QFETCH(QString, templateName);
        QFETCH(QByteArray, digest);
        Json json{{"template", templateName.toStdString()},
                  {"proposalNumber", "X"},
                  {"clientName", "A"},
                  {"discountRate", 10},
                  {"taxRate", 7.5},
                  {"issueDate", "2026-01-05"},
                  {"validUntil", "2026-01-19"},
                  {"executiveSummary", QStringLiteral("word ").repeated(3000).toStdString()}};
        for (const Json& language : {Json(), Json("en"), Json("xx"), Json("")}) {
            if (!language.is_null())
                json["documentLanguage"] = language;
            const QByteArray pdf =
                buildProposalPdf(fromJson(json), fonts(), fixedTime, {.interfaceLanguage = u"en"_qs});
            QCOMPARE(QCryptographicHash::hash(pdf, QCryptographicHash::Sha256).toHex(), digest);
        }
    }
};

QTEST_GUILESS_MAIN(TestDocumentLanguage)
#include "test_document_language.moc"
