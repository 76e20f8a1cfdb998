#include "app/pdf/proposal/proposal_pdf.h"

#include "app/base/text.h"
#include "app/model/formatting.h"
#include "app/model/totals.h"
#include "app/pdf/layout/document.h"
#include "app/pdf/paint/write_document.h"
#include "app/pdf/proposal/document_texts.h"
#include "app/pdf/proposal/investment_block.h"
#include "app/pdf/proposal/moved_list.h"
#include "app/pdf/proposal/page_direction.h"
#include "app/pdf/proposal/styles.h"
#include "app/pdf/proposal/template_look.h"
#include "app/pdf/proposal/text_language.h"

#include <QFile>
#include <QLocale>
#include <QResource>

namespace ventrale {

namespace {

using layout::Block;
using layout::Blocks;
using layout::BoxBlock;
using layout::ColumnBlock;
using layout::CrossAlign;
using layout::GapBlock;
using layout::ParagraphBlock;
using layout::RowBlock;
using layout::TextAlign;
using layout::TextStyle;

constexpr double sectionIndent = 39; // the badge and its gap, so text lines up with the title
const QString contactSeparator = QStringLiteral("   ");

// The field without surrounding white space, or the fallback when nothing is left.
QString shown(const QString& field, const QString& fallback = {}) {
    QString text = trimmedText(field);
    return text.isEmpty() ? fallback : text;
}

Block paragraph(const QString& text, const TextStyle& style, TextAlign align = TextAlign::Left) {
    return Block{ParagraphBlock{.runs = {{text, style}}, .align = align}};
}

// The block as an element of the document's structure, read as role says.
Block as(const char* role, Block block) {
    block.tag.role = role;
    return block;
}

// Text the user wrote: it reads in the direction of its first letter (the reader's where it has
// none) and starts at the edge it reads from, or at the right one on a mirrored page. Each field
// given in runs is an isolate of its own.
Block userText(std::vector<layout::TextRun> runs, layout::TextDirection readerDirection,
               const PageDirection& page) {
    return Block{ParagraphBlock{
        .runs = std::move(runs), .align = page.align(TextAlign::Start), .direction = readerDirection}};
}

// The fields, each an isolate of its own, with the separator between two of them.
std::vector<layout::TextRun> fieldRuns(const QStringList& fields, const QString& separator,
                                       const TextStyle& style) {
    std::vector<layout::TextRun> runs;
    for (const QString& field : fields) {
        if (!runs.empty())
            runs.push_back({separator, style});
        runs.push_back({field, style, true});
    }
    return runs;
}

// The block, marked as coming from the proposal field with this JSON key.
Block fromField(Block block, const QString& key) {
    block.source = key;
    return block;
}

Block gap(double width, double height) {
    return Block{GapBlock{.width = width, .height = height}};
}

// The text styles of the document, made once per build.
struct Styles {
    TextStyle businessName, businessAddress, businessContact, mastheadLabel, preparedForLabel, title,
        clientName, clientCompany, clientEmail, clientAddress, metaLabel, metaValue, sectionNumber,
        sectionTitle, sectionText, deliverableNumber, deliverableTitle, deliverableDetail, footer;
};

Styles makeStyles(const DocumentFonts& f, const TemplateLook& look, const layout::Color& accent) {
    using F = FontFace;
    return Styles{
        .businessName = pdfTextStyle(f, 15, F::Bold, pdfColor(0x102127), -0.4),
        .businessAddress = pdfTextStyle(f, 7.8, F::Regular, pdfColor(0x657184), 0, 1.55),
        .businessContact = pdfTextStyle(f, 7.8, F::Regular, pdfColor(0x657184)),
        .mastheadLabel = pdfTextStyle(f, 8.5, F::ExtraBold, look.mastheadLabelColour.value_or(accent), 1.5),
        .preparedForLabel = pdfTextStyle(f, 7, F::ExtraBold, accent, 1.1),
        .title = pdfTextStyle(f, look.titleSize, F::Bold, pdfColor(0x11232A), -1.2, 1.08),
        .clientName = pdfTextStyle(f, 11, F::Bold, pdfColor(0x152931)),
        .clientCompany = pdfTextStyle(f, 8.5, F::Regular, pdfColor(0x657184)),
        .clientEmail = pdfTextStyle(f, 7.8, F::Regular, pdfColor(0x6C7889)),
        .clientAddress = pdfTextStyle(f, 7.8, F::Regular, pdfColor(0x6C7889), 0, 1.5),
        .metaLabel = pdfTextStyle(f, 6, F::ExtraBold, pdfColor(0x8A96A7), 0.5),
        .metaValue = pdfTextStyle(f, 8, F::Bold, pdfColor(0x29364A)),
        .sectionNumber = pdfTextStyle(f, 7, F::ExtraBold, look.badgeNumberColour.value_or(accent)),
        .sectionTitle = pdfTextStyle(f, 12.5, F::Bold, pdfColor(0x162D35), -0.3),
        .sectionText = pdfTextStyle(f, 8.5, F::Regular, pdfColor(0x5F6D80), 0, 1.72),
        .deliverableNumber = pdfTextStyle(f, 7, F::ExtraBold, accent),
        .deliverableTitle = pdfTextStyle(f, 8.5, F::Bold, pdfColor(0x233B44)),
        .deliverableDetail = pdfTextStyle(f, 7.8, F::Regular, pdfColor(0x687587), 0, 1.6),
        .footer = pdfTextStyle(f, 6.8, F::Regular, pdfColor(0x9AA5B3)),
    };
}

// Everything one build reads, derived once at its start.
struct Build {
    const Proposal& proposal;
    DocumentTexts texts;
    DocumentFonts fonts;
    const TemplateLook& look;
    layout::Color accent;
    Styles styles;
    PageDirection page;
    int sectionCounter = 0;

    // The user's text in a paragraph of its own, in the language its script tells where that is
    // not the document's: the paragraph's, or where its fields differ, each field's.
    Block userText(const QString& text, const TextStyle& style) const { return userText({{text, style}}); }
    Block userText(std::vector<layout::TextRun> runs) const {
        QString text;
        for (const layout::TextRun& run : runs)
            text += run.text;
        const QString language = textLanguage(text, texts.language());
        if (language.isEmpty()) {
            for (layout::TextRun& run : runs)
                run.style.language = textLanguage(run.text, texts.language());
        }
        Block block = ventrale::userText(std::move(runs), fonts.readerDirection, page);
        block.tag.language = language;
        return block;
    }

    QString fixedText(const char* source) const { return texts.fixedText(source); }

    // One of the document's capitalised labels, in its language, at the page's start edge of the
    // column it stands in; one that stands in a row beside others is as wide as its text.
    Block label(const char* source, const TextStyle& style, bool inRow = false) const {
        const QString text = fixedText(source);
        return Block{ParagraphBlock{.runs = {{text, capitalsStyle(style, text)}},
                                    .align = inRow ? TextAlign::Left : page.align(TextAlign::Left),
                                    .direction = fonts.readerDirection}};
    }
};

// The language the document's Han is read in: the document's own when it is Japanese, Korean or
// Chinese; else Japanese when kana stands anywhere in its text, else Korean when hangul does, else
// the interface's language (whose Chinese is Simplified Chinese).
hb_language_t readerLanguage(const Proposal& p, const QString& interfaceLanguage) {
    const QString& documentLanguage = p.documentLanguage;
    if (documentLanguage == u"zh")
        return hb_language_from_string("zh-Hans", -1);
    if (documentLanguage == u"zh-Hant" || documentLanguage == u"ja" || documentLanguage == u"ko")
        return hb_language_from_string(documentLanguage.toLatin1().constData(), -1);
    bool hangul = false;
    const auto scan = [&hangul](const QString& text) {
        for (QChar c : text) {
            // Hangul starts at U+1100, kana later still: most text needs no look at its script.
            if (c.unicode() < 0x1100)
                continue;
            const QChar::Script script = c.script();
            if (script == QChar::Script_Hiragana || script == QChar::Script_Katakana)
                return true;
            hangul = hangul || script == QChar::Script_Hangul;
        }
        return false;
    };
    bool kana = false;
    for (const QString* field :
         {&p.proposalNumber, &p.reference, &p.proposalTitle, &p.businessName, &p.businessEmail,
          &p.businessPhone, &p.businessWebsite, &p.businessAddress, &p.clientName, &p.clientCompany,
          &p.clientEmail, &p.clientAddress, &p.executiveSummary, &p.objectives, &p.scope, &p.timeline,
          &p.terms, &p.notes})
        kana = kana || scan(*field);
    for (const Deliverable& deliverable : p.deliverables)
        kana = kana || scan(deliverable.title) || scan(deliverable.detail);
    for (const PricingLine& line : p.pricing)
        kana = kana || scan(line.description);
    if (kana)
        return hb_language_from_string("ja", -1);
    if (hangul)
        return hb_language_from_string("ko", -1);
    if (interfaceLanguage.isEmpty())
        return HB_LANGUAGE_INVALID;
    if (interfaceLanguage == u"zh")
        return hb_language_from_string("zh-Hans", -1);
    return hb_language_from_string(interfaceLanguage.toLatin1().constData(), -1);
}

layout::TextDirection readerDirection(const QString& documentLanguage) {
    return QLocale(documentLanguage).textDirection() == Qt::RightToLeft ? layout::TextDirection::RightToLeft
                                                                        : layout::TextDirection::LeftToRight;
}

// The ICC profile of sRGB among the assets as a zlib stream, compressed when the programs were
// built: the resource compiler stores it so, after four bytes of its uncompressed length.
// Compressed here, once, should a resource come uncompressed.
const QByteArray& deflatedSrgbProfile() {
    static const QByteArray profile = [] {
        const QString path = QStringLiteral(":/color/sRGB.icc");
        const QResource resource(path);
        constexpr qsizetype lengthBytes = 4;
        if (resource.isValid() && resource.compressionAlgorithm() == QResource::ZlibCompression &&
            resource.size() > lengthBytes)
            return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()) + lengthBytes,
                                           qsizetype(resource.size()) - lengthBytes);
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? qCompress(file.readAll(), 9).mid(lengthBytes) : QByteArray();
    }();
    return profile;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// The bytes of the logo when they decode to an image within the pixel limit. The engine keeps what
// it decoded, so drawing the logo later decodes nothing again.
std::optional<QByteArray> logoBytes(const QString& logo) {
    if (logo.isEmpty())
        return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(logo.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !layout::isDrawableImage(decoded.decoded))
        return std::nullopt;
    return std::move(decoded.decoded);
}

Block masthead(const Build& b) {
    const Proposal& p = b.proposal;
    const QString business = shown(p.businessName, b.fixedText("Your business"));
    Blocks identity{
        fromField(as("P", b.userText(business, b.styles.businessName)), QStringLiteral("businessName")),
        gap(0, 4)};
    if (const QString address = shown(p.businessAddress); !address.isEmpty())
        identity.push_back(fromField(as("P", b.userText(address, b.styles.businessAddress)),
                                     QStringLiteral("businessAddress")));
    QStringList contact;
    for (const QString* field : {&p.businessEmail, &p.businessPhone, &p.businessWebsite}) {
        if (const QString value = shown(*field); !value.isEmpty())
            contact.push_back(value);
    }
    if (!contact.isEmpty())
        identity.push_back(
            as("P", b.userText(fieldRuns(contact, contactSeparator, b.styles.businessContact))));

    Blocks sender;
    if (auto logo = logoBytes(p.logo)) {
        Block image{layout::ImageBlock{.data = std::move(*logo), .maxWidth = 80, .maxHeight = 58}};
        image.tag = {.role = "Figure",
                     .alternativeText = b.texts.fixedText("Logo of {name}", {{"name", business}})};
        sender.push_back(std::move(image));
        sender.push_back(gap(13, 0));
    }
    sender.push_back(Block::flex(Block{ColumnBlock{.children = std::move(identity)}}));

    return as("Sect",
              Block{BoxBlock{.padding = {.bottom = 28},
                             .border = {.bottom = b.look.mastheadRule},
                             .content = movedList<Block>(Block{RowBlock{
                                 .children = b.page.row(movedList<Block>(
                                     Block::flex(Block{RowBlock{.children = b.page.row(std::move(sender)),
                                                                .readsRightToLeft = b.page.mirrored}}),
                                     gap(30, 0), as("P", b.label("PROPOSAL", b.styles.mastheadLabel, true)))),
                                 .readsRightToLeft = b.page.mirrored}})}});
}

Block clientBlock(const Build& b) {
    const Proposal& p = b.proposal;
    // The name and the company are two fields, each an isolate of its own.
    std::vector<layout::TextRun> client{
        {shown(p.clientName, b.fixedText("Client name")), b.styles.clientName, true}};
    if (const QString company = shown(p.clientCompany); !company.isEmpty()) {
        client.push_back({contactSeparator, b.styles.clientCompany});
        client.push_back({company, b.styles.clientCompany, true});
    }

    Blocks lines{as("P", b.label("PREPARED FOR", b.styles.preparedForLabel)), gap(0, 8),
                 fromField(as("H1", b.userText(shown(p.proposalTitle, b.fixedText("Project proposal")),
                                               b.styles.title)),
                           QStringLiteral("proposalTitle")),
                 gap(0, 16), as("P", b.userText(std::move(client)))};
    if (const QString email = shown(p.clientEmail); !email.isEmpty()) {
        lines.push_back(gap(0, 3));
        lines.push_back(
            fromField(as("P", b.userText(email, b.styles.clientEmail)), QStringLiteral("clientEmail")));
    }
    if (const QString address = shown(p.clientAddress); !address.isEmpty()) {
        lines.push_back(gap(0, 3));
        lines.push_back(
            fromField(as("P", b.userText(address, b.styles.clientAddress)), QStringLiteral("clientAddress")));
    }
    return as("Sect",
              Block{BoxBlock{.padding = b.look.clientPadding,
                             .margin = b.look.clientMargin,
                             .fill = b.look.clientFill,
                             .radius = b.look.clientRadius,
                             .content = movedList<Block>(Block{ColumnBlock{.children = std::move(lines)}})}});
}

Block metaRow(const Build& b) {
    const Proposal& p = b.proposal;
    // Label, value and the JSON key of the value's field (none for the dates, which are short).
    struct Cell {
        const char* label;
        QString value, field;
    };
    const QString& language = b.texts.language();
    std::vector<Cell> cells{
        {"PROPOSAL", shown(p.proposalNumber, QStringLiteral("PROP-0001")), QStringLiteral("proposalNumber")},
        {"ISSUE DATE", formatDocumentDate(p.issueDate, language), {}},
        {"VALID UNTIL", formatDocumentDate(p.validUntil, language), {}},
    };
    if (const QString reference = shown(p.reference); !reference.isEmpty())
        cells.push_back({"REFERENCE", reference, QStringLiteral("reference")});

    Blocks row;
    for (const Cell& cell : cells) {
        // A date is the document's own text, set like its labels.
        Block value = cell.field.isEmpty()
                          ? Block{ParagraphBlock{.runs = {{cell.value, b.styles.metaValue}},
                                                 .align = b.page.align(TextAlign::Left),
                                                 .direction = b.fonts.readerDirection}}
                          : fromField(b.userText(cell.value, b.styles.metaValue), cell.field);
        row.push_back(Block::flex(
            Block{ColumnBlock{.children = movedList<Block>(as("P", b.label(cell.label, b.styles.metaLabel)),
                                                           gap(0, 4), as("P", std::move(value)))}}));
    }
    const double side = b.look.metaSidePadding;
    return Block{BoxBlock{.padding = {side, 13, side, 13},
                          .margin = {.bottom = 14},
                          .fill = b.look.metaFill,
                          .border = b.look.metaBorder,
                          .radius = b.look.metaRadius,
                          .content = movedList<Block>(Block{RowBlock{.children = b.page.row(std::move(row)),
                                                                     .readsRightToLeft = b.page.mirrored}})}};
}

// The numbered header, the content and the space after it.
void appendSection(Build& b, Blocks& flow, const QString& title, Blocks content) {
    const QString number = twoDigits(++b.sectionCounter);
    Block badge{BoxBlock{.fill = b.look.badgeFill,
                         .border = b.look.badgeBorder,
                         .radius = b.look.badgeRadius,
                         .width = 25,
                         .height = 25,
                         .centreContent = true,
                         .content = movedList<Block>(paragraph(number, b.styles.sectionNumber))}};
    Block header{BoxBlock{.padding = {.top = 20, .bottom = 9},
                          .border = {.top = pdfColor(0xEDF1F5)},
                          .content = movedList<Block>(Block{
                              RowBlock{.cross = CrossAlign::Centre,
                                       .children = b.page.row(movedList<Block>(
                                           std::move(badge), gap(14, 0),
                                           Block::flex(as("H2", paragraph(title, b.styles.sectionTitle,
                                                                          b.page.align(TextAlign::Left)))))),
                                       .readsRightToLeft = b.page.mirrored}})}};
    header.outlineTitle = number + u' ' + title;
    header.keepWithNext = true;
    // An undecorated column: it splits between its blocks as they would on their own.
    Blocks section;
    section.reserve(content.size() + 2);
    section.push_back(std::move(header));
    for (Block& block : content)
        section.push_back(std::move(block));
    section.push_back(gap(0, 18));
    flow.push_back(as("Sect", Block{ColumnBlock{.children = std::move(section)}}));
}

// Paragraphs, or a list whose items are the lines of the text.
Blocks sectionText(const Build& b, const QString& text, const char* role = "P") {
    return movedList<Block>(
        Block{BoxBlock{.padding = b.page.edges({.left = sectionIndent}),
                       .content = movedList<Block>(as(role, b.userText(text, b.styles.sectionText)))}});
}

Blocks deliverableCards(const Build& b) {
    Blocks cards;
    int number = 0;
    for (const Deliverable& deliverable : b.proposal.deliverables) {
        const QString title = shown(deliverable.title);
        const QString detail = shown(deliverable.detail);
        if (title.isEmpty() && detail.isEmpty())
            continue;
        Blocks text =
            movedList<Block>(as("P", b.userText(title.isEmpty() ? b.fixedText("Deliverable") : title,
                                                b.styles.deliverableTitle)));
        if (!detail.isEmpty()) {
            text.push_back(gap(0, 3));
            text.push_back(as("P", b.userText(detail, b.styles.deliverableDetail)));
        }
        cards.push_back(fromField(
            as("LI", Block{BoxBlock{
                         .padding = {12, 10, 12, 10},
                         .margin = b.page.edges({.left = sectionIndent, .bottom = 8}),
                         .fill = pdfColor(0xFBFCFE),
                         .border = layout::Borders::all(pdfColor(0xE5EFF2)),
                         .radius = 8,
                         .content = movedList<Block>(Block{RowBlock{
                             .children = b.page.row(movedList<Block>(
                                 as("Lbl", Block{BoxBlock{.width = 20,
                                                          .content = movedList<Block>(paragraph(
                                                              twoDigits(++number), b.styles.deliverableNumber,
                                                              b.page.align(TextAlign::Left)))}}),
                                 gap(6, 0),
                                 Block::flex(as("LBody", Block{ColumnBlock{.children = std::move(text)}})))),
                             .readsRightToLeft = b.page.mirrored}})}}),
            QStringLiteral("deliverables")));
    }
    if (cards.empty())
        return cards;
    // The cards are a list; as a column of them they still move to the next page one by one.
    Blocks list;
    list.push_back(as("L", Block{ColumnBlock{.children = std::move(cards)}}));
    return list;
}

void appendSections(Build& b, Blocks& flow) {
    const Proposal& p = b.proposal;
    const auto textSection = [&](const QString& title, const QString& field) {
        if (const QString text = shown(field); !text.isEmpty())
            appendSection(b, flow, title, sectionText(b, text));
    };
    // Objectives, scope and timeline are lists, an item to a line.
    const auto listSection = [&](const QString& title, const QString& field) {
        if (const QString text = shown(field); !text.isEmpty())
            appendSection(b, flow, title, sectionText(b, text, "L"));
    };
    textSection(b.fixedText("Executive summary"), p.executiveSummary);
    listSection(b.fixedText("Objectives"), p.objectives);
    listSection(b.fixedText("Scope"), p.scope);
    if (Blocks cards = deliverableCards(b); !cards.empty())
        appendSection(b, flow, b.fixedText("Deliverables"), std::move(cards));
    listSection(b.fixedText("Timeline"), p.timeline);
    if (hasPricing(p)) {
        const ProposalTotals totals = computeTotals(p.pricing, p.discountRate, p.taxRate);
        appendSection(b, flow, b.fixedText("Investment"),
                      buildInvestmentBlock(p, totals, b.accent, b.fonts, b.texts, b.page));
    }
    textSection(b.fixedText("Terms"), p.terms);
    textSection(b.fixedText("Notes"), p.notes);
}

layout::PageFlow pageFlow(Build& b) {
    layout::PageFlow flow;
    if (b.look.gapBeforeMasthead > 0)
        flow.content.push_back(gap(0, b.look.gapBeforeMasthead));
    flow.content.push_back(masthead(b));
    flow.content.push_back(clientBlock(b));
    flow.content.push_back(metaRow(b));
    appendSections(b, flow.content);

    const QString business = shown(b.proposal.businessName, b.fixedText("Your business"));
    const QString number = shown(b.proposal.proposalNumber, QStringLiteral("PROP-0001"));
    const TextStyle footerStyle = b.styles.footer;
    const layout::TextDirection readerDirection = b.fonts.readerDirection;
    const DocumentTexts texts = b.texts;
    const PageDirection direction = b.page;
    flow.footer = [business, number, footerStyle, readerDirection, texts, direction](int page,
                                                                                     int pageCount) {
        // The footer's line reads left to right whatever the number is written in.
        ParagraphBlock right{.runs = {{number, footerStyle, true}}, .fixedDirection = true};
        if (pageCount >= 2) {
            const QString pages =
                texts.fixedText("Page {page} of {count}",
                                {{"page", QString::number(page)}, {"count", QString::number(pageCount)}});
            right.runs.push_back({QStringLiteral("   \u00b7   ") + pages, footerStyle});
        }
        Block left{ParagraphBlock{.runs = {{business, footerStyle}},
                                  .align = direction.align(TextAlign::Left),
                                  .direction = readerDirection}};
        Block row{RowBlock{.cross = CrossAlign::Centre,
                           .children = direction.row(
                               movedList<Block>(Block::flex(std::move(left)), Block{std::move(right)})),
                           .readsRightToLeft = direction.mirrored}};
        return movedList<Block>(Block{ColumnBlock{
            .cross = CrossAlign::Stretch,
            .children = movedList<Block>(Block{BoxBlock{.padding = {.top = 9},
                                                        .border = {.top = pdfColor(0xEDF1F5)},
                                                        .content = movedList<Block>(std::move(row))}})}});
    };

    const double pageWidth = flow.geometry.width;
    const TemplateLook& look = b.look;
    const layout::Color accent = b.accent;
    const bool barAtRight = look.barAtRight != b.page.mirrored;
    flow.background = [pageWidth, &look, accent, barAtRight](int page, int) {
        std::vector<layout::PlacedBlock> layers;
        if (page == 1) {
            const double x = barAtRight ? pageWidth - look.barWidth : 0;
            layers.push_back(
                {QPointF(x, 0),
                 Block{BoxBlock{
                     .fill = accent, .width = look.barWidth, .height = look.barHeight, .content = {}}}});
        }
        return layers;
    };
    return flow;
}

} // namespace

QByteArray buildProposalPdf(const Proposal& proposal, const ProposalFonts& fonts,
                            const QDateTime& creationTime, const PdfBuildOptions& options) {
    const TemplateLook& look = templateLook(proposal.templateName);
    const layout::Color accent = resolveAccentColor(proposal.accentColor);
    const DocumentTexts texts(proposal.documentLanguage);
    const DocumentFonts documentFonts{.fonts = fonts,
                                      .readerLanguage = readerLanguage(proposal, options.interfaceLanguage),
                                      .readerDirection = readerDirection(texts.language())};
    Build build{.proposal = proposal,
                .texts = texts,
                .fonts = documentFonts,
                .look = look,
                .accent = accent,
                .styles = makeStyles(documentFonts, look, accent),
                .page = {.mirrored = documentFonts.readerDirection == layout::TextDirection::RightToLeft}};

    layout::Document document;
    // The proposal itself rides along, so that the document can be opened again for editing.
    const layout::Attachment source{.name = QStringLiteral("proposal.json"),
                                    .mediaType = "application/json",
                                    .relationship = "Source",
                                    .description = QStringLiteral("The proposal this document was made from"),
                                    .data = toJsonText(proposal)};
    document.info = {
        .title = shown(proposal.proposalTitle, texts.fixedText("Project proposal")),
        .author = proposal.businessName,
        .creator = QStringLiteral("korvani Ventrale"),
        .producer = QStringLiteral("korvani"),
        .creationDate = QStringLiteral("D:") +
                        creationTime.toUTC().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("Z"),
        .language = texts.language(),
        .deflatedRgbProfile = deflatedSrgbProfile(),
        .attachments = {source},
    };
    document.flow = pageFlow(build);
    try {
        return paint::writeDocument(document);
    } catch (const layout::UnplaceableBlockError& error) {
        throw LayoutError(error.what(), error.source());
    }
}

} // namespace ventrale
