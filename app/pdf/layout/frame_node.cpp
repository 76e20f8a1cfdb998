#include "app/pdf/layout/frame_node.h"

#include <type_traits>

namespace ventrale::layout {

namespace {

// The offsets of the nodes an item lies in, the outermost first.
using Offsets = std::vector<QPointF>;

void shift(FrameItem& item, const Offsets& offsets) {
    for (auto at = offsets.rbegin(); at != offsets.rend(); ++at)
        moveBy(item, *at);
}

// The offset of a placed part, taken for as long as its items are appended; a null offset moves
// nothing, as placing at it does not.
class PlacedAt {
public:
    PlacedAt(Offsets& offsets, QPointF at)
        : m_offsets(offsets)
        , m_moves(!at.isNull()) {
        if (m_moves)
            m_offsets.push_back(at);
    }
    ~PlacedAt() {
        if (m_moves)
            m_offsets.pop_back();
    }
    PlacedAt(const PlacedAt&) = delete;
    PlacedAt& operator=(const PlacedAt&) = delete;

private:
    Offsets& m_offsets;
    bool m_moves;
};

// Appends the node's items, moved out of it or copied as node is an rvalue or const.
template <typename Node> void append(Node&& node, std::vector<FrameItem>& out, Offsets& offsets) {
    constexpr bool copy = std::is_const_v<std::remove_reference_t<Node>>;
    for (auto& part : node.parts) {
        if (auto* item = std::get_if<FrameItem>(&part.part)) {
            if constexpr (copy)
                out.push_back(*item);
            else
                out.push_back(std::move(*item));
            shift(out.back(), offsets);
        } else if (auto* child = std::get_if<PlacedNode>(&part.part)) {
            const PlacedAt placed(offsets, child->at);
            if constexpr (copy)
                append(child->node, out, offsets);
            else
                append(std::move(child->node), out, offsets);
        } else {
            const PlacedLine& line = std::get<PlacedLine>(part.part);
            const PlacedAt placed(offsets, line.at);
            for (const FrameItem& lineItem : line.lines[line.line].frame.items) {
                out.push_back(lineItem);
                shift(out.back(), offsets);
            }
        }
    }
}

// Room for what most nodes hold (a part or two and their marks) from the first part on, so that
// neither adding nor marking moves the parts again.
void reserveUsual(std::vector<FramePart>& parts) {
    constexpr std::size_t usualParts = 4;
    if (parts.capacity() == 0)
        parts.reserve(usualParts);
}

} // namespace

void FrameNode::add(FrameItem item) {
    reserveUsual(parts);
    parts.push_back({std::move(item)});
    ++itemCount;
}

void FrameNode::place(FrameNode&& child, QPointF at) {
    if (child.itemCount == 0)
        return;
    itemCount += child.itemCount;
    if (parts.empty() && at.isNull()) {
        parts = std::move(child.parts);
        return;
    }
    reserveUsual(parts);
    parts.push_back({PlacedNode{at, std::move(child)}});
}

void FrameNode::placeLine(const ParagraphLines& lines, std::size_t line, QPointF at) {
    const std::size_t count = lines[line].frame.items.size();
    if (count == 0)
        return;
    itemCount += count;
    reserveUsual(parts);
    parts.push_back({PlacedLine{at, lines, line}});
}

void FrameNode::markAsElement(const ElementKey& key, const StructureTag& tag, bool always) {
    if (itemCount == 0 && !always)
        return;
    parts.reserve(parts.size() + 2);
    parts.insert(parts.begin(), {ElementStart{key, tag}});
    parts.push_back({MarkEnd{}});
    itemCount += 2;
}

void FrameNode::markAsArtifact(ArtifactKind kind) {
    if (itemCount == 0)
        return;
    parts.reserve(parts.size() + 2);
    parts.insert(parts.begin(), {ArtifactStart{kind}});
    parts.push_back({MarkEnd{}});
    itemCount += 2;
}

void FrameNode::appendTo(std::vector<FrameItem>& out, QPointF at) && {
    Offsets offsets;
    if (!at.isNull())
        offsets.push_back(at);
    append(std::move(*this), out, offsets);
}

void FrameNode::appendTo(std::vector<FrameItem>& out, QPointF at) const& {
    Offsets offsets;
    if (!at.isNull())
        offsets.push_back(at);
    append(*this, out, offsets);
}

Frame FrameNode::flattened() && {
    Frame frame{width, height, {}};
    frame.items.reserve(itemCount);
    std::move(*this).appendTo(frame.items, {});
    return frame;
}

} // namespace ventrale::layout
