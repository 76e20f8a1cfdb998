#include "app/pdf/proposal/investment_block.h"

#include "app/base/text.h"
#include "app/model/formatting.h"
#include "app/pdf/proposal/moved_list.h"
#include "app/pdf/proposal/styles.h"
#include "app/pdf/proposal/template_look.h"

namespace ventrale {

namespace {

using layout::Block;
using layout::BoxBlock;
using layout::ParagraphBlock;
using layout::TableRow;
using layout::TextAlign;
using layout::TextStyle;

// Column 0 is empty and lines the table up with the section text.
constexpr double indentColumnWidth = 39;
constexpr double quantityColumnWidth = 46;
constexpr double rateColumnWidth = 82;
constexpr double amountColumnWidth = 90;
constexpr double totalsWidth = 230;
const QString minusSign = QStringLiteral("\u2212");

struct CellLook {
    std::optional<layout::Color> fill;
    layout::Color rule;
    layout::Edges padding;
    TextStyle text;
};

QString orFallback(const QString& text, const QString& fallback) {
    return text.isEmpty() ? fallback : text;
}

// Numbers never break: one that does not fit its cell is set smaller.
enum class Fit { Wrap, Shrink };

BoxBlock cell(ParagraphBlock text, const CellLook& look) {
    return BoxBlock{.padding = look.padding,
                    .fill = look.fill,
                    .border = {.bottom = look.rule},
                    .content = movedList<Block>(Block{std::move(text)})};
}

std::vector<layout::TextRun> oneRun(const QString& text, const TextStyle& style) {
    return movedList<layout::TextRun>(layout::TextRun{text, style});
}

BoxBlock cell(const QString& text, TextAlign align, const CellLook& look, Fit fit) {
    return cell(
        ParagraphBlock{.runs = oneRun(text, look.text), .align = align, .shrinkToFit = fit == Fit::Shrink},
        look);
}

// The description, as the user wrote it, starts at the edge its first letter reads from, or at the
// right one on a mirrored page.
BoxBlock descriptionCell(const QString& text, const CellLook& look, layout::TextDirection readerDirection,
                         const PageDirection& page) {
    return cell(ParagraphBlock{.runs = oneRun(text, look.text),
                               .align = page.align(TextAlign::Start),
                               .direction = readerDirection},
                look);
}

// The cells of a row in the order they stand on the page: from the right on a mirrored one.
std::vector<BoxBlock> inPageOrder(std::vector<BoxBlock> cells, const PageDirection& page) {
    if (page.mirrored)
        std::reverse(cells.begin(), cells.end());
    return cells;
}

// The indent cell, the description cell, then quantity, rate and amount.
TableRow tableRow(BoxBlock description, const std::array<QString, 3>& numbers, const CellLook& look, Fit fit,
                  const PageDirection& page) {
    return TableRow{
        .cells = inPageOrder(movedList<BoxBlock>(BoxBlock{}, std::move(description),
                                                 cell(numbers[0], TextAlign::Centre, look, fit),
                                                 cell(numbers[1], page.align(TextAlign::Right), look, fit),
                                                 cell(numbers[2], page.align(TextAlign::Right), look, fit)),
                             page)};
}

Block pricingTable(const Proposal& proposal, const TemplateLook& look, const layout::Color& accent,
                   const DocumentFonts& fonts, const DocumentTexts& texts, const PageDirection& page) {
    const layout::Edges padding{look.cellSidePadding, 9, look.cellSidePadding, 9};
    const CellLook header{
        .fill = look.tableHeaderAccentFill ? std::optional<layout::Color>(accent) : look.tableHeaderFill,
        .rule = pdfColor(0xDDE9EE),
        .padding = padding,
        .text = pdfTextStyle(fonts, 6, FontFace::ExtraBold, look.tableHeaderText, 0.5),
    };
    const CellLook body{.fill = std::nullopt,
                        .rule = pdfColor(0xEDF1F5),
                        .padding = padding,
                        .text = pdfTextStyle(fonts, 7.8, FontFace::Regular, pdfColor(0x2B394D))};

    // The header's labels wrap like the description, in capitals where their script has them.
    const auto label = [&](const char* source) {
        CellLook look = header;
        const QString text = texts.fixedText(source);
        look.text = capitalsStyle(look.text, text);
        return std::pair{text, look};
    };
    const auto headerCell = [&](const char* source, TextAlign align) {
        const auto [text, look] = label(source);
        return cell(ParagraphBlock{.runs = oneRun(text, look.text),
                                   .align = page.align(align),
                                   .direction = fonts.readerDirection},
                    look);
    };
    std::vector<layout::TableColumn> columns{
        {indentColumnWidth}, {}, {quantityColumnWidth}, {rateColumnWidth}, {amountColumnWidth}};
    if (page.mirrored)
        std::reverse(columns.begin(), columns.end());
    layout::TableBlock table{
        .columns = std::move(columns),
        .header = TableRow{.cells = inPageOrder(
                               movedList<BoxBlock>(BoxBlock{}, headerCell("DESCRIPTION", TextAlign::Left),
                                                   headerCell("QTY", TextAlign::Centre),
                                                   headerCell("RATE", TextAlign::Right),
                                                   headerCell("AMOUNT", TextAlign::Right)),
                               page)},
        .rows = {},
        .readsRightToLeft = page.mirrored};
    table.rows.reserve(proposal.pricing.size());
    for (const PricingLine& line : proposal.pricing) {
        table.rows.push_back(
            tableRow(descriptionCell(orFallback(trimmedText(line.description), texts.fixedText("Item")), body,
                                     fonts.readerDirection, page),
                     {quantityText(line.qty), formatMoney(proposal.currency, line.rate),
                      formatMoney(proposal.currency, line.qty * line.rate)},
                     body, Fit::Shrink, page));
    }
    Block block{std::move(table)};
    block.source = QStringLiteral("pricing");
    block.tag.role = "Table";
    return block;
}

// The label on the left, the value against the right edge. The value takes what the label leaves
// and is set smaller when that is not enough, so neither ever wraps.
Block totalsRow(const QString& label, const TextStyle& labelStyle, const QString& value,
                const TextStyle& valueStyle, BoxBlock box, const PageDirection& page) {
    Block labelText{ParagraphBlock{.runs = {{label, labelStyle}}}};
    Block valueText{ParagraphBlock{
        .runs = {{value, valueStyle}}, .align = page.align(TextAlign::Right), .shrinkToFit = true}};
    labelText.tag.role = "P";
    valueText.tag.role = "P";
    box.content = {Block{
        layout::RowBlock{.cross = layout::CrossAlign::Centre,
                         .children = page.row({std::move(labelText), Block::flex(std::move(valueText))}),
                         .readsRightToLeft = page.mirrored}}};
    return Block{std::move(box)};
}

Block totalsBlock(const Proposal& proposal, const ProposalTotals& totals, const TemplateLook& look,
                  const layout::Color& accent, const DocumentFonts& fonts, const DocumentTexts& texts,
                  const PageDirection& page) {
    const TextStyle label = pdfTextStyle(fonts, 7.8, FontFace::Regular, pdfColor(0x748195));
    const TextStyle value = pdfTextStyle(fonts, 7.8, FontFace::SemiBold, pdfColor(0x2C3A4E));
    const BoxBlock ordinary{.margin = {.bottom = 6}, .content = {}};
    const QString& currency = proposal.currency;

    layout::Blocks rows;
    rows.push_back(totalsRow(texts.fixedText("Subtotal"), label, formatMoney(currency, totals.subtotal),
                             value, ordinary, page));
    if (totals.discountRate > 0) {
        const QString amount = formatMoney(currency, totals.discountAmount);
        rows.push_back(
            totalsRow(texts.fixedText("Discount ({rate}%)", {{"rate", rateLabelText(totals.discountRate)}}),
                      label, totals.discountAmount > 0 ? minusSign + amount : amount, value, ordinary, page));
    }
    if (totals.taxRate > 0) {
        rows.push_back(totalsRow(texts.fixedText("Tax ({rate}%)", {{"rate", rateLabelText(totals.taxRate)}}),
                                 label, formatMoney(currency, totals.taxAmount), value, ordinary, page));
    }
    rows.push_back(
        totalsRow(texts.fixedText("Total investment"),
                  pdfTextStyle(fonts, 8.5, FontFace::ExtraBold, pdfColor(0x152931)),
                  formatMoney(currency, totals.total),
                  pdfTextStyle(fonts, 13, FontFace::ExtraBold, look.grandTotalColour.value_or(accent)),
                  BoxBlock{.padding = {.top = 9},
                           .margin = {.top = 3},
                           .border = {.top = pdfColor(0xDCE8ED)},
                           .content = {}},
                  page));

    // Against the right edge (the left one on a mirrored page): a flexible gap takes what the 230 pt
    // column leaves.
    return Block{layout::RowBlock{
        .children = page.row({Block::flex(Block{layout::GapBlock{}}),
                              Block{BoxBlock{.width = totalsWidth, .content = std::move(rows)}}}),
        .readsRightToLeft = page.mirrored}};
}

} // namespace

layout::Blocks buildInvestmentBlock(const Proposal& proposal, const ProposalTotals& totals,
                                    const layout::Color& accent, const DocumentFonts& fonts,
                                    const DocumentTexts& texts, const PageDirection& page) {
    const TemplateLook& look = templateLook(proposal.templateName);
    return movedList<Block>(pricingTable(proposal, look, accent, fonts, texts, page),
                            Block{layout::GapBlock{.height = 14}},
                            totalsBlock(proposal, totals, look, accent, fonts, texts, page));
}

} // namespace ventrale
