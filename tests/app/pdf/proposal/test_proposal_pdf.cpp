#include "app/model/defaults.h"
#include "app/model/formatting.h"
#include "app/model/json_text.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "pdf_readers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPdfBookmarkModel>
#include <QPdfDocument>
#include <QRegularExpression>
#include <QTest>

#include <QTemporaryFile>

#include <map>
#include <string_view>
#include <thread>

#include <unistd.h>

using namespace ventrale;

namespace {

const QDateTime fixedTime(QDate(2025, 3, 1), QTime(12, 30, 5), Qt::UTC);
constexpr double contentLeft = 50;
constexpr double contentRight = 595.2756 - 50;

const ProposalFonts& fonts() {
    return *loadProposalFonts();
}

QByteArray build(const Proposal& proposal) {
    return buildProposalPdf(proposal, fonts(), fixedTime);
}

Proposal withTemplate(Proposal proposal, const QString& name) {
    proposal.templateName = name;
    return proposal;
}

void addTemplateRows() {
    QTest::addColumn<QString>("templateName");
    for (const QString& name : supportedTemplates())
        QTest::newRow(qPrintable(name)) << name;
}

// A proposal whose pricing table alone runs over several pages.
Proposal longPricing() {
    Proposal proposal = blank();
    proposal.pricing.clear();
    for (int i = 1; i <= 40; ++i) {
        proposal.pricing.push_back(
            {QStringLiteral("Line %1").arg(i) +
                 QStringLiteral(" of work that takes a few words to describe in full detail, "
                                "long enough to wrap onto a second line of the table"),
             2, 100});
    }
    return proposal;
}

QString encodedImage(QSize size, const char* format, QImage::Format pixels = QImage::Format_RGB32) {
    QImage image(size, pixels);
    image.fill(0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return QString::fromLatin1(buffer.data().toBase64());
}

// A PNG whose header reads but whose image data is not a zlib stream.
QString undecodablePng() {
    const QByteArray good = QByteArray::fromBase64(encodedImage(QSize(40, 20), "PNG").toLatin1());
    QByteArray png = good.left(33); // signature and IHDR
    const QByteArray data = "not image data";
    png += QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, 0) + QByteArray(1, char(data.size())) +
           "IDAT" + data + QByteArray(4, 0);
    return QString::fromLatin1(png.toBase64());
}

// What the call writes to standard error.
template <typename F> QByteArray standardErrorOf(F call) {
    QTemporaryFile capture;
    if (!capture.open())
        return "cannot capture";
    std::fflush(stderr);
    const int saved = dup(2);
    dup2(capture.handle(), 2);
    call();
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    capture.seek(0);
    return capture.readAll();
}

// The page (from 0) whose words hold the phrase, or -1.
qsizetype pageOf(const QList<PageWords>& pages, const QString& phrase) {
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (findPhrase(pages[i], phrase))
            return i;
    }
    return -1;
}

} // namespace

class TestProposalPdf : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sampleReadsCleanly_data() { addTemplateRows(); }
    void sampleReadsCleanly() {
        QFETCH(QString, templateName);
        const QByteArray pdf = build(withTemplate(sample(), templateName));
        QVERIFY(pdf.startsWith("%PDF-"));
        // 31 KB before the document was tagged and archival and carried its proposal, which may add
        // 15 KB at most.
        QVERIFY2(pdf.size() <= (31 + 15) * 1024, QByteArray::number(pdf.size()));

        const ToolResult check =
            runOnPdf(QStringLiteral("qpdf"), {QStringLiteral("--check"), QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(check.exitCode, 0);
        QVERIFY2(!check.out.contains("WARNING") && !check.err.contains("WARNING"),
                 QByteArray(check.out + check.err).constData());
        QVERIFY(check.out.contains("No syntax or stream encoding errors found"));

        // Every face the sample uses is an embedded subset with a ToUnicode map.
        const ToolResult fontList = runOnPdf(QStringLiteral("pdffonts"), {QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(fontList.exitCode, 0);
        const QStringList rows = QString::fromUtf8(fontList.out).split(u'\n', Qt::SkipEmptyParts).mid(2);
        QStringList faces;
        for (const QString& row : rows) {
            const QStringList columns = row.split(u' ', Qt::SkipEmptyParts);
            QVERIFY2(columns.size() >= 7, qPrintable(row));
            QVERIFY2(
                QRegularExpression(QStringLiteral("^[A-Z]{6}\\+PublicSans-")).match(columns[0]).hasMatch(),
                qPrintable(row));
            QVERIFY2(row.contains(QStringLiteral("CID TrueType")), qPrintable(row));
            QVERIFY2(row.contains(QStringLiteral(" yes yes yes ")), qPrintable(row)); // emb sub uni
            faces.append(columns[0].mid(7));
        }
        faces.sort();
        // Extra bold twice: the letter-spaced labels are drawn with a copy whose advances are wider.
        QCOMPARE(faces, (QStringList{"PublicSans-Bold", "PublicSans-ExtraBold", "PublicSans-ExtraBold",
                                     "PublicSans-Regular", "PublicSans-SemiBold"}));

        const QString text = pdfText(pdf);
        const QStringList inOrder{"Northstar Studio",
                                  "PROPOSAL",
                                  "128 Market Street",
                                  "+1 555 012 3456",
                                  "PREPARED FOR",
                                  "Website redesign & implementation",
                                  "Acme Creative Co.",
                                  "42 Mercer Avenue",
                                  "PROPOSAL ISSUE DATE VALID UNTIL REFERENCE",
                                  "PROP-2026-014 " + formatDisplayDate(todayText()) + ' ' +
                                      formatDisplayDate(plusFourteenDays(todayText())) +
                                      " Website transformation",
                                  "01",
                                  "Executive summary",
                                  "Acme Creative Co. is preparing",
                                  "02",
                                  "Objectives",
                                  "Create a clearer visual hierarchy",
                                  "03",
                                  "Scope",
                                  "Launch QA and handoff",
                                  "04",
                                  "Deliverables",
                                  "01",
                                  "Discovery & structure",
                                  "Requirements review",
                                  "02",
                                  "Visual design",
                                  "03",
                                  "Implementation",
                                  "05",
                                  "Timeline",
                                  "Week 5 - QA, revisions and launch",
                                  "06",
                                  "Investment",
                                  "DESCRIPTION",
                                  "QTY",
                                  "RATE",
                                  "AMOUNT",
                                  "Discovery & structure",
                                  "1",
                                  "$850.00",
                                  "$850.00",
                                  "Design & implementation",
                                  "1",
                                  "$4,200.00",
                                  "$4,200.00",
                                  "Content migration",
                                  "8",
                                  "$85.00",
                                  "$680.00",
                                  "Subtotal",
                                  "$5,730.00",
                                  "Total investment",
                                  "$5,730.00",
                                  "07",
                                  "Terms",
                                  "50% deposit to begin.",
                                  "08",
                                  "Notes",
                                  "This proposal is valid for 14 days"};
        qsizetype at = 0;
        for (const QString& part : inOrder) {
            const qsizetype found = text.indexOf(part, at);
            QVERIFY2(found >= 0,
                     qPrintable(QStringLiteral("\"%1\" missing after: %2").arg(part, text.mid(at, 80))));
            at = found + part.size();
        }
        QVERIFY(!text.contains(QStringLiteral(" 09 ")));

        const QList<PageWords> pages = pdfWords(pdf);
        QVERIFY(!pages.isEmpty());
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QString footer =
                pages.size() == 1
                    ? QStringLiteral("PROP-2026-014")
                    : QStringLiteral("PROP-2026-014 · Page %1 of %2").arg(i + 1).arg(pages.size());
            const Word* number = findPhrase(pages[i], footer);
            QVERIFY2(number, qPrintable(footer));
            QVERIFY(number->box.bottom() <= 841.8898 - 56 + 0.5);
            QVERIFY(number->box.top() > 841.8898 - 56 - 20);
            QVERIFY(std::abs(pages[i].last().box.right() - contentRight) < 1.5);
            const Word* business = findPhrase(pages[i], QStringLiteral("Northstar Studio"), 2);
            QVERIFY(business && std::abs(business->box.top() - number->box.top()) < 0.5);
        }
        if (pages.size() == 1)
            QVERIFY(!text.contains(QStringLiteral("Page 1")));
    }

    void pdfiumRendersEveryPage_data() { addTemplateRows(); }
    void pdfiumRendersEveryPage() {
        QFETCH(QString, templateName);
        Proposal large = longPricing();
        large.executiveSummary = QStringLiteral("Summary words. ").repeated(150);
        for (const QByteArray& pdf :
             {build(withTemplate(sample(), templateName)), build(withTemplate(large, templateName))}) {
            QBuffer buffer;
            buffer.setData(pdf);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            QPdfDocument document;
            document.load(&buffer);
            QCOMPARE(document.status(), QPdfDocument::Status::Ready);
            QVERIFY(document.pageCount() >= 1);
            for (int page = 0; page < document.pageCount(); ++page) {
                const QSizeF size = document.pagePointSize(page);
                QVERIFY(std::abs(size.width() - 595.2756) < 0.01 &&
                        std::abs(size.height() - 841.8898) < 0.01);
                const QImage image = document.render(page, QSize(298, 421));
                QVERIFY(!image.isNull());
                bool drawn = false;
                for (int y = 30; y < image.height() && !drawn; y += 2) {
                    for (int x = 0; x < image.width() && !drawn; x += 2)
                        drawn = qGray(image.pixel(x, y)) < 200;
                }
                QVERIFY2(drawn, qPrintable(QStringLiteral("page %1 is blank").arg(page + 1)));
            }
        }
    }

    void documentInformationAndOutline() {
        Proposal proposal = sample();
        proposal.businessName = QStringLiteral("  Northstar Studio ");
        const QByteArray pdf = build(proposal);
        const ToolResult json =
            runOnPdf(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(json.exitCode, 0);
        const QJsonObject objects = QJsonDocument::fromJson(json.out)[QStringLiteral("qpdf")][1].toObject();
        const QString infoRef =
            objects[QStringLiteral("trailer")][QStringLiteral("value")][QStringLiteral("/Info")].toString();
        const QJsonObject info =
            objects[QStringLiteral("obj:") + infoRef][QStringLiteral("value")].toObject();
        QCOMPARE(info.keys(), (QStringList{"/Author", "/CreationDate", "/Creator", "/Producer", "/Title"}));
        // qpdf writes text strings as "u:" + the text.
        const auto text = [&](const char* key) { return info[QLatin1String(key)].toString().remove(0, 2); };
        QVERIFY(info[QStringLiteral("/Title")].toString().startsWith(QStringLiteral("u:")));
        QCOMPARE(text("/Title"), QStringLiteral("Website redesign & implementation"));
        QCOMPARE(text("/Author"), QStringLiteral("  Northstar Studio ")); // as stored, not trimmed
        QCOMPARE(text("/Creator"), QStringLiteral("korvani Ventrale"));
        QCOMPARE(text("/Producer"), QStringLiteral("korvani"));
        QCOMPARE(text("/CreationDate"), QStringLiteral("D:20250301123005Z"));

        Proposal untitled = blank();
        untitled.proposalTitle = QStringLiteral("  \n ");
        const ToolResult blankInfo =
            runOnPdf(QStringLiteral("pdfinfo"), {QStringLiteral("{pdf}")}, build(untitled));
        QVERIFY2(blankInfo.out.contains("Title:           Project proposal\n"), blankInfo.out);
        QVERIFY2(!blankInfo.out.contains("Author:") || blankInfo.out.contains("Author:          \n"),
                 blankInfo.out);

        QBuffer buffer;
        buffer.setData(pdf);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        QPdfBookmarkModel outline;
        outline.setDocument(&document);
        QStringList titles;
        for (int row = 0; row < outline.rowCount(); ++row)
            titles.append(outline.index(row, 0).data(int(QPdfBookmarkModel::Role::Title)).toString());
        QCOMPARE(titles, (QStringList{"01 Executive summary", "02 Objectives", "03 Scope", "04 Deliverables",
                                      "05 Timeline", "06 Investment", "07 Terms", "08 Notes"}));
    }

    // The outline is a flat list under the root: walking /First and /Next gives the sections in
    // order, walking /Last and /Prev gives them backwards, and each entry opens its own page.
    void outlineEntriesAreLinkedBothWays() {
        const QByteArray pdf = build(sample());
        const ToolResult json =
            runOnPdf(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(json.exitCode, 0);
        const QJsonObject objects = QJsonDocument::fromJson(json.out)[QStringLiteral("qpdf")][1].toObject();
        const auto object = [&](const QJsonValue& ref) {
            return objects[QStringLiteral("obj:") + ref.toString()][QStringLiteral("value")].toObject();
        };
        const QJsonObject catalog =
            object(objects[QStringLiteral("trailer")][QStringLiteral("value")][QStringLiteral("/Root")]);
        const QString rootRef = catalog[QStringLiteral("/Outlines")].toString();
        const QJsonObject root = object(rootRef);
        const QJsonArray pages = object(catalog[QStringLiteral("/Pages")])[QStringLiteral("/Kids")].toArray();

        const QStringList expected{"01 Executive summary", "02 Objectives", "03 Scope", "04 Deliverables",
                                   "05 Timeline",          "06 Investment", "07 Terms", "08 Notes"};
        QCOMPARE(root[QStringLiteral("/Count")].toInt(), int(expected.size()));
        const auto walk = [&](const char* start, const char* step, const char* end) {
            QStringList titles;
            QString ref = root[QLatin1String(start)].toString();
            QString previous;
            int lastPage = -1;
            while (!ref.isEmpty() && titles.size() <= expected.size()) {
                const QJsonObject entry = object(ref);
                titles.append(entry[QStringLiteral("/Title")].toString().remove(0, 2));
                if (entry[QStringLiteral("/Parent")].toString() != rootRef)
                    return QStringList{QStringLiteral("wrong parent")};
                // The link back is the entry just left; the first entry has none.
                if (entry[QLatin1String(end)].toString() != previous)
                    return QStringList{QStringLiteral("wrong link back at ") + titles.back()};
                const int page = int(
                    pages.toVariantList().indexOf(entry[QStringLiteral("/Dest")].toArray().at(0).toString()));
                if (page < 0)
                    return QStringList{QStringLiteral("no page for ") + titles.back()};
                if (std::string_view(start) == "/First" && page < lastPage)
                    return QStringList{QStringLiteral("page goes back at ") + titles.back()};
                lastPage = page;
                previous = ref;
                ref = entry[QLatin1String(step)].toString();
            }
            return titles;
        };
        QCOMPARE(walk("/First", "/Next", "/Prev"), expected);
        QStringList backwards = expected;
        std::reverse(backwards.begin(), backwards.end());
        QCOMPARE(walk("/Last", "/Prev", "/Next"), backwards);
    }

    // The business's contact line holds the email, phone and website that are given, in that order,
    // in every template.
    void contactLineHoldsEveryGivenPart_data() {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QStringList>("parts"); // email, phone, website; "" for one left empty
        const QString email = QStringLiteral("studio@contact.example");
        const QString phone = QStringLiteral("+1-555-0100");
        const QString website = QStringLiteral("contact.example/work");
        for (const QString& name : supportedTemplates()) {
            QTest::addRow("%s, all three", qPrintable(name)) << name << QStringList{email, phone, website};
            QTest::addRow("%s, no email", qPrintable(name)) << name << QStringList{"", phone, website};
            QTest::addRow("%s, no phone", qPrintable(name)) << name << QStringList{email, "", website};
            QTest::addRow("%s, no website", qPrintable(name)) << name << QStringList{email, phone, ""};
        }
    }
    void contactLineHoldsEveryGivenPart() {
        QFETCH(QString, templateName);
        QFETCH(QStringList, parts);
        Proposal proposal = withTemplate(sample(), templateName);
        proposal.businessEmail = parts[0];
        proposal.businessPhone = parts[1];
        proposal.businessWebsite = parts[2];
        parts.removeAll(QString());

        const PageWords words = pdfWords(build(proposal)).value(0);
        const Word* first = findPhrase(words, parts.front());
        QVERIFY2(first, qPrintable(parts.front()));
        QStringList line;
        for (const Word* word = first; word != words.cend() && line.size() <= parts.size(); ++word) {
            if (std::abs(word->box.center().y() - first->box.center().y()) < 1)
                line.append(word->text);
        }
        QCOMPARE(line.mid(0, parts.size()), parts);
        // Nothing else follows on the line: the parts are all of it.
        QCOMPARE(line.size(), parts.size());
    }

    void sameInputsGiveSameBytes() {
        const Proposal proposal = sample();
        const QByteArray first = build(proposal);
        QCOMPARE(build(proposal), first);
        QVERIFY(buildProposalPdf(proposal, fonts(), fixedTime.addSecs(1)) != first);

        // Builds running at the same time share only the fonts and give the same bytes.
        QList<QByteArray> results(4);
        std::vector<std::thread> threads;
        for (qsizetype i = 0; i < results.size(); ++i)
            threads.emplace_back([&results, &proposal, i] { results[i] = build(proposal); });
        for (std::thread& thread : threads)
            thread.join();
        for (const QByteArray& result : results)
            QCOMPARE(result, first);
    }

    void blankProposal_data() { addTemplateRows(); }
    void blankProposal() {
        QFETCH(QString, templateName);
        const QList<PageWords> pages = pdfWords(build(withTemplate(blank(), templateName)));
        QCOMPARE(pages.size(), 1);
        const QString text = lineOrderedText(pages);
        const QString expected =
            QStringLiteral(
                "Your business PROPOSAL PREPARED FOR Project proposal Client name PROPOSAL ISSUE DATE VALID "
                "UNTIL PROP-0001 %1 %2 01 Investment DESCRIPTION QTY RATE AMOUNT Item 1 $0.00 $0.00 "
                "Subtotal $0.00 Total investment $0.00 Your business PROP-0001")
                .arg(formatDisplayDate(todayText()), formatDisplayDate(plusFourteenDays(todayText())));
        QCOMPARE(text, expected);
    }

    void sectionsAndCardsAreNumberedAmongThemselves() {
        Proposal proposal = blank();
        proposal.objectives = QStringLiteral("Faster pages");
        proposal.deliverables = {{},
                                 {QStringLiteral("Design"), QStringLiteral("  ")},
                                 {QStringLiteral(" "), QStringLiteral("Wireframes")}};
        proposal.pricing = {{QString(), 0, 0}};
        const QList<PageWords> pages = pdfWords(build(proposal));
        const QString text = lineOrderedText(pages);
        QVERIFY2(text.contains(QStringLiteral(
                     "01 Objectives Faster pages 02 Deliverables 01 Design 02 Deliverable Wireframes")),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("Investment")));
        QVERIFY(!wordTexts(pages).contains(QStringLiteral("03")));
    }

    void headerTexts_data() {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("clientName");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("issueDate");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        QTest::newRow("phone alone")
            << "+1 555 0100"
            << "Ada"
            << ""
            << "2025-03-05"
            << ""
            << "Your business PROPOSAL +1 555 0100 PREPARED FOR Project proposal Ada PROPOSAL ISSUE DATE "
               "VALID UNTIL PROP-0001 Mar 05, 2025 Mar 19, 2025 01";
        QTest::newRow("company without client name")
            << ""
            << " "
            << "Acme"
            << "2025-02-31"
            << "R-7"
            << "Your business PROPOSAL PREPARED FOR Project proposal Client name Acme PROPOSAL ISSUE DATE "
               "VALID UNTIL REFERENCE PROP-0001 Mar 03, 2025 Mar 19, 2025 R-7 01";
        QTest::newRow("invalid date")
            << ""
            << ""
            << ""
            << "soon"
            << ""
            << "Client name PROPOSAL ISSUE DATE VALID UNTIL PROP-0001 - Mar 19, 2025 01";
    }
    void headerTexts() {
        QFETCH(QString, phone);
        QFETCH(QString, clientName);
        QFETCH(QString, company);
        QFETCH(QString, issueDate);
        QFETCH(QString, reference);
        QFETCH(QString, expected);
        Proposal proposal = blank();
        proposal.businessPhone = phone;
        proposal.clientName = clientName;
        proposal.clientCompany = company;
        proposal.issueDate = issueDate;
        proposal.validUntil = QStringLiteral("2025-03-19");
        proposal.reference = reference;
        const QList<PageWords> pages = pdfWords(build(proposal));
        const QString text = lineOrderedText(pages);
        QVERIFY2(text.contains(expected), qPrintable(text));
        if (!company.isEmpty()) {
            // The company follows the name on its line, three spaces on.
            const Word* name = findPhrase(pages[0], QStringLiteral("name Acme"));
            QVERIFY(name && std::abs(name[1].box.bottom() - name[0].box.bottom()) < 1.5);
            QVERIFY(name[1].box.left() - name[0].box.right() > 5);
        }
    }

    void geometry_data() { addTemplateRows(); }
    void geometry() {
        QFETCH(QString, templateName);
        Proposal proposal = withTemplate(blank(), templateName);
        proposal.objectives = QStringLiteral("First\nSecond\nThird");
        proposal.deliverables = {{QStringLiteral("Design"), QStringLiteral("Detail")}};
        const PageWords words = pdfWords(build(proposal)).value(0);
        const auto word = [&](const QString& phrase) {
            const Word* found = findPhrase(words, phrase);
            return found ? found->box : QRectF();
        };

        QVERIFY(std::abs(word(QStringLiteral("Your")).left() - contentLeft) < 1.5);
        const QRectF label = word(QStringLiteral("PROPOSAL"));
        QVERIFY2(label.right() <= contentRight + 0.5 && label.right() > contentRight - 3,
                 qPrintable(QString::number(label.right())));
        QVERIFY(std::abs(label.top() - word(QStringLiteral("Your")).top()) < 4);

        // Section text lines up with the section title, one line per line of the field, 6.12 pt apart.
        const QRectF first = word(QStringLiteral("First"));
        const QRectF second = word(QStringLiteral("Second"));
        QVERIFY(std::abs(first.left() - (contentLeft + 39)) < 1.5);
        QVERIFY(std::abs(word(QStringLiteral("Objectives")).left() - first.left()) < 1.5);
        const double extra = second.top() - first.bottom();
        QVERIFY2(std::abs(extra - (1.72 - 1) * 8.5) < 0.05, qPrintable(QString::number(extra)));

        // The card: 39 pt in, a 1 pt border and 12 pt of padding, the 20 pt number box and 6 pt.
        QVERIFY(std::abs(word(QStringLiteral("01 Design")).left() - (contentLeft + 39 + 1 + 12)) < 1.5);
        QVERIFY(std::abs(word(QStringLiteral("Design")).left() - (contentLeft + 39 + 1 + 12 + 26)) < 1.5);

        const double side = templateName == u"minimal" ? 0 : 7;
        QVERIFY(std::abs(word(QStringLiteral("DESCRIPTION")).left() - (contentLeft + 39 + side)) < 1.5);
        QVERIFY(std::abs(word(QStringLiteral("Item")).left() - (contentLeft + 39 + side)) < 1.5);
        QVERIFY(std::abs(word(QStringLiteral("AMOUNT")).right() - (contentRight - side)) < 1.5);
        QVERIFY(std::abs(word(QStringLiteral("Total investment")).left() - (contentRight - 230)) < 1.5);
        const Word* total = findPhrase(words, QStringLiteral("Total investment $0.00"));
        QVERIFY(total && std::abs(total[2].box.right() - contentRight) < 1.5);
    }

    void templatesChangeOnlyTheLook() {
        const QStringList classic =
            wordTexts(pdfWords(build(withTemplate(sample(), QStringLiteral("classic")))));
        for (const QString& name : supportedTemplates()) {
            QStringList other = wordTexts(pdfWords(build(withTemplate(sample(), name))));
            QStringList sortedClassic = classic;
            sortedClassic.sort();
            other.sort();
            QCOMPARE(other, sortedClassic);
        }
        const auto titleHeight = [](const QString& name) {
            const PageWords words = pdfWords(build(withTemplate(blank(), name))).value(0);
            const Word* title = findPhrase(words, QStringLiteral("Project proposal"));
            return title ? title->box.height() : 0.0;
        };
        QVERIFY(std::abs(titleHeight(QStringLiteral("minimal")) / titleHeight(QStringLiteral("classic")) -
                         30.0 / 27.0) < 0.02);
        QVERIFY(std::abs(titleHeight(QStringLiteral("modern")) - titleHeight(QStringLiteral("classic"))) <
                0.01);
    }

    void accentBar_data() {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QRect>("bar"); // in points
        const std::map<QString, QRect> bars{{QStringLiteral("classic"), QRect(0, 0, 595, 7)},
                                            {QStringLiteral("modern"), QRect(387, 0, 208, 12)},
                                            {QStringLiteral("minimal"), QRect(0, 0, 595, 2)}};
        for (const QString& name : supportedTemplates()) {
            const auto bar = bars.find(name);
            QVERIFY2(bar != bars.end(), qPrintable(QStringLiteral("no accent bar given for ") + name));
            QTest::newRow(qPrintable(name)) << name << bar->second;
        }
    }
    void accentBar() {
        QFETCH(QString, templateName);
        QFETCH(QRect, bar);
        Proposal proposal = withTemplate(longPricing(), templateName);
        proposal.accentColor = QStringLiteral("#ff0000");
        QBuffer buffer;
        buffer.setData(build(proposal));
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        QVERIFY(document.pageCount() >= 2);
        const auto isRed = [](QRgb pixel) {
            return qRed(pixel) > 240 && qGreen(pixel) < 30 && qBlue(pixel) < 30;
        };
        // Two pixels per point; sample just inside and just outside the bar.
        const QImage first = document.render(0, QSize(1191, 1684));
        QVERIFY(isRed(first.pixel(bar.left() * 2 + 2, 1)));
        QVERIFY(isRed(first.pixel(bar.right() * 2 - 2, bar.bottom() * 2)));
        QVERIFY(!isRed(first.pixel(bar.left() * 2 + 2, bar.bottom() * 2 + 4)));
        if (bar.left() > 0)
            QVERIFY(!isRed(first.pixel(bar.left() * 2 - 4, 1)));
        const QImage second = document.render(1, QSize(1191, 1684));
        QVERIFY(!isRed(second.pixel(bar.left() * 2 + 2, 1)));
    }

    void longTableFlowsWithRepeatedHeader_data() { addTemplateRows(); }
    void longTableFlowsWithRepeatedHeader() {
        QFETCH(QString, templateName);
        const QList<PageWords> pages = pdfWords(build(withTemplate(longPricing(), templateName)));
        QVERIFY(pages.size() >= 2);
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QString footer = QStringLiteral("PROP-0001 · Page %1 of %2").arg(i + 1).arg(pages.size());
            QVERIFY2(findPhrase(pages[i], footer), qPrintable(footer));
            const Word* header = findPhrase(pages[i], QStringLiteral("DESCRIPTION QTY RATE AMOUNT"));
            QVERIFY2(header, qPrintable(QStringLiteral("no table header on page %1").arg(i + 1)));
            const Word* line = findPhrase(pages[i], QStringLiteral("Line"));
            QVERIFY(line && line->box.top() > header->box.bottom());
            if (i > 0)
                QVERIFY(std::abs(header->box.top() - 48) < 12);
        }
        // Every line is there once, in order.
        const QString text = lineOrderedText(pages);
        qsizetype at = 0;
        for (int i = 1; i <= 40; ++i) {
            const qsizetype found = text.indexOf(QStringLiteral("Line %1 ").arg(i), at);
            QVERIFY(found > at);
            at = found;
        }
    }

    void wrappedDescriptionMakesItsRowTaller() {
        Proposal proposal = blank();
        proposal.pricing = {
            {QStringLiteral("Short"), 1, 10},
            {QStringLiteral("Long ") + QStringLiteral("description words ").repeated(20), 1, 20},
            {QStringLiteral("After"), 1, 30}};
        const PageWords words = pdfWords(build(proposal)).value(0);
        const Word* shortRow = findPhrase(words, QStringLiteral("Short"));
        const Word* longRow = findPhrase(words, QStringLiteral("Long"));
        const Word* after = findPhrase(words, QStringLiteral("After"));
        const Word* longAmount = findPhrase(words, QStringLiteral("$20.00"));
        QVERIFY(shortRow && longRow && after && longAmount);
        const double plainPitch = longRow->box.top() - shortRow->box.top();
        QVERIFY(after->box.top() - longRow->box.top() > plainPitch + 7.8);   // at least one more line
        QVERIFY(std::abs(longAmount->box.top() - longRow->box.top()) < 0.5); // cells sit at the top
    }

    void logo_data() {
        QTest::addColumn<QString>("logo");
        QTest::addColumn<double>("nameLeft");
        QTest::addColumn<int>("images");
        const double gap = 13;
        QTest::newRow("wide png") << encodedImage(QSize(200, 100), "PNG") << contentLeft + 80 + gap << 1;
        QTest::newRow("small png is scaled up")
            << encodedImage(QSize(10, 5), "PNG") << contentLeft + 80 + gap << 1;
        QTest::newRow("tall png") << encodedImage(QSize(10, 100), "PNG") << contentLeft + 5.8 + gap << 1;
        QTest::newRow("square jpeg") << encodedImage(QSize(100, 100), "JPEG") << contentLeft + 58 + gap << 1;
        QTest::newRow("not base64") << "!!not*base64!!" << contentLeft << 0;
        QTest::newRow("not an image")
            << QString::fromLatin1(QByteArray("hello world").toBase64()) << contentLeft << 0;
        QTest::newRow("png whose data does not decode") << undecodablePng() << contentLeft << 0;
        QTest::newRow("truncated png")
            << QString::fromLatin1(
                   QByteArray::fromBase64(encodedImage(QSize(40, 20), "PNG").toLatin1()).left(30).toBase64())
            << contentLeft << 0;
        // 25,000,001 pixels: left out without being decoded.
        QTest::newRow("over the pixel limit")
            << encodedImage(QSize(5001, 5000), "PNG", QImage::Format_Mono) << contentLeft << 0;
    }
    void logo() {
        QFETCH(QString, logo);
        QFETCH(double, nameLeft);
        QFETCH(int, images);
        Proposal proposal = blank();
        proposal.logo = logo;
        QByteArray pdf;
        QCOMPARE(standardErrorOf([&] { pdf = build(proposal); }), QByteArray());
        const QList<Word> firstPage = pdfWords(pdf).value(0);
        const Word* name = findPhrase(firstPage, QStringLiteral("Your business"));
        QVERIFY(name);
        QVERIFY2(std::abs(name->box.left() - nameLeft) < 1.5, qPrintable(QString::number(name->box.left())));
        const ToolResult list =
            runOnPdf(QStringLiteral("pdfimages"), {QStringLiteral("-list"), QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(list.out.count('\n') - 2, qsizetype(images));
    }

    // The modern panel hugs a short title and takes the full content width once the title wraps.
    void modernClientPanelWidth_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("wraps");
        QTest::newRow("short title") << "Brand refresh" << false;
        QTest::newRow("wrapped title")
            << "Website redesign, implementation and a long list of further work to be done" << true;
    }
    void modernClientPanelWidth() {
        QFETCH(QString, title);
        QFETCH(bool, wraps);
        Proposal proposal = withTemplate(blank(), QStringLiteral("modern"));
        proposal.proposalTitle = title;
        const QByteArray pdf = build(proposal);
        const PageWords words = pdfWords(pdf).value(0);
        // The letter-spaced label is one marked run, so one word.
        const auto label =
            std::find_if(words.begin(), words.end(), [](const Word& w) { return w.text == u"PREPARED FOR"; });
        QVERIFY(label != words.end());
        QBuffer buffer;
        buffer.setData(pdf);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        const QImage page = document.render(0, QSize(1191, 1684)); // two pixels per point
        // The panel's fill #F4FBFD, from its left edge to its right edge, on the label's line.
        const int y = int(label->box.center().y() * 2);
        int right = -1;
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            if (std::abs(qRed(p) - 0xF4) <= 2 && std::abs(qGreen(p) - 0xFB) <= 2 &&
                std::abs(qBlue(p) - 0xFD) <= 2)
                right = x;
        }
        QVERIFY(right > 0);
        const double panelRight = (right + 1) / 2.0;
        if (wraps)
            QVERIFY2(std::abs(panelRight - contentRight) < 1, qPrintable(QString::number(panelRight)));
        else
            QVERIFY2(panelRight < contentRight - 100, qPrintable(QString::number(panelRight)));
    }

    // A JPEG is embedded as it is and turned as its Exif orientation says: stored red on the left
    // and blue on the right, a quarter turn clockwise shows the red above the blue.
    void jpegLogoShowsTurnedByItsOrientation() {
        QImage stored(80, 40, QImage::Format_RGB32);
        stored.fill(Qt::blue);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                stored.setPixel(x, y, qRgb(255, 0, 0));
        QByteArray jpeg;
        QBuffer out(&jpeg);
        out.open(QIODevice::WriteOnly);
        stored.save(&out, "JPEG", 95);
        // APP1: Exif, a big-endian TIFF header and one directory entry, orientation (0x0112) = 6.
        const QByteArray exif("\xFF\xE1\x00\x22\x45\x78\x69\x66\x00\x00\x4D\x4D\x00\x2A\x00\x00\x00\x08"
                              "\x00\x01\x01\x12\x00\x03\x00\x00\x00\x01\x00\x06\x00\x00\x00\x00\x00\x00",
                              36);
        Proposal proposal = blank();
        proposal.logo = QString::fromLatin1(QByteArray(jpeg.left(2) + exif + jpeg.mid(2)).toBase64());
        const QByteArray pdf = build(proposal);
        QVERIFY(pdf.contains("/DCTDecode"));
        QBuffer buffer;
        buffer.setData(pdf);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        const QImage page = document.render(0, QSize(595, 842));
        QRect red;
        QRect blue;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const QRgb p = page.pixel(x, y);
                if (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60)
                    red |= QRect(x, y, 1, 1);
                if (qBlue(p) > 200 && qRed(p) < 60 && qGreen(p) < 60)
                    blue |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!red.isEmpty() && !blue.isEmpty());
        QVERIFY2(red.bottom() < blue.center().y() && std::abs(red.center().x() - blue.center().x()) <= 2,
                 qPrintable(QStringLiteral("red %1,%2 blue %3,%4")
                                .arg(red.center().x())
                                .arg(red.center().y())
                                .arg(blue.center().x())
                                .arg(blue.center().y())));
        // Shown twice as tall as wide, as the turned image is.
        const QRect logo = red | blue;
        QVERIFY2(std::abs(logo.height() - 2 * logo.width()) <= 3,
                 qPrintable(QStringLiteral("%1 x %2").arg(logo.width()).arg(logo.height())));
    }

    // Text the faces cannot draw still copies as typed; break marks copy as nothing.
    void textCopiesAsTyped() {
        Proposal proposal = blank();
        proposal.clientName = QStringLiteral("\u0645\u0631\u064A\u0645"); // Arabic, from a fallback face
        proposal.clientCompany = QStringLiteral("\u6771\u4EAC");          // Chinese, from a fallback face
        proposal.businessName = QStringLiteral("Re\u00ADdesign work\u200Bshop");
        const QByteArray pdf = build(proposal);
        const QString text = pdfText(pdf);
        // PDFium, the preview's reader, copies the right-to-left name as typed.
        QBuffer buffer;
        buffer.setData(pdf);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QPdfDocument document;
        document.load(&buffer);
        const QString copied = document.getAllText(0).text();
        QVERIFY2(copied.contains(proposal.clientName), qPrintable(copied));
        QVERIFY2(copied.contains(proposal.clientCompany), qPrintable(copied));
        QVERIFY2(text.contains(proposal.clientCompany), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Redesign workshop")), qPrintable(text));
    }

    // The 18 pt gap after the last section ends the last page and starts none: every page holds
    // more than the footer, and the footers count only those pages.
    void noPageHoldsOnlyTheFooter() {
        Proposal proposal = sample();
        proposal.scope = QStringLiteral("Discovery workshop\nDesign and build");
        proposal.timeline = QStringLiteral("Week 1: discovery\nWeeks 2-4: design\nWeek 5: launch");
        proposal.terms = QStringLiteral("Short terms.");
        const QList<PageWords> pages = pdfWords(build(proposal));
        QCOMPARE(pages.size(), 2);
        for (const PageWords& page : pages) {
            const QString text = lineOrderedText({page});
            QVERIFY2(!text.startsWith(QStringLiteral("Northstar Studio PROP-2026-014")), qPrintable(text));
        }
        QVERIFY(lineOrderedText({pages.last()}).contains(QStringLiteral("Short terms.")));
        QVERIFY(lineOrderedText({pages.last()}).endsWith(QStringLiteral("Page 2 of 2")));
    }

    // A section header never ends a page without the first line, card or row of its content.
    void sectionHeaderKeepsWithItsContent_data() {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("content");
        QTest::newRow("text") << "Objectives"
                              << "Objective line";
        QTest::newRow("cards") << "Deliverables"
                               << "Design card";
        QTest::newRow("table") << "Investment"
                               << "DESCRIPTION QTY RATE AMOUNT Item";
    }
    void sectionHeaderKeepsWithItsContent() {
        QFETCH(QString, header);
        QFETCH(QString, content);
        // Summaries of lengths that end page 1 at every point of a header's height above its foot.
        for (int lines = 15; lines <= 45; ++lines) {
            Proposal proposal = blank();
            proposal.executiveSummary = QStringLiteral("Summary line\n").repeated(lines);
            if (header == u"Objectives")
                proposal.objectives = content;
            if (header == u"Deliverables")
                proposal.deliverables = {{content, {}}};
            const QList<PageWords> pages = pdfWords(build(proposal));
            const qsizetype headerPage = pageOf(pages, header);
            QVERIFY(headerPage >= 0);
            QVERIFY2(headerPage == pageOf(pages, content),
                     qPrintable(
                         QStringLiteral("%1 lines: header alone on page %2").arg(lines).arg(headerPage + 1)));
        }
    }

    // Amounts are never broken: one too wide for its cell is set smaller, on one line.
    void numbersShrinkToFitTheirCells() {
        Proposal proposal = blank();
        proposal.currency = QStringLiteral("PKR");
        proposal.pricing = {{QStringLiteral("Retainer"), 1, 25'000'000},
                            {QStringLiteral("Hours"), 999999, 1e9}};
        const PageWords words = pdfWords(build(proposal)).value(0);
        const QStringList texts = wordTexts({words});
        const auto whole = [](const char* number) {
            return QRegularExpression(QStringLiteral("(^|\\s)") +
                                      QRegularExpression::escape(QLatin1String(number)) + u'$');
        };
        QCOMPARE(texts.filter(whole("25,000,000.00")).size(), 2);          // rate and amount
        QCOMPARE(texts.filter(whole("999,999,025,000,000.00")).size(), 2); // subtotal and total
        const Word* rate = findPhrase(words, QStringLiteral("Retainer 1"));
        QVERIFY(rate);
        const Word& rateText = rate[2];
        QVERIFY2(rateText.box.right() <= contentRight - 90 - 7 + 0.5,
                 qPrintable(QString::number(rateText.box.right())));
        // The grand total keeps its label on one line and ends at the right edge.
        const Word* total = findPhrase(words, QStringLiteral("Total investment"));
        QVERIFY(total);
        QVERIFY(std::abs(total[0].box.bottom() - total[1].box.bottom()) < 0.5);
        const Word* value = findPhrase(words, QStringLiteral("999,999,025,000,000.00"), total - words.data());
        QVERIFY(value && std::abs(value->box.bottom() - total[1].box.bottom()) < 3);
        QVERIFY(std::abs(value->box.right() - contentRight) < 1.5);
        QVERIFY(value->box.left() > total[1].box.right());
    }

    void tooTallBlockFailsWithBothHeights() {
        Proposal proposal = blank();
        proposal.deliverables = {{QStringLiteral("Huge"), QStringLiteral("line\n").repeated(200)}};
        try {
            build(proposal);
            QFAIL("a card taller than a page was placed");
        } catch (const LayoutError& error) {
            const QString message = QString::fromUtf8(error.what());
            QList<double> numbers;
            auto matches = QRegularExpression(QStringLiteral("\\d+(\\.\\d+)?")).globalMatch(message);
            while (matches.hasNext())
                numbers.append(matches.next().captured().toDouble());
            QVERIFY2(numbers.size() == 2, qPrintable(message));
            QVERIFY2(numbers[0] > 737.89 && numbers[1] < 737.89 && numbers[1] > 700, qPrintable(message));
        }
    }

    // Which field the failure names: the one whose text is the tallest part of the block that
    // could not be placed, or none when that part comes from no single field.
    void tooTallBlockNamesItsField_data() {
        QTest::addColumn<QString>("templateName");
        QTest::addColumn<QByteArray>("patch"); // JSON keys laid over a blank proposal
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("field"); // empty: no single field

        const auto lines = [](int count) { return QString(QStringLiteral("line\n").repeated(count)); };
        const auto patch = [](const Json& keys) { return QByteArray::fromStdString(keys.dump()); };
        const auto text = [](const QString& s) { return s.toStdString(); };
        const std::string tall = text(lines(200));

        QTest::newRow("client address, modern")
            << "modern" << patch({{"clientAddress", tall}}) << true << QStringLiteral("clientAddress");
        QTest::newRow("tallest of two fields in one card")
            << "modern" << patch({{"clientAddress", tall}, {"proposalTitle", text(lines(6))}}) << true
            << QStringLiteral("clientAddress");
        QTest::newRow("title, modern")
            << "modern" << patch({{"proposalTitle", text(lines(40))}, {"clientAddress", text(lines(20))}})
            << true << QStringLiteral("proposalTitle");
        QTest::newRow("client name, modern")
            << "modern" << patch({{"clientName", tall}}) << true << QString();
        QTest::newRow("business address, classic")
            << "classic" << patch({{"businessAddress", tall}}) << true << QStringLiteral("businessAddress");
        QTest::newRow("business address, minimal")
            << "minimal" << patch({{"businessAddress", tall}}) << true << QStringLiteral("businessAddress");
        QTest::newRow("reference") << "classic" << patch({{"reference", tall}}) << true
                                   << QStringLiteral("reference");
        QTest::newRow("deliverable detail")
            << "modern" << patch({{"deliverables", Json::array({{{"title", "Huge"}, {"detail", tall}}})}})
            << true << QStringLiteral("deliverables");
        QTest::newRow("pricing description")
            << "classic"
            << patch({{"pricing",
                       Json::array({{{"description", "a\n" + tall + "b"}, {"qty", 1}, {"rate", 5}}})}})
            << true << QStringLiteral("pricing");
        // Where the client card is not decorated it splits between lines and nothing fails.
        QTest::newRow("client address, classic")
            << "classic" << patch({{"clientAddress", tall}}) << false << QString();
    }
    void tooTallBlockNamesItsField() {
        QFETCH(QString, templateName);
        QFETCH(QByteArray, patch);
        QFETCH(bool, fails);
        QFETCH(QString, field);
        Json json = toJson(blank());
        json.update(Json::parse(patch.toStdString()));
        Proposal proposal = withTemplate(fromJson(json), templateName);
        try {
            const QByteArray pdf = build(proposal);
            QVERIFY2(!fails, "a block taller than a page was placed");
            QVERIFY(pdf.startsWith("%PDF-"));
        } catch (const LayoutError& error) {
            QVERIFY2(fails, error.what());
            QCOMPARE(error.field(), field);
        }
    }
};

QTEST_MAIN(TestProposalPdf)
#include "test_proposal_pdf.moc"
