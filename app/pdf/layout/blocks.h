#pragma once

#include "app/pdf/layout/color.h"
#include "app/pdf/layout/fallback_faces.h"
#include "app/pdf/layout/font_face.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

// The block tree a caller describes; the engine measures it, breaks it into pages and paints it.
// Every length is in PDF points. Example:
//
//     using namespace ventrale::layout;
//     TextStyle body{.face = fonts.regular, .size = 8.5, .color = Color(0x5F, 0x6D, 0x80),
//                    .lineHeight = 1.72};
//     Block header{BoxBlock{.padding = {.top = 20, .bottom = 9},
//                           .border = {.top = Color(0xED, 0xF1, 0xF5)},
//                           .content = {Block{RowBlock{.cross = CrossAlign::Centre,
//                                                      .children = {badge, Block::flex(title)}}}}}};
//     Block text{ParagraphBlock{.runs = {{QStringLiteral("Hello\nworld"), body}}}};
namespace ventrale::layout {

struct Block;
using Blocks = std::vector<Block>;

// What a block is to a reader that follows the document's structure rather than its look (a screen
// reader, text reflowed on a small screen): an element with a standard role of tagged PDF ("P",
// "H1", "Sect", "Figure", "Table", ...). A block without a role adds no element; what it draws
// belongs to the nearest block around it that has one. A figure's alternative text stands for it;
// the language is that of the element's text where it differs from the document's. A list ("L")
// made of a paragraph has an item (LI with its LBody) for each line of its text, however the line
// wraps. A table's rows and cells are elements of their own (a header row in THead, with TH cells
// that head their columns; the other rows in TBody, with TD cells).
//
// The text of a paragraph set with letter spacing is its element's actual text too, which readers
// that split widely spaced letters into words of one take instead.
struct StructureTag {
    QByteArray role{};
    QString alternativeText{};
    QString language{};
    QString actualText{}; // filled in by the engine
};
// The members that hold blocks, directly or through rows, have no default member initializer:
// clang needs the member's destructor where its initializer stands, and Block is not complete there.

struct Edges {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Edges all(double v) { return {v, v, v, v}; }
};

// Each side that has a colour gets a solid 1 pt border, drawn inside the box's outline. Four sides of
// one colour follow the corner radius; single sides are straight rules.
struct Borders {
    std::optional<Color> left{};
    std::optional<Color> top{};
    std::optional<Color> right{};
    std::optional<Color> bottom{};

    static Borders all(const Color& c) { return {c, c, c, c}; }
};

// How children sit across a row (vertically) or a column (horizontally).
enum class CrossAlign { Start, Centre, Stretch };

// Start is the edge a paragraph's lines start from: the left one when it reads left to right, the
// right one when it reads right to left.
enum class TextAlign { Left, Centre, Right, Start };

enum class TextDirection { LeftToRight, RightToLeft };

// One of the caller's TrueType faces, made once (FontFace::fromBytes) and handed to every build,
// and the faces that draw what it lacks, which the caller keeps for as long as it builds (as it
// keeps the face). Lines keep the ascent and descent of face, whatever fallback faces they hold.
// The reader's language, when it is Japanese, Korean or Chinese, gives Han the forms of that
// language wherever the text shows no kana or hangul of its own. The language of the text (a tag
// such as "ar") is told to readers where it differs from that of the element the text is part of.
struct TextStyle {
    FaceHandle face{};
    const FallbackFaces* fallback = nullptr;
    hb_language_t readerLanguage = HB_LANGUAGE_INVALID;
    double size = 10;
    Color color{};
    double letterSpacing = 0; // added after every glyph
    double lineHeight = 1.4;  // a multiple of the size; (lineHeight - 1) * size goes between lines
    QString language{};

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct TextRun {
    QString text{};
    TextStyle style{};
    // The run is a bidirectional isolate (Unicode's first-strong isolate): a text of its own, such as
    // a field set beside others, whose order inside follows its own first letter and which moves as
    // one piece among the text around it. Runs of one style next to each other are drawn as one.
    bool isolated = false;

    friend bool operator==(const TextRun&, const TextRun&) = default;
};

// Text that wraps at the width offered at Unicode line-break opportunities and keeps every line
// break of its text. A left-aligned paragraph is as wide as its longest line, or as the width
// offered once a line wraps; centred and right-aligned ones take the full width offered. A line
// that wraps at a soft hyphen (U+00AD) ends with a hyphen.
//
// With shrinkToFit the text never wraps: when a line is wider than the width offered, every run is
// set at the largest smaller size that fits, on the baseline and in the line box of its own size.
//
// Every line of a paragraph reads in one direction (the base direction of the Unicode bidirectional
// algorithm): that of the first character of its text that has a direction of its own (a letter),
// or direction when it has none; with fixedDirection, always direction. A paragraph aligned to its
// start that reads right to left takes the full width offered, as a right-aligned one does.
struct ParagraphBlock {
    std::vector<TextRun> runs{};
    TextAlign align = TextAlign::Left;
    bool shrinkToFit = false;
    TextDirection direction = TextDirection::LeftToRight;
    bool fixedDirection = false;

    friend bool operator==(const ParagraphBlock&, const ParagraphBlock&) = default;
};

// Padding inside the border, margin outside it. Fill, borders and radius make the box decorated:
// a decorated box never splits across pages. Without a fixed width the box is as wide as its content
// (or the full width offered when its content holds a flexible child or the box is stretched).
// The content is stacked top to bottom, cross start.
struct BoxBlock {
    Edges padding{};
    Edges margin{};
    std::optional<Color> fill{};
    Borders border{};
    double radius = 0;
    std::optional<double> width{};  // border box width
    std::optional<double> height{}; // border box height
    bool centreContent = false;     // centre the content both ways inside a fixed size
    Blocks content;
};

// Children left to right. A row never splits across pages. One that reads right to left gives its
// children to readers from the right (its children still stand left to right as given).
struct RowBlock {
    CrossAlign cross = CrossAlign::Start;
    Blocks children;
    bool readsRightToLeft = false;
};

// Children top to bottom. In the page flow an undecorated column splits between its children.
struct ColumnBlock {
    CrossAlign cross = CrossAlign::Start;
    Blocks children;
};

struct GapBlock {
    double width = 0;
    double height = 0;
};

// Encoded image bytes (PNG or JPEG), drawn at the largest size within maxWidth x maxHeight with its
// aspect kept, anchored top-left, a JPEG turned as its Exif orientation says. Bytes that do not
// decode (or exceed the pixel limit) make the block vanish.
struct ImageBlock {
    QByteArray data{};
    double maxWidth = 0;
    double maxHeight = 0;
};

// A column without a width is flexible: flexible columns share the width left equally.
struct TableColumn {
    std::optional<double> width{};
};

// One box per column; each cell is laid out at its column's width and is as tall as its own
// content (cells sit at the top of their row).
struct TableRow {
    std::vector<BoxBlock> cells;
};

// Takes the full width offered. Splits between rows; the header row is repeated at the top of each
// continuation page.
struct TableBlock {
    std::vector<TableColumn> columns{};
    std::optional<TableRow> header;
    std::vector<TableRow> rows;
    bool readsRightToLeft = false; // the cells go to readers from the right, as in a row
};

using BlockKind =
    std::variant<BoxBlock, RowBlock, ColumnBlock, GapBlock, ParagraphBlock, ImageBlock, TableBlock>;

struct Block {
    BlockKind kind{};
    // Inside a row: take a share of the width the siblings leave, and that whole share. Columns are
    // as tall as their content, so there is no height to share and the flag changes nothing there.
    bool flexible = false;
    // When not empty, the document outline gets an entry with this title pointing at the block.
    QString outlineTitle{};
    // In the page flow: the block ends no page; it moves on with the first piece of what follows
    // (a line, a block, a table's first row).
    bool keepWithNext = false;
    // Which part of the caller's input the block comes from; an UnplaceableBlockError names the
    // source of the block it could not place (see there).
    QString source{};
    StructureTag tag{};

    static Block flex(Block b) {
        b.flexible = true;
        return b;
    }
};

} // namespace ventrale::layout
