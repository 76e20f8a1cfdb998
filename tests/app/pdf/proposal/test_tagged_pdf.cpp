// The exported document read the way an archive and a screen reader read it: its structure tree,
// the marks of its content, its metadata, its output intent and the proposal it carries, through
// qpdf's JSON form of the file and poppler's, MuPDF's and Ghostscript's readers.

#include "app/model/defaults.h"
#include "app/model/proposal.h"
#include "app/pdf/font/font_program.h"
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/proposal_pdf.h"
#include "pdf_readers.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

using namespace ventrale;

namespace {

const QDateTime fixedTime(QDate(2025, 3, 1), QTime(12, 30, 5), Qt::UTC);

QByteArray build(const Proposal& proposal) {
    return buildProposalPdf(proposal, *loadProposalFonts(), fixedTime);
}

// A logo with an alpha channel, which the PDF draws with a soft mask.
QString translucentLogo() {
    QImage image(40, 20, QImage::Format_ARGB32);
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            image.setPixelColor(x, y, QColor(200, 30, 30, x * 6));
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(buffer.data().toBase64());
}

// Every kind of content the document has: all sections, a long table that continues on a second
// page with its header repeated, a logo with transparency, a wrapped list item.
Proposal everything(const QString& templateName) {
    Proposal proposal = sample();
    proposal.templateName = templateName;
    proposal.logo = translucentLogo();
    proposal.objectives = QStringLiteral("A first objective whose line is long enough to wrap once it meets "
                                         "the right edge of the page, and then some more words\nA second");
    for (int i = 0; i < 30; ++i)
        proposal.pricing.push_back({QStringLiteral("Line %1").arg(i), 1, 10});
    return proposal;
}

// The objects of a file as qpdf reads them (object streams unpacked), streams decoded.
class PdfObjects {
public:
    explicit PdfObjects(const QByteArray& pdf) {
        const ToolResult result = runOnPdf(QStringLiteral("qpdf"),
                                           {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"),
                                            QStringLiteral("--json-stream-data=inline"),
                                            QStringLiteral("--decode-level=generalized"),
                                            QStringLiteral("{pdf}"), QStringLiteral("-")},
                                           pdf);
        m_objects = QJsonDocument::fromJson(result.out).object()[u"qpdf"].toArray()[1].toObject();
    }

    bool isEmpty() const { return m_objects.isEmpty(); }
    QJsonObject trailer() const { return m_objects[u"trailer"].toObject()[u"value"].toObject(); }
    // The dictionary of an object or of a stream, following a reference ("12 0 R").
    QJsonObject dictionary(const QJsonValue& value) const {
        if (value.isObject())
            return value.toObject();
        const QJsonObject object = m_objects[u"obj:" + value.toString()].toObject();
        if (object.contains(u"stream"))
            return object[u"stream"].toObject()[u"dict"].toObject();
        return object[u"value"].toObject();
    }
    QByteArray streamData(const QJsonValue& reference) const {
        const QJsonObject object = m_objects[u"obj:" + reference.toString()].toObject();
        return QByteArray::fromBase64(object[u"stream"].toObject()[u"data"].toString().toLatin1());
    }
    QJsonObject catalog() const { return dictionary(trailer()[u"/Root"]); }
    QJsonArray pages() const { return dictionary(catalog()[u"/Pages"])[u"/Kids"].toArray(); }

private:
    QJsonObject m_objects;
};

// A content stream's operators, each with the operands before it, as written.
struct Operation {
    QByteArray op;
    QList<QByteArray> operands;
};

QList<Operation> operations(const QByteArray& content) {
    QList<Operation> result;
    QList<QByteArray> operands;
    const auto isDelimiter = [](char c) { return QByteArray("()<>[]{}/% \n\r\t").contains(c); };
    qsizetype i = 0;
    while (i < content.size()) {
        const char c = content[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
        } else if (c == '(') { // a literal string, escapes and nested parentheses included
            const qsizetype start = i++;
            int depth = 1;
            while (i < content.size() && depth > 0) {
                if (content[i] == '\\')
                    ++i;
                else if (content[i] == '(')
                    ++depth;
                else if (content[i] == ')')
                    --depth;
                ++i;
            }
            operands.append(content.mid(start, i - start));
        } else if (c == '<' && content.mid(i, 2) == "<<") {
            operands.append("<<");
            i += 2;
        } else if (c == '>' && content.mid(i, 2) == ">>") {
            operands.append(">>");
            i += 2;
        } else if (c == '<') {
            const qsizetype end = content.indexOf('>', i);
            operands.append(content.mid(i, end + 1 - i));
            i = end + 1;
        } else if (c == '[' || c == ']') {
            operands.append(QByteArray(1, c));
            ++i;
        } else {
            const qsizetype start = i++;
            while (i < content.size() && !isDelimiter(content[i]))
                ++i;
            const QByteArray token = content.mid(start, i - start);
            const bool operand = token.startsWith('/') || QByteArray("+-.0123456789").contains(token[0]) ||
                                 token == "true" || token == "false";
            if (operand) {
                operands.append(token);
            } else {
                result.append({token, operands});
                operands.clear();
            }
        }
    }
    return result;
}

// What pdfinfo -struct-text gives: each element's role (and attributes) and each text on a line
// of its own, indented by depth.
QStringList structureText(const QByteArray& pdf) {
    const ToolResult result =
        runOnPdf(QStringLiteral("pdfinfo"), {QStringLiteral("-struct-text"), QStringLiteral("{pdf}")}, pdf);
    return QString::fromUtf8(result.out).split(u'\n', Qt::SkipEmptyParts);
}

// The texts of the elements of a role, in reading order.
QStringList textsOf(const QStringList& structure, const QString& role) {
    QStringList texts;
    for (qsizetype i = 0; i + 1 < structure.size(); ++i) {
        const QString line = structure[i].trimmed();
        if (line == role + QStringLiteral(" (block)") || line == role)
            texts.append(structure[i + 1].trimmed().remove(u'"'));
    }
    return texts;
}

void addTemplateRows() {
    QTest::addColumn<QString>("templateName");
    for (const char* name : {"classic", "modern", "minimal"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

} // namespace

class TestTaggedPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Every glyph, image, fill and stroke stands in marked content that is either an artifact or
    // a piece of one structure element under an MCID used once on its page; the parent tree gives
    // each MCID the element whose kids name it; every element hangs from the tree's root.
    void everyDrawingBelongsToTheTreeOrIsAnArtifact_data() { addTemplateRows(); }
    void everyDrawingBelongsToTheTreeOrIsAnArtifact() {
        QFETCH(QString, templateName);
        const QByteArray pdf = build(everything(templateName));
        const PdfObjects objects(pdf);
        QVERIFY(!objects.isEmpty());
        const QJsonObject catalog = objects.catalog();
        QCOMPARE(catalog[u"/MarkInfo"].toObject()[u"/Marked"].toBool(), true);
        const QJsonObject root = objects.dictionary(catalog[u"/StructTreeRoot"]);
        QCOMPARE(root[u"/Type"].toString(), u"/StructTreeRoot"_qs);
        const QJsonArray nums = objects.dictionary(root[u"/ParentTree"])[u"/Nums"].toArray();
        std::map<int, QJsonArray> parentTree;
        for (qsizetype i = 0; i + 1 < nums.size(); i += 2)
            parentTree[nums[i].toInt()] = nums[i + 1].toArray();

        // Walk the tree from the root: every element's parent is the one that lists it, and the
        // marked content it names, page by page.
        std::map<QString, QSet<int>> namedMcids; // page reference -> MCIDs the tree names
        std::map<std::pair<QString, int>, QString> ownerOf;
        int elements = 0;
        QStringList roles;
        const std::function<void(const QString&, const QString&)> walk = [&](const QString& element,
                                                                             const QString& parent) {
            ++elements;
            const QJsonObject node = objects.dictionary(element);
            QCOMPARE(node[u"/P"].toString(), parent);
            const QString role = node[u"/S"].toString();
            roles.append(role);
            if (role == u"/TH")
                QCOMPARE(node[u"/A"].toObject()[u"/Scope"].toString(), u"/Column"_qs);
            if (role == u"/Figure")
                QVERIFY(node[u"/Alt"].toString().startsWith(u"u:Logo of "_qs));
            for (const QJsonValue& kid : node[u"/K"].toArray()) {
                if (kid.isDouble() || kid.isObject()) {
                    const QString page =
                        kid.isDouble() ? node[u"/Pg"].toString() : kid.toObject()[u"/Pg"].toString();
                    const int mcid = kid.isDouble() ? kid.toInt() : kid.toObject()[u"/MCID"].toInt();
                    QVERIFY2(!namedMcids[page].contains(mcid), "an MCID named twice");
                    namedMcids[page].insert(mcid);
                    ownerOf[{page, mcid}] = element;
                } else {
                    walk(kid.toString(), element);
                }
            }
        };
        const QJsonArray top = root[u"/K"].toArray();
        QCOMPARE(top.size(), 1);
        walk(top[0].toString(), catalog[u"/StructTreeRoot"].toString());
        QCOMPARE(roles.first(), u"/Document"_qs);
        for (const char* role : {"/Sect", "/H1", "/H2", "/P", "/L", "/LI", "/Lbl", "/LBody", "/Figure",
                                 "/Table", "/THead", "/TBody", "/TR", "/TH", "/TD"})
            QVERIFY2(roles.contains(QString::fromLatin1(role)), role);

        const QJsonArray pages = objects.pages();
        QVERIFY(pages.size() >= 2);
        int headerArtifacts = 0;
        for (const QJsonValue& pageRef : pages) {
            const QString page = pageRef.toString();
            const QJsonObject pageDict = objects.dictionary(pageRef);
            const QByteArray content = objects.streamData(pageDict[u"/Contents"]);
            struct Mark {
                bool artifact = false;
                int mcid = -1;
            };
            QList<Mark> marks;
            QSet<int> used;
            for (const Operation& operation : operations(content)) {
                const QByteArray& op = operation.op;
                if (op == "BDC" || op == "BMC") {
                    const QByteArray tag = operation.operands.value(0);
                    Mark mark{tag == "/Artifact", -1};
                    const qsizetype at = operation.operands.indexOf("/MCID");
                    if (at >= 0)
                        mark.mcid = operation.operands.value(at + 1).toInt();
                    if (tag == "/Artifact" && operation.operands.contains("/Header"))
                        ++headerArtifacts;
                    if (mark.artifact || mark.mcid >= 0) {
                        // Neither nests in the other, nor in itself.
                        for (const Mark& outer : marks)
                            QVERIFY(!outer.artifact && outer.mcid < 0);
                    }
                    if (mark.mcid >= 0) {
                        QVERIFY2(!used.contains(mark.mcid), "an MCID used twice on a page");
                        used.insert(mark.mcid);
                    }
                    marks.append(mark);
                } else if (op == "EMC") {
                    QVERIFY(!marks.isEmpty());
                    marks.removeLast();
                } else if (op == "TJ" || op == "Tj" || op == "Do" || op == "f" || op == "S") {
                    const bool inside = std::any_of(marks.begin(), marks.end(),
                                                    [](const Mark& m) { return m.artifact || m.mcid >= 0; });
                    QVERIFY2(inside, op.constData());
                    // Decoration is never content.
                    if (op == "f" || op == "S")
                        QVERIFY(std::any_of(marks.begin(), marks.end(),
                                            [](const Mark& m) { return m.artifact; }));
                }
            }
            QVERIFY(marks.isEmpty());
            QCOMPARE(used, namedMcids[page]);
            const QJsonArray owners = parentTree[pageDict[u"/StructParents"].toInt(-1)];
            QCOMPARE(owners.size(), used.size());
            for (int mcid : std::as_const(used))
                QCOMPARE(owners[mcid].toString(), (ownerOf[std::pair{page, mcid}]));
        }
        // The table's header, repeated on its second page, is that page's and not the table's.
        QCOMPARE(headerArtifacts, 1);
        QVERIFY(elements > 50);
    }

    // A screen reader meets the headings and paragraphs in the order of the page: the title as the
    // one H1, the sections as H2s in their order, the list items line by line, the table's header
    // cells; letter-spaced labels are whole words. A right-to-left document reads from the right.
    void structureReadsInTheOrderOfThePage() {
        const QStringList structure = structureText(build(everything(QStringLiteral("classic"))));
        QCOMPARE(textsOf(structure, QStringLiteral("H1")), QStringList{"Website redesign & implementation"});
        QCOMPARE(textsOf(structure, QStringLiteral("H2")),
                 (QStringList{"Executive summary", "Objectives", "Scope", "Deliverables", "Timeline",
                              "Investment", "Terms", "Notes"}));
        const QStringList paragraphs = textsOf(structure, QStringLiteral("P"));
        QCOMPARE(paragraphs.mid(0, 2), (QStringList{"Northstar Studio", "128 Market StreetSan Francisco, CA "
                                                                        "94105United States"}));
        QVERIFY(paragraphs.contains(u"PROPOSAL"_qs));
        QVERIFY(paragraphs.contains(u"PREPARED FOR"_qs));
        QVERIFY(paragraphs.indexOf(u"PREPARED FOR"_qs) <
                paragraphs.indexOf(u"Jordan Ellis   Acme Creative Co."_qs));
        // A wrapped objective is one item (its lines joined as they stand); the next line another.
        const QStringList items = textsOf(structure, QStringLiteral("LBody"));
        QVERIFY2(items.size() >= 2, qPrintable(structure.join(u'\n')));
        QVERIFY(items[0].startsWith(u"A first objective"_qs) && items[0].endsWith(u"words"_qs));
        QCOMPARE(items[1], u"A second"_qs);
        const QString all = structure.join(u'\n');
        QVERIFY(all.indexOf(u"\"DESCRIPTION\""_qs) < all.indexOf(u"\"Line 0\""_qs));

        Proposal arabic = sample();
        arabic.documentLanguage = QStringLiteral("ar");
        arabic.businessName = QStringLiteral("شركة النجم");
        const QStringList mirrored = textsOf(structureText(build(arabic)), QStringLiteral("P"));
        // pdfinfo gives right-to-left text in the order it is drawn in.
        QString drawn = arabic.businessName;
        std::reverse(drawn.begin(), drawn.end());
        QCOMPARE(mirrored.value(0), drawn); // the business, at the right, before the label
    }

    // Text in a script that names another language than the document's says which: a paragraph
    // of it as its element's /Lang, a field of it beside others in a span of its own.
    void textInAnotherScriptSaysItsLanguage() {
        Proposal proposal = sample();
        proposal.businessName = QStringLiteral("カフェ東京");
        proposal.clientName = QStringLiteral("شركة النجم");
        const PdfObjects objects(build(proposal));
        QVERIFY(!objects.isEmpty());
        QCOMPARE(objects.catalog()[u"/Lang"].toString(), u"u:en"_qs);

        QStringList languages;
        const std::function<void(const QJsonValue&)> walk = [&](const QJsonValue& element) {
            const QJsonObject node = objects.dictionary(element);
            if (node.contains(u"/Lang"))
                languages.append(node[u"/S"].toString() + u' ' + node[u"/Lang"].toString());
            for (const QJsonValue& kid : node[u"/K"].toArray()) {
                if (kid.isString())
                    walk(kid);
            }
        };
        walk(objects.dictionary(objects.catalog()[u"/StructTreeRoot"])[u"/K"].toArray()[0]);
        QCOMPARE(languages, QStringList{u"/P u:ja"_qs}); // the client's paragraph also names its company

        // The client's name is drawn inside a span in Arabic, and nothing else is.
        const QByteArray content = objects.streamData(objects.dictionary(objects.pages()[0])[u"/Contents"]);
        QList<QByteArray> spans;
        bool inArabic = false;
        int glyphRuns = 0;
        for (const Operation& operation : operations(content)) {
            if (operation.op == "BDC" && operation.operands.contains("/Lang")) {
                spans.append(operation.operands.value(operation.operands.indexOf("/Lang") + 1));
                inArabic = true;
            } else if (operation.op == "EMC") {
                inArabic = false;
            } else if (operation.op == "TJ" && inArabic) {
                ++glyphRuns;
            }
        }
        QCOMPARE(spans, QList<QByteArray>{"(ar)"});
        QCOMPARE(glyphRuns, 1);
    }

    // Capitalised labels set with letter spacing are words in each reader's text, the spacing
    // taken for part of each letter and not for gaps between one-letter words.
    void letterSpacedLabelsAreWordsInEveryReader() {
        const QByteArray pdf = build(sample());
        const QList<std::pair<QString, QStringList>> readers{
            {QStringLiteral("pdftotext"), {"{pdf}", "-"}},
            {QStringLiteral("mutool"), {"draw", "-q", "-F", "txt", "-o", "-", "{pdf}"}},
            {QStringLiteral("gs"),
             {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=txtwrite", "-sOutputFile=-", "{pdf}"}},
        };
        for (const auto& [program, arguments] : readers) {
            const ToolResult result = runOnPdf(program, arguments, pdf);
            QVERIFY2(result.exitCode == 0, qPrintable(program + QStringLiteral(" did not run")));
            const QString text = QString::fromUtf8(result.out).simplified();
            for (const char* label : {"PROPOSAL", "PREPARED FOR", "ISSUE DATE", "DESCRIPTION", "AMOUNT"})
                QVERIFY2(text.contains(QString::fromLatin1(label)), qPrintable(program + u": " + text));
            QVERIFY2(!text.contains(u"P R O"_qs), qPrintable(program + u": " + text));
        }
    }

    // Every font's widths are the advances of the program embedded for it (a face drawn with its
    // advances widened for letter spacing has those widths too).
    void fontWidthsAreThoseOfTheEmbeddedPrograms() {
        const PdfObjects objects(build(everything(QStringLiteral("classic"))));
        QVERIFY(!objects.isEmpty());
        QSet<QString> seen;
        int widths = 0;
        for (const QJsonValue& page : objects.pages()) {
            const QJsonObject fonts =
                objects.dictionary(objects.dictionary(page)[u"/Resources"])[u"/Font"].toObject();
            for (const QJsonValue& reference : fonts) {
                if (seen.contains(reference.toString()))
                    continue;
                seen.insert(reference.toString());
                const QJsonObject type0 = objects.dictionary(reference);
                const QJsonObject cidFont = objects.dictionary(type0[u"/DescendantFonts"].toArray()[0]);
                const QJsonObject descriptor = objects.dictionary(cidFont[u"/FontDescriptor"]);
                const QJsonValue file = descriptor.contains(u"/FontFile2") ? descriptor[u"/FontFile2"]
                                                                           : descriptor[u"/FontFile3"];
                const auto program = font::FontProgram::fromBytes(objects.streamData(file));
                QVERIFY2(program, qPrintable(reference.toString()));
                const QJsonArray w = cidFont[u"/W"].toArray();
                for (qsizetype i = 0; i < w.size(); i += 2) {
                    int glyph = w[i].toInt();
                    for (const QJsonValue& width : w[i + 1].toArray()) {
                        const double advance =
                            program->advance(unsigned(glyph++)) * 1000.0 / program->unitsPerEm();
                        QVERIFY2(std::abs(width.toDouble() - advance) < 0.01,
                                 qPrintable(type0[u"/BaseFont"].toString()));
                        ++widths;
                    }
                }
            }
        }
        QVERIFY(seen.size() >= 4);
        QVERIFY(widths > 50);
    }

    // The XMP metadata claims PDF/A-3b and PDF/UA-1 and says what the information dictionary says;
    // the output intent is sRGB's ICC profile; the title is what a reader's window shows.
    void metadataAndOutputIntentMakeItArchival() {
        const QByteArray pdf = build(everything(QStringLiteral("modern")));
        const PdfObjects objects(pdf);
        const QJsonObject catalog = objects.catalog();
        QCOMPARE(catalog[u"/ViewerPreferences"].toObject()[u"/DisplayDocTitle"].toBool(), true);
        QCOMPARE(catalog[u"/Lang"].toString(), u"u:en"_qs);
        const QJsonObject trailer = objects.trailer();
        QCOMPARE(trailer[u"/ID"].toArray().size(), 2);
        QVERIFY(!trailer.contains(u"/Encrypt"));

        const QJsonObject metadata = objects.dictionary(catalog[u"/Metadata"]);
        QCOMPARE(metadata[u"/Subtype"].toString(), u"/XML"_qs);
        QVERIFY(!metadata.contains(u"/Filter"));
        std::map<QString, QString> xmp; // prefixed name -> text of its first rdf:li, or its own
        QXmlStreamReader xml(objects.streamData(catalog[u"/Metadata"]));
        QString property;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement() && xml.prefix() != u"rdf" && xml.prefix() != u"x")
                property = xml.qualifiedName().toString();
            else if (xml.isCharacters() && !xml.isWhitespace() && !property.isEmpty() && !xmp.count(property))
                xmp[property] = xml.text().toString();
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QJsonObject info = objects.dictionary(trailer[u"/Info"]);
        const auto infoText = [&info](const char* key) { return info[QLatin1String(key)].toString().mid(2); };
        QCOMPARE(xmp["pdfaid:part"], u"3"_qs);
        QCOMPARE(xmp["pdfaid:conformance"], u"B"_qs);
        QCOMPARE(xmp["pdfuaid:part"], u"1"_qs);
        QCOMPARE(xmp["dc:title"], infoText("/Title"));
        QCOMPARE(xmp["dc:creator"], infoText("/Author"));
        QCOMPARE(xmp["xmp:CreatorTool"], infoText("/Creator"));
        QCOMPARE(xmp["pdf:Producer"], infoText("/Producer"));
        QCOMPARE(infoText("/CreationDate"), u"D:20250301123005Z"_qs);
        QCOMPARE(xmp["xmp:CreateDate"], u"2025-03-01T12:30:05Z"_qs);
        QCOMPARE(xmp["pdfaSchema:prefix"], u"pdfuaid"_qs); // the schema an archive does not know

        const QJsonArray intents = catalog[u"/OutputIntents"].toArray();
        QCOMPARE(intents.size(), 1);
        const QJsonObject intent = objects.dictionary(intents[0]);
        QCOMPARE(intent[u"/S"].toString(), u"/GTS_PDFA1"_qs);
        QVERIFY(!intent[u"/OutputConditionIdentifier"].toString().isEmpty());
        QCOMPARE(objects.dictionary(intent[u"/DestOutputProfile"])[u"/N"].toInt(), 3);
        const QByteArray profile = objects.streamData(intent[u"/DestOutputProfile"]);
        QCOMPARE(profile.mid(36, 4), QByteArray("acsp"));
        QCOMPARE(profile.mid(12, 4), QByteArray("mntr"));
        QCOMPARE(profile.mid(16, 4), QByteArray("RGB "));
        QCOMPARE(qFromBigEndian<quint32>(profile.constData()), quint32(profile.size()));

        // The page with the translucent logo blends in RGB; the others have no group.
        const QJsonArray pages = objects.pages();
        const QJsonObject group = objects.dictionary(pages[0])[u"/Group"].toObject();
        QCOMPARE(group[u"/S"].toString(), u"/Transparency"_qs);
        QCOMPARE(group[u"/CS"].toString(), u"/DeviceRGB"_qs);
        QVERIFY(!objects.dictionary(pages[1]).contains(u"/Group"));
    }

    // The proposal rides along as "proposal.json", its JSON form to the byte, associated with the
    // whole document as its source, with its media type, size and dates; a large one deflated.
    void proposalTravelsInside_data() {
        QTest::addColumn<int>("summaryLength");
        QTest::newRow("small, as it is") << 0;
        QTest::newRow("large, deflated") << 20000;
    }
    void proposalTravelsInside() {
        QFETCH(int, summaryLength);
        Proposal proposal = everything(QStringLiteral("minimal"));
        proposal.executiveSummary += QStringLiteral(" word").repeated(summaryLength / 5);
        const QByteArray pdf = build(proposal);
        const PdfObjects objects(pdf);
        const QJsonObject catalog = objects.catalog();
        const QJsonArray names =
            catalog[u"/Names"].toObject()[u"/EmbeddedFiles"].toObject()[u"/Names"].toArray();
        QCOMPARE(names.size(), 2);
        QCOMPARE(names[0].toString(), u"u:proposal.json"_qs);
        QCOMPARE(catalog[u"/AF"].toArray(), QJsonArray{names[1]});
        const QJsonObject spec = objects.dictionary(names[1]);
        QCOMPARE(spec[u"/Type"].toString(), u"/Filespec"_qs);
        QCOMPARE(spec[u"/F"].toString(), u"u:proposal.json"_qs);
        QCOMPARE(spec[u"/UF"].toString(), u"u:proposal.json"_qs);
        QCOMPARE(spec[u"/AFRelationship"].toString(), u"/Source"_qs);
        const QJsonValue streamRef = spec[u"/EF"].toObject()[u"/F"];
        const QJsonObject stream = objects.dictionary(streamRef);
        QCOMPARE(stream[u"/Type"].toString(), u"/EmbeddedFile"_qs);
        QCOMPARE(stream[u"/Subtype"].toString(), u"/application/json"_qs);
        const QRegularExpression deflated(QStringLiteral("/Type /EmbeddedFile [^\n]*/Filter /FlateDecode"));
        QCOMPARE(deflated.match(QString::fromLatin1(pdf)).hasMatch(), summaryLength > 0);
        QVERIFY(pdf.contains("/Subtype /application#2Fjson"));
        const QByteArray embedded = objects.streamData(streamRef);
        QCOMPARE(embedded, toJsonText(proposal));
        const QJsonObject params = stream[u"/Params"].toObject();
        QCOMPARE(params[u"/Size"].toInt(), embedded.size());
        QCOMPARE(params[u"/ModDate"].toString(), u"u:D:20250301123005Z"_qs);
        QCOMPARE(params[u"/CreationDate"].toString(), u"u:D:20250301123005Z"_qs);

        const ToolResult attachment =
            runOnPdf(QStringLiteral("qpdf"),
                     {QStringLiteral("--show-attachment=proposal.json"), QStringLiteral("{pdf}")}, pdf);
        QCOMPARE(attachment.exitCode, 0);
        QCOMPARE(attachment.out, toJsonText(proposal)); // the logo inside
        QVERIFY(attachment.out.contains(proposal.logo.toLatin1()));
    }

    // poppler, MuPDF and Ghostscript render every page and have nothing to say about the file.
    void readersRenderItWithoutAWord_data() { addTemplateRows(); }
    void readersRenderItWithoutAWord() {
        QFETCH(QString, templateName);
        const QByteArray pdf = build(everything(templateName));
        QTemporaryDir out;
        const QList<std::pair<QString, QStringList>> readers{
            {QStringLiteral("pdftoppm"),
             {"-r", "20", "-png", "{pdf}", out.filePath(QStringLiteral("poppler"))}},
            {QStringLiteral("pdfinfo"), {"-struct", "{pdf}"}},
            {QStringLiteral("mutool"),
             {"draw", "-q", "-r", "20", "-o", out.filePath(QStringLiteral("mupdf%d.png")), "{pdf}"}},
            {QStringLiteral("gs"), {"-q", "-dNOPAUSE", "-dBATCH", "-dSAFER", "-sDEVICE=nullpage", "{pdf}"}},
        };
        for (const auto& [program, arguments] : readers) {
            ToolResult result = runOnPdf(program, arguments, pdf);
            QVERIFY2(result.exitCode == 0, qPrintable(program + QStringLiteral(" did not run")));
            // Debian's MuPDF is built without colour management and says so for every file with an
            // output intent; that is about the reader, not the file.
            result.err.replace("warning: ICC support is not available\n", "");
            QVERIFY2(result.err.isEmpty(), qPrintable(program + u": " + QString::fromUtf8(result.err)));
            if (program == u"gs")
                QVERIFY2(result.out.isEmpty(), result.out.constData());
        }
        QVERIFY(QFile::exists(out.filePath(QStringLiteral("mupdf2.png"))));
    }
};

QTEST_GUILESS_MAIN(TestTaggedPdf)
#include "test_tagged_pdf.moc"
