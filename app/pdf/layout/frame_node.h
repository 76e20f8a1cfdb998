#pragma once

#include "app/pdf/layout/frame.h"
#include "app/pdf/layout/paragraph_layout.h"

#include <QPointF>

#include <cstddef>
#include <variant>
#include <vector>

namespace ventrale::layout {

struct FramePart;

// A frame as layout builds it: its own items and the frames placed in it, each kept whole with
// the offset it was placed at, until the page takes the items. Each item is then copied once,
// moved by the offsets above it from the innermost out, as placing it level by level would have
// moved it.
struct FrameNode {
    double width = 0;
    double height = 0;
    std::vector<FramePart> parts;
    std::size_t itemCount = 0; // the items it gives, marks included

    void add(FrameItem item);
    // Places the child's items at at (none when it has none).
    void place(FrameNode&& child, QPointF at);
    // Places the items of one of the lines at at; the node shares them with the lines.
    void placeLine(const ParagraphLines& lines, std::size_t line, QPointF at);
    // Puts the items inside the marks of the element (when the node gives any items or always is
    // set), or of an artifact (when it gives any).
    void markAsElement(const ElementKey& key, const StructureTag& tag, bool always = false);
    void markAsArtifact(ArtifactKind kind);

    // Appends the node's items to out, each moved by the node's offsets and then by at.
    void appendTo(std::vector<FrameItem>& out, QPointF at) &&;
    void appendTo(std::vector<FrameItem>& out, QPointF at) const&;
    Frame flattened() &&;
};

struct PlacedNode {
    QPointF at;
    FrameNode node;
};

struct PlacedLine {
    QPointF at;
    ParagraphLines lines;
    std::size_t line = 0;
};

struct FramePart {
    std::variant<FrameItem, PlacedNode, PlacedLine> part;
};

} // namespace ventrale::layout
