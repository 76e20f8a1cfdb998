#pragma once

#include "app/pdf/layout/color.h"
#include "app/pdf/layout/font_face.h"
#include "app/pdf/layout/image.h"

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
// glyphs of right-to-left text stand in the reverse order of the characters of text).
struct TextItem {
    FaceHandle face;
    double size = 0;
    Color color;
    double letterSpacing = 0;
    QPointF origin; // start of the baseline
    QString text;
    std::vector<TextGlyph> glyphs;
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

using FrameItem = std::variant<FillItem, StrokeItem, TextItem, ImageItem, TextSpanStart, TextSpanEnd>;

struct Frame {
    double width = 0;
    double height = 0;
    std::vector<FrameItem> items;

    // Moves the child's items into this frame, offset by at.
    void place(Frame&& child, QPointF at);
};

} // namespace ventrale::layout
