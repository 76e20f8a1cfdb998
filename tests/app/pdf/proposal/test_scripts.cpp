#include "app/model/defaults.h"
#include "app/pdf/layout/paragraph_layout.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "app/pdf/proposal/styles.h"
#include "pdf_readers.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QTest>

using namespace ventrale;

Q_DECLARE_METATYPE(ventrale::Proposal)

namespace {

const QDateTime fixedTime(QDate(2025, 3, 1), QTime(12, 30, 5), Qt::UTC);

const ProposalFonts& fonts() {
    return *loadProposalFonts();
}

// A line of text as compared with what a reader copies: without the direction marks poppler puts
// around right-to-left text, and with a space where Arabic or Hebrew meets Latin, where poppler
// drops the space between the two.
QString asCompared(QString text) {
    static const QRegularExpression marks(QStringLiteral("[\u200E\u200F\u202A-\u202E\u2066-\u2069]"));
    static const QRegularExpression arabicThenLatin(QStringLiteral("([\u0590-\u06FF])\\s*([A-Za-z])"));
    static const QRegularExpression latinThenArabic(QStringLiteral("([A-Za-z])\\s*([\u0590-\u06FF])"));
    text.remove(marks);
    text.replace(arabicThenLatin, QStringLiteral("\\1 \\2"));
    text.replace(latinThenArabic, QStringLiteral("\\1 \\2"));
    return text.simplified();
}

ToolResult qpdfCheck(const QByteArray& pdf) {
    return runOnPdf(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{pdf}")}, pdf);
}

// The lines pdftotext copies out of the PDF, as compared.
QStringList copiedLines(const QByteArray& pdf) {
    const ToolResult extracted =
        runOnPdf(QStringLiteral("pdftotext"), {QStringLiteral("{pdf}"), QStringLiteral("-")}, pdf);
    QStringList lines;
    for (const QString& line : QString::fromUtf8(extracted.out).split(u'\n'))
        lines.append(asCompared(line));
    return lines;
}

// The lines PDFium copies out of the PDF, each without the white space around it.
QStringList pdfiumLines(const QByteArray& pdf) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    QStringList lines;
    for (int page = 0; page < document.pageCount(); ++page) {
        for (const QString& line :
             document.getAllText(page).text().split(QRegularExpression(QStringLiteral("[\r\n]+"))))
            lines.append(line.trimmed());
    }
    return lines;
}

struct ScriptCase {
    const char* name;
    QString title;
    QString client;
    QString business;
    QString summary;
};

const std::vector<ScriptCase>& scriptCases() {
    static const std::vector<ScriptCase> cases{
        {"Russian", u"Редизайн сайта"_qs, u"Иван Петров"_qs, u"Студия «Северная звезда»"_qs,
         u"Мы подготовили предложение по редизайну сайта: новая структура и запуск за пять недель."_qs},
        {"Greek", u"Ανασχεδιασμός ιστότοπου"_qs, u"Γιάννης Παπαδόπουλος"_qs, u"Στούντιο Βόρειο Αστέρι"_qs,
         u"Προτείνουμε έναν νέο σχεδιασμό του ιστότοπου με καθαρή δομή."_qs},
        {"Arabic", u"إعادة تصميم الموقع"_qs, u"أحمد علي"_qs, u"استوديو نجم الشمال"_qs,
         u"نقترح إعادة تصميم الموقع بهيكل واضح وسرعة تحميل عالية خلال خمسة أسابيع."_qs},
        {"Urdu", u"ویب سائٹ کا نیا ڈیزائن"_qs, u"عمران خان"_qs, u"شمالی ستارہ اسٹوڈیو"_qs,
         u"ہم پانچ ہفتوں میں واضح ڈھانچے کے ساتھ نئی ویب سائٹ بنانے کی تجویز دیتے ہیں۔"_qs},
        {"Hebrew", u"עיצוב מחדש של האתר"_qs, u"דוד כהן"_qs, u"סטודיו כוכב הצפון"_qs,
         u"אנו מציעים עיצוב חדש לאתר עם מבנה ברור ודפים מהירים בתוך חמישה שבועות."_qs},
        {"Hindi", u"वेबसाइट का नया डिज़ाइन"_qs, u"राहुल शर्मा"_qs, u"नॉर्थस्टार स्टूडियो"_qs,
         u"हम स्पष्ट संरचना और तेज़ पृष्ठों के साथ वेबसाइट का नया डिज़ाइन प्रस्तावित करते हैं।"_qs},
        {"Bengali", u"ওয়েবসাইটের নতুন নকশা"_qs, u"রাহুল দাস"_qs, u"নর্থস্টার স্টুডিও"_qs,
         u"আমরা স্পষ্ট কাঠামো ও দ্রুত পাতাসহ ওয়েবসাইটের নতুন নকশা প্রস্তাব করছি।"_qs},
        {"Japanese", u"ウェブサイトのリニューアル"_qs, u"山田太郎"_qs, u"北極星スタジオ"_qs,
         u"分かりやすい構成と速い表示のウェブサイトに作り直すことを提案します。"_qs},
        {"Korean", u"웹사이트 리디자인"_qs, u"김민준"_qs, u"북극성 스튜디오"_qs,
         u"명확한 구조와 빠른 페이지로 웹사이트를 새롭게 디자인할 것을 제안합니다."_qs},
        {"Chinese", u"网站改版"_qs, u"王伟"_qs, u"北极星工作室"_qs,
         u"我们建议以清晰的结构和快速的页面重新设计网站。"_qs},
        {"Latin, Arabic and digits", u"Invoice 12 لشركة"_qs, u"Jordan Ellis"_qs, u"Northstar نجم الشمال"_qs,
         u"Invoice 12 لشركة النور and more text."_qs},
        {"Vietnamese", u"Thiết kế lại trang web"_qs, u"Nguyễn Văn Anh"_qs, u"Xưởng Sao Bắc"_qs,
         u"Chúng tôi đề xuất thiết kế lại trang web với cấu trúc rõ ràng."_qs},
    };
    return cases;
}

std::vector<layout::ParagraphLine> lay(const QString& text, double width, FontFace face = FontFace::Regular,
                                       hb_language_t readerLanguage = HB_LANGUAGE_INVALID) {
    layout::ParagraphBlock paragraph;
    paragraph.runs.push_back({text, pdfTextStyle({fonts(), readerLanguage}, 10, face)});
    const layout::ParagraphLines lines = layout::layoutParagraph(paragraph, width);
    return {lines.begin(), lines.end()};
}

// The text items of the lines, which must outlive them.
std::vector<const layout::TextItem*> textItems(const std::vector<layout::ParagraphLine>& lines) {
    std::vector<const layout::TextItem*> items;
    for (const layout::ParagraphLine& line : lines) {
        for (const layout::FrameItem& item : line.frame.items) {
            if (const auto* text = std::get_if<layout::TextItem>(&item))
                items.push_back(text);
        }
    }
    return items;
}

// The glyph that draws the character han in text, laid out for the reader's language; 0 when none does.
uint16_t hanGlyph(const QString& text, QChar han, hb_language_t readerLanguage = HB_LANGUAGE_INVALID) {
    const auto lines = lay(text, 1000, FontFace::Regular, readerLanguage);
    for (const layout::TextItem* item : textItems(lines)) {
        for (const layout::TextGlyph& glyph : item->glyphs) {
            if (item->text.mid(glyph.textStart, glyph.textLength) == han)
                return glyph.id;
        }
    }
    return 0;
}

} // namespace

class TestScripts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every script a proposal may be written in is drawn from a face that has it, and copies back.
    void everyScriptIsDrawnAndCopies_data() {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < scriptCases().size(); ++i)
            QTest::newRow(scriptCases()[i].name) << int(i);
    }
    void everyScriptIsDrawnAndCopies() {
        QFETCH(int, index);
        const ScriptCase& script = scriptCases()[size_t(index)];
        for (const QString& text : {script.title, script.client, script.business, script.summary}) {
            for (FontFace face : {FontFace::Regular, FontFace::Bold}) {
                const auto lines = lay(text, 1000, face);
                const auto items = textItems(lines);
                QVERIFY(!items.empty());
                for (const layout::TextItem* item : items) {
                    for (const layout::TextGlyph& glyph : item->glyphs)
                        QVERIFY2(glyph.id != 0, qPrintable(item->text));
                }
            }
        }

        Proposal proposal = sample();
        proposal.proposalTitle = script.title;
        proposal.clientName = script.client;
        proposal.businessName = script.business;
        proposal.executiveSummary = script.summary;
        const QByteArray pdf = buildProposalPdf(proposal, fonts(), fixedTime);
        const ToolResult check = qpdfCheck(pdf);
        QVERIFY2(check.exitCode == 0 && !check.out.contains("WARNING"), check.out.constData());
        // PDFium, the preview's reader, copies every line as typed. poppler does too, but on a page
        // that reads mostly left to right it puts the full stop that ends a right-to-left sentence
        // at its start.
        const QStringList copied = pdfiumLines(pdf);
        for (const QString& text : {script.title, script.business, script.summary})
            QVERIFY2(copied.contains(text), qPrintable(text + u"\n---\n"_qs + copied.join(u'\n')));
        const QStringList cleaned = copiedLines(pdf);
        for (const QString& text : {script.title, script.business, script.summary}) {
            if (!text.endsWith(u'.') || !text.isRightToLeft())
                QVERIFY2(cleaned.contains(asCompared(text)),
                         qPrintable(text + u"\n---\n"_qs + cleaned.join(u'\n')));
        }
        // The client's name shares its line with the company (where poppler may drop the space
        // between a right-to-left name and the Latin after it).
        QVERIFY2(std::any_of(cleaned.begin(), cleaned.end(),
                             [&](const QString& line) {
                                 return line.contains(script.client) &&
                                        line.contains(u"Acme Creative Co."_qs);
                             }),
                 qPrintable(cleaned.join(u'\n')));
    }

    // Japanese and Chinese break between characters (Unicode line breaking): a long paragraph fills
    // every line to the margin and never passes it, loses no character, and starts no line with a
    // closing mark.
    void cjkParagraphsWrapInsideTheWidth_data() {
        QTest::addColumn<QString>("sentence");
        QTest::newRow("Japanese") << u"日本語の文章を長く書いて、行がきちんと折り返されるかを確かめます。"_qs;
        QTest::newRow("Chinese") << u"我们建议以清晰的结构和快速的页面重新设计网站，并在五周内完成。"_qs;
    }
    void cjkParagraphsWrapInsideTheWidth() {
        QFETCH(QString, sentence);
        QString text;
        while (text.size() < 2000)
            text += sentence;
        text.truncate(2000);
        const double width = 300;
        const auto lines = lay(text, width);
        QVERIFY(lines.size() > 2000 * 10 / width);
        QString joined;
        for (size_t i = 0; i < lines.size(); ++i) {
            const layout::ParagraphLine& line = lines[i];
            QVERIFY2(line.frame.width <= width + 1e-6, qPrintable(QString::number(line.frame.width)));
            if (i + 1 < lines.size())
                QVERIFY2(line.frame.width > width - 2 * 10, qPrintable(QString::number(line.frame.width)));
            QString lineText;
            for (const layout::FrameItem& item : line.frame.items) {
                if (const auto* textItem = std::get_if<layout::TextItem>(&item))
                    lineText += textItem->text;
            }
            QVERIFY2(!lineText.startsWith(u'、') && !lineText.startsWith(u'。') &&
                         !lineText.startsWith(u'，'),
                     qPrintable(lineText));
            joined += lineText;
        }
        QCOMPARE(joined, text);
    }

    // Han takes the forms of the language the text is in: the same character is another glyph in
    // Japanese (kana nearby), Korean (hangul nearby) and Chinese text.
    void hanTakesTheFormsOfItsLanguage() {
        for (const QChar han : {u'直', u'骨'}) {
            const uint16_t japanese = hanGlyph(han + u"すことです"_qs, han);
            const uint16_t korean = hanGlyph(han + u" 한국어"_qs, han);
            const uint16_t chinese = hanGlyph(han + u"接"_qs, han);
            QVERIFY(japanese != 0 && korean != 0 && chinese != 0);
            QVERIFY(japanese != chinese);
            QVERIFY(korean != chinese);
        }
    }

    // Han that shows no language of its own takes the forms of the reader's language when that is
    // Japanese, Korean or Chinese, else the Simplified Chinese ones; kana or hangul in the text
    // outweighs the reader.
    void hanWithoutKanaOrHangulFollowsTheReader_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("forms");
        QTest::newRow("Japanese reader") << u"直骨"_qs << u"ja"_qs << u"ja"_qs;
        QTest::newRow("Korean reader") << u"直骨"_qs << u"ko"_qs << u"ko"_qs;
        QTest::newRow("Chinese reader") << u"直骨"_qs << u"zh-Hans"_qs << u"zh"_qs;
        QTest::newRow("English reader") << u"直骨"_qs << u"en"_qs << u"zh"_qs;
        QTest::newRow("no reader") << u"直骨"_qs << QString() << u"zh"_qs;
        QTest::newRow("kana, Chinese reader") << u"直骨です"_qs << u"zh-Hans"_qs << u"ja"_qs;
        QTest::newRow("hangul, Japanese reader") << u"直骨 한국어"_qs << u"ja"_qs << u"ko"_qs;
    }
    void hanWithoutKanaOrHangulFollowsTheReader() {
        QFETCH(QString, text);
        QFETCH(QString, reader);
        QFETCH(QString, forms);
        const hb_language_t language =
            reader.isEmpty() ? HB_LANGUAGE_INVALID : hb_language_from_string(qPrintable(reader), -1);
        const QString hint = forms == u"ja" ? u"です"_qs : forms == u"ko" ? u" 한국어"_qs : QString();
        for (const QChar han : {u'直', u'骨'})
            QCOMPARE(hanGlyph(text, han, language), hanGlyph(han + hint, han));
    }

    // The interface language reaches the document: a Han title is drawn in other forms for a
    // Japanese reader than for a Chinese one, an English reader gets the Simplified Chinese forms,
    // and a Latin document is the same for every reader.
    void documentsFollowTheInterfaceLanguage() {
        const auto build = [](const Proposal& proposal, const QString& language) {
            return buildProposalPdf(proposal, fonts(), fixedTime, {.interfaceLanguage = language});
        };
        // What the pages draw: the file up to its cross-reference stream, without the language.
        const auto drawn = [](QByteArray pdf) {
            pdf.truncate(pdf.indexOf("<</Type /XRef "));
            const qsizetype language = pdf.indexOf(" /Lang (");
            return pdf.remove(language, pdf.indexOf(')', language) + 1 - language);
        };
        Proposal han = sample();
        han.proposalTitle = u"直骨"_qs;
        QVERIFY(drawn(build(han, u"ja"_qs)) != drawn(build(han, u"zh"_qs)));
        QVERIFY(drawn(build(han, u"ko"_qs)) != drawn(build(han, u"zh"_qs)));
        QCOMPARE(drawn(build(han, u"en"_qs)), drawn(build(han, u"zh"_qs)));
        QCOMPARE(drawn(build(sample(), u"ja"_qs)), drawn(build(sample(), u"en"_qs)));
    }

    // Han without kana or hangul in its own paragraph takes the forms the whole document's text
    // says: kana anywhere makes it Japanese and hangul Korean, whatever the interface.
    void hanTakesTheFormsOfTheWholeDocument_data() {
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("language");
        QTest::newRow("kana in the notes") << u"よろしくお願いします。"_qs << u"ja"_qs;
        QTest::newRow("hangul in the notes") << u"감사합니다."_qs << u"ko"_qs;
    }
    void hanTakesTheFormsOfTheWholeDocument() {
        QFETCH(QString, notes);
        QFETCH(QString, language);
        Proposal proposal = sample();
        proposal.businessAddress = u"東京都渋谷区神南1-2-3"_qs;
        proposal.clientName = u"山田 太郎"_qs;
        proposal.notes = notes;
        const auto drawn = [&](const QString& interfaceLanguage) {
            QByteArray pdf =
                buildProposalPdf(proposal, fonts(), fixedTime, {.interfaceLanguage = interfaceLanguage});
            pdf.truncate(pdf.indexOf("<</Type /XRef "));
            const qsizetype lang = pdf.indexOf(" /Lang (");
            return pdf.remove(lang, pdf.indexOf(')', lang) + 1 - lang);
        };
        QCOMPARE(drawn(u"en"_qs), drawn(language));
        QCOMPARE(drawn(u"zh"_qs), drawn(language));
    }

    // An Arabic and a Hebrew proposal in a right-to-left document (Arabic fixed texts, a mirrored
    // page, a right-to-left interface): PDFium, the preview's reader
    // (and Chrome's), copies every line of every field as typed; poppler too, but for lines where a
    // neutral character stands between a number or a Latin word and the right-to-left text
    // ("50% خلال", "Shopify Plus."), which its own reordering moves.
    void rightToLeftProposalsCopyAsTyped_data() {
        QTest::addColumn<Proposal>("proposal");
        QTest::addColumn<QStringList>("pdfium");
        QTest::addColumn<QStringList>("poppler");
        // Proposals written all in one script, so that their pages read mostly right to left.
        Proposal base = sample();
        base.reference.clear();
        base.timeline.clear();
        base.terms.clear();
        base.notes.clear();
        base.businessEmail.clear();
        base.businessWebsite.clear();
        base.scope.clear();
        base.clientEmail.clear();
        base.clientAddress.clear();
        base.deliverables.resize(1);
        base.pricing.resize(1);
        Proposal arabic = base;
        arabic.deliverables[0] = {u"هوية بصرية"_qs, u"شعار وألوان وخطوط للمتجر."_qs};
        arabic.pricing[0].description = u"تصميم المتجر"_qs;
        arabic.proposalTitle = u"ترقية المتجر إلى Shopify Plus"_qs;
        arabic.businessName = u"استوديو نجم الشمال"_qs;
        arabic.businessAddress = u"شارع الملك فهد 120"_qs;
        arabic.clientName = u"سارة المنصوري"_qs;
        arabic.clientCompany = u"شركة الواحة للتجارة (Al Waha Trading LLC)"_qs;
        arabic.executiveSummary =
            u"إنشاء تسلسل بصري أوضح.\niPhone 15 Pro هو الجهاز الأكثر استخدامًا لدى عملائكم.\nنتوقع زيادة التحويل بنسبة 50% خلال 3 أشهر."_qs;
        arabic.objectives = u"يُستحق الدفع الأول عند التوقيع.\nتحسين سرعة المتجر على Shopify Plus."_qs;
        arabic.scope = u"صفحات المنتجات (120 منتجًا)"_qs;
        QTest::newRow("Arabic") << arabic
                                << QStringList{arabic.proposalTitle,
                                               u"سارة المنصوري شركة الواحة للتجارة (Al Waha Trading LLC)"_qs,
                                               arabic.businessAddress,
                                               u"إنشاء تسلسل بصري أوضح."_qs,
                                               u"iPhone 15 Pro هو الجهاز الأكثر استخدامًا لدى عملائكم."_qs,
                                               u"نتوقع زيادة التحويل بنسبة 50% خلال 3 أشهر."_qs,
                                               u"يُستحق الدفع الأول عند التوقيع."_qs,
                                               u"تحسين سرعة المتجر على Shopify Plus."_qs,
                                               arabic.scope}
                                << QStringList{arabic.proposalTitle, arabic.businessName,
                                               arabic.businessAddress, u"إنشاء تسلسل بصري أوضح."_qs,
                                               u"يُستحق الدفع الأول عند التوقيع."_qs};
        Proposal hebrew = base;
        hebrew.deliverables[0] = {u"זהות חזותית"_qs, u"לוגו, צבעים וגופנים."_qs};
        hebrew.pricing[0].description = u"עיצוב האתר"_qs;
        hebrew.businessAddress = u"רחוב הרצל 12, תל אביב"_qs;
        hebrew.proposalTitle = u"עיצוב מחדש של האתר"_qs;
        hebrew.businessName = u"סטודיו כוכב הצפון"_qs;
        hebrew.clientName = u"דוד כהן"_qs;
        hebrew.clientCompany = u"כהן ושות׳ (Cohen & Co.)"_qs;
        hebrew.executiveSummary =
            u"אנו מציעים עיצוב חדש לאתר עם מבנה ברור.\nצפויה עלייה של 50% בהמרות תוך 3 חודשים."_qs;
        hebrew.objectives = u"שיפור מהירות האתר.\niPhone 15 Pro הוא המכשיר הנפוץ ביותר."_qs;
        QTest::newRow("Hebrew") << hebrew
                                << QStringList{hebrew.proposalTitle,
                                               u"דוד כהן כהן ושות׳ (Cohen & Co.)"_qs,
                                               u"אנו מציעים עיצוב חדש לאתר עם מבנה ברור."_qs,
                                               u"צפויה עלייה של 50% בהמרות תוך 3 חודשים."_qs,
                                               u"שיפור מהירות האתר."_qs,
                                               u"iPhone 15 Pro הוא המכשיר הנפוץ ביותר."_qs}
                                << QStringList{hebrew.proposalTitle, hebrew.businessName,
                                               u"אנו מציעים עיצוב חדש לאתר עם מבנה ברור."_qs,
                                               u"שיפור מהירות האתר."_qs};
    }
    void rightToLeftProposalsCopyAsTyped() {
        QFETCH(Proposal, proposal);
        QFETCH(QStringList, pdfium);
        QFETCH(QStringList, poppler);
        proposal.documentLanguage = u"ar"_qs;
        const QByteArray pdf =
            buildProposalPdf(proposal, fonts(), fixedTime, {.interfaceLanguage = u"ar"_qs});
        const QStringList copied = pdfiumLines(pdf);
        for (const QString& line : pdfium)
            QVERIFY2(copied.contains(line), qPrintable(line + u"\n---\n"_qs + copied.join(u'\n')));
        static const QRegularExpression marks(QStringLiteral("[\u202A-\u202C]"));
        QStringList popplerLines;
        for (const QString& line :
             QString::fromUtf8(
                 runOnPdf(QStringLiteral("pdftotext"), {QStringLiteral("{pdf}"), QStringLiteral("-")}, pdf)
                     .out)
                 .split(u'\n'))
            popplerLines.append(QString(line).remove(marks).trimmed());
        for (const QString& line : poppler)
            QVERIFY2(popplerLines.contains(line),
                     qPrintable(line + u"\n---\n"_qs + popplerLines.join(u'\n')));
    }

    // A mark keeps the face of the letter it sits on, and Latin next to another script keeps
    // Public Sans.
    void runsSplitByFaceAndKeepMarksWithTheirBase() {
        const auto lines = lay(u"Ivan Иван́ 12"_qs, 1000);
        const auto items = textItems(lines);
        QCOMPARE(items.size(), size_t(3));
        QCOMPARE(items[0]->face, fonts().regular);
        QCOMPARE(items[0]->text, u"Ivan "_qs);
        QVERIFY(items[1]->face != fonts().regular);
        QCOMPARE(items[1]->text, u"Иван́"_qs);
        QCOMPARE(items[2]->face, fonts().regular);
        QCOMPARE(items[2]->text, u" 12"_qs);
    }

    // A character beyond the basic plane (here an emoji no face has) is one character, kept in its
    // place between the fallback runs around it.
    void charactersBeyondTheBasicPlaneKeepTheirPlace() {
        const QString text = u"日本\U0001F600語 и 😀"_qs;
        const auto lines = lay(text, 1000);
        QString joined;
        for (const layout::TextItem* item : textItems(lines))
            joined += item->text;
        QCOMPARE(joined, text);
    }

    // Line boxes keep Public Sans's metrics: a line of Japanese or Hindi is as tall as a Latin one.
    void fallbackLinesAreAsTallAsLatinOnes() {
        const double latin = lay(u"Website"_qs, 1000).front().frame.height;
        QCOMPARE(lay(u"ウェブサイト"_qs, 1000).front().frame.height, latin);
        QCOMPARE(lay(u"वेबसाइट"_qs, 1000).front().frame.height, latin);
    }

    // A line of Latin, Arabic and digits is set in the visual order of the Unicode bidirectional
    // algorithm: the Arabic words read right to left, the number after them stays left to right on
    // their left, and the Latin goes on after them on the right.
    void mixedLinesComeOutInVisualOrder() {
        const QString text = u"Invoice 12 لشركة النور 345 and more"_qs;
        const auto lines = lay(text, 1000);
        QCOMPARE(lines.size(), size_t(1));
        const auto items = textItems(lines);
        // Where the characters of part start on the page.
        const auto xOf = [&](const QString& part) {
            const int start = int(text.indexOf(part));
            for (const layout::TextItem* item : items) {
                const int itemStart = int(text.indexOf(item->text));
                for (const layout::TextGlyph& glyph : item->glyphs) {
                    if (glyph.textLength > 0 && itemStart + glyph.textStart == start)
                        return item->origin.x() + glyph.x;
                }
            }
            return -1.0;
        };
        const double invoice = xOf(u"Invoice"_qs);
        const double company = xOf(u"لشركة"_qs);
        const double name = xOf(u"النور"_qs);
        const double number = xOf(u"345"_qs);
        const double latin = xOf(u"and"_qs);
        QVERIFY(invoice >= 0 && company >= 0 && name >= 0 && number >= 0 && latin >= 0);
        QVERIFY2(
            invoice < number && number < name && name < company && company < latin,
            qPrintable(
                QStringLiteral("%1 %2 %3 %4 %5").arg(invoice).arg(number).arg(name).arg(company).arg(latin)));
    }

    // Arabic and Hebrew read right to left on the page: the first letter's glyph stands right of
    // the last's.
    void rightToLeftScriptsAreDrawnRightToLeft_data() {
        QTest::addColumn<QString>("word");
        QTest::newRow("Arabic") << u"شركة"_qs;
        QTest::newRow("Hebrew") << u"חברה"_qs;
    }
    void rightToLeftScriptsAreDrawnRightToLeft() {
        QFETCH(QString, word);
        const auto lines = lay(word, 1000);
        const auto items = textItems(lines);
        QCOMPARE(items.size(), size_t(1));
        const layout::TextItem& item = *items.front();
        QVERIFY(item.face != fonts().regular);
        double first = -1;
        double last = -1;
        for (const layout::TextGlyph& glyph : item.glyphs) {
            QVERIFY(glyph.id != 0);
            if (glyph.textLength > 0 && glyph.textStart == 0)
                first = glyph.x;
            if (glyph.textLength > 0 && glyph.textStart + glyph.textLength == word.size())
                last = glyph.x;
        }
        QVERIFY(first >= 0 && last >= 0);
        QVERIFY2(first > last, qPrintable(QStringLiteral("%1 %2").arg(first).arg(last)));
    }

    // A character that no shipped face has is drawn as the missing-glyph box, so that the gap
    // shows, and still copies as typed: left to right, right to left and beyond the basic plane.
    void charactersWithoutAFaceCopyAsTyped_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("missing");
        QTest::newRow("Thai") << u"Launch สวัสดี day"_qs << u"ส"_qs;
        QTest::newRow("Syriac") << u"ܫܠܡܐ"_qs << u"ܫ"_qs;
        QTest::newRow("emoji") << u"Launch \U0001F680 day"_qs << u"\U0001F680"_qs;
    }
    void charactersWithoutAFaceCopyAsTyped() {
        QFETCH(QString, title);
        QFETCH(QString, missing);
        bool drawnAsMissing = false;
        const auto laidOut = lay(title, 1000);
        for (const layout::TextItem* item : textItems(laidOut)) {
            for (const layout::TextGlyph& glyph : item->glyphs)
                drawnAsMissing =
                    drawnAsMissing ||
                    (glyph.id == 0 && item->text.mid(glyph.textStart, glyph.textLength) == missing);
        }
        QVERIFY(drawnAsMissing);

        Proposal proposal = sample();
        proposal.proposalTitle = title;
        const QByteArray pdf = buildProposalPdf(proposal, fonts(), fixedTime);
        const ToolResult check = qpdfCheck(pdf);
        QVERIFY2(check.exitCode == 0 && !check.out.contains("WARNING"), check.out.constData());
        const QStringList lines = copiedLines(pdf);
        QVERIFY2(lines.contains(asCompared(title)), qPrintable(lines.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(TestScripts)
#include "test_scripts.moc"
