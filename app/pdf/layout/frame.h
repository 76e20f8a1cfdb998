#pragma once

#include "app/pdf/layout/blocks.h"
#include "app/pdf/layout/color.h"
#include "app/pdf/layout/font_face.h"
#include "app/pdf/layout/image.h"
#include "app/pdf/layout/shared_list.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>
#include <variant>
#include <vector>

// What layout produces: frames of positioned items, in points, origin top-left, y down. Painting
// reads only these.
namespace ventrale::layout {

struct FillItem {
    QRectF rect;
    double radius = 0;
    Color color;
};

// A stroke centred on the outline of rect.
struct StrokeItem {
    QRectF rect;
    double radius = 0;
    Color color;
    double width = 1;
};

struct TextGlyph {
    uint16_t id = 0;
    float rise = 0;     // above the baseline, for a mark placed on its base
    double x = 0;       // pen position relative to the item's origin
    int textStart = 0;  // the characters of TextItem::text the glyph stands for
    int textLength = 0; // zero for the second and later glyphs of a cluster
};

// Glyphs of one face, size and colour on one baseline, left to right as they are drawn (so the
// glyphs of right-to-left text stand in the reverse order of the characters of text). Copies of
// the item share its glyphs.
struct TextItem {
    FaceHandle face;
    double size = 0;
    Color color;
    double letterSpacing = 0;
    QString language; // of the text, where it is not its element's
    QPointF origin;   // start of the baseline
    QString text;
    SharedList<TextGlyph> glyphs;
    bool rightToLeft = false;
};

struct ImageItem {
    QRectF rect;
    std::shared_ptr<const DecodedImage> image;
};

// The text items between a TextSpanStart and the next TextSpanEnd stand together for the span's text,
// which copying gives instead of theirs: a line of right-to-left text, whose glyphs stand in visual
// order.
struct TextSpanStart {
    QString text;
};
struct TextSpanEnd {};

// The items up to the matching MarkEnd belong to a structure element: that of the block (or table
// row, cell, list item) at key, which is the same element wherever it continues, on this page or
// the next. The key is only compared, never followed. Elements nest as their marks do.
struct ElementKey {
    const void* block = nullptr;
    int part = 0; // which of the elements the block makes
};
struct ElementStart {
    ElementKey key;
    StructureTag tag;
};

// The items up to the matching MarkEnd are no part of the content but of the page: its footer, its
// background, the repeat of a table's header. Marks of elements inside one count for nothing.
// Fills and strokes (decoration) are artifacts wherever they stand.
enum class ArtifactKind { Background, Header, Footer };
struct ArtifactStart {
    ArtifactKind kind;
};
struct MarkEnd {};

using FrameItem = std::variant<FillItem, StrokeItem, TextItem, ImageItem, TextSpanStart, TextSpanEnd,
                               ElementStart, ArtifactStart, MarkEnd>;

// Moves the item by the offset (marks stay as they are).
void moveBy(FrameItem& item, QPointF by);

struct Frame {
    double width = 0;
    double height = 0;
    std::vector<FrameItem> items;

    // Moves the child's items into this frame, offset by at.
    void place(Frame&& child, QPointF at);
};

} // namespace ventrale::layout
