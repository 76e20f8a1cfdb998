#include "app/pdf/layout/page_flow.h"

#include "app/pdf/layout/block_layout.h"
#include "app/pdf/layout/block_source.h"
#include "app/pdf/layout/paragraph_layout.h"

#include <algorithm>
#include <memory>

namespace ventrale::layout {

namespace {

constexpr double epsilon = 1e-6;

// The structure elements a slice lies in: the outermost, then those inside it. Slices of one
// stretch share their chain.
struct ElementChain {
    ElementStart element;
    std::shared_ptr<const ElementChain> inner;
};

// A piece of the flow that is placed whole; the flow may break between two slices.
struct Slice {
    FrameNode frame;
    double x = 0;
    double spacingAfter = 0;
    bool isSpace = false;
    bool keepWithNext = false;
    std::shared_ptr<const FrameNode> repeatedHeader; // set on the body rows of a table with a header
    std::vector<QString> outline;
    QString source;               // of the nearest block it lies in that has one
    const Block* whole = nullptr; // the block, when the slice is one block laid out whole
    std::shared_ptr<const ElementChain> elements{};
};

void collect(const Block& block, double width, double x, std::vector<Slice>& out);

void collectAll(const Blocks& blocks, double width, double x, std::vector<Slice>& out) {
    for (const Block& block : blocks)
        collect(block, width, x, out);
}

void space(double height, std::vector<Slice>& out) {
    if (height > 0)
        out.push_back({FrameNode{0, height, {}}, 0, 0, true, false, nullptr, {}, {}, nullptr});
}

void collectKind(const Block& block, double width, double x, std::vector<Slice>& out) {
    if (const auto* gap = std::get_if<GapBlock>(&block.kind)) {
        space(gap->height, out);
        return;
    }
    if (const auto* column = std::get_if<ColumnBlock>(&block.kind);
        column && column->cross == CrossAlign::Start) {
        collectAll(column->children, width, x, out);
        return;
    }
    if (const auto* box = std::get_if<BoxBlock>(&block.kind);
        box && !isDecorated(*box) && !box->height && !box->centreContent) {
        const Edges& m = box->margin;
        const Edges& p = box->padding;
        const double inner = std::max(0.0, box->width.value_or(width - m.left - m.right) - p.left - p.right);
        space(m.top + p.top, out);
        collectAll(box->content, inner, x + m.left + p.left, out);
        space(p.bottom + m.bottom, out);
        return;
    }
    if (const auto* paragraph = std::get_if<ParagraphBlock>(&block.kind)) {
        const size_t first = out.size();
        const ParagraphLines lines = layoutParagraph(*paragraph, width);
        std::vector<FrameNode> frames = lineNodes(lines, block.tag.role == "L" ? paragraph : nullptr);
        for (size_t i = 0; i < frames.size(); ++i)
            out.push_back(
                {std::move(frames[i]), x, lines[i].spacingAfter, false, false, nullptr, {}, {}, nullptr});
        // The space between lines does not follow the last one.
        if (out.size() > first)
            out.back().spacingAfter = 0;
        return;
    }
    if (const auto* table = std::get_if<TableBlock>(&block.kind)) {
        const std::vector<double> widths = tableColumnWidths(*table, width);
        std::shared_ptr<const FrameNode> header;
        if (table->header) {
            FrameNode first = tableHeaderNode(*table, widths);
            // Its repeat on a later page is no part of the table's content but of that page.
            FrameNode repeat = tableRowNode(*table->header, widths, true, table->readsRightToLeft);
            repeat.markAsArtifact(ArtifactKind::Header);
            header = std::make_shared<const FrameNode>(std::move(repeat));
            out.push_back({std::move(first), x, 0, false, true, nullptr, {}, {}, nullptr});
        }
        for (const TableRow& row : table->rows)
            out.push_back({tableBodyNode(*table, row, widths), x, 0, false, false, header, {}, {}, nullptr});
        return;
    }
    out.push_back({blockNode(block, {width}), x, 0, false, false, nullptr, {}, {}, &block});
}

void collect(const Block& block, double width, double x, std::vector<Slice>& out) {
    const size_t first = out.size();
    collectKind(block, width, x, out);
    if (!block.source.isEmpty()) {
        for (size_t i = first; i < out.size(); ++i) {
            if (out[i].source.isEmpty())
                out[i].source = block.source;
        }
    }
    if (!block.tag.role.isEmpty()) {
        // A block laid out whole carries its own marks.
        const ElementStart element{{&block}, elementTag(block)};
        std::shared_ptr<const ElementChain> inner, chain;
        for (size_t i = first; i < out.size(); ++i) {
            if (out[i].whole == &block)
                continue;
            if (!chain || out[i].elements != inner) {
                inner = out[i].elements;
                chain = std::make_shared<const ElementChain>(ElementChain{element, inner});
            }
            out[i].elements = chain;
        }
    }
    if (block.keepWithNext && out.size() > first)
        out.back().keepWithNext = true;
    if (!block.outlineTitle.isEmpty() && out.size() > first) {
        // Entries point at the first slice that is not blank space.
        size_t target = first;
        while (target + 1 < out.size() && out[target].isSpace)
            ++target;
        auto& titles = out[target].outline;
        titles.insert(titles.begin(), block.outlineTitle);
    }
}

struct Paginated {
    std::vector<Frame> pages;
    std::vector<OutlineMark> outline;
};

// Where the pages break depends on the slices' heights alone: without placing, a paginator only
// counts the pages, and leaves the slices as they are.
class Paginator {
public:
    Paginator(const PageGeometry& geometry, double footerHeight, bool placing)
        : m_placing(placing)
        , m_left(geometry.margins.left)
        , m_top(geometry.margins.top)
        , m_bottom(geometry.height - geometry.margins.bottom - footerHeight)
        , m_width(geometry.width)
        , m_height(geometry.height) {
        newPage();
    }

    Paginated run(std::vector<Slice>& slices) {
        // Space after the last block only ends the flow: it starts no page of its own.
        size_t end = slices.size();
        while (end > 0 && slices[end - 1].isSpace)
            --end;
        for (size_t i = 0; i < end; ++i) {
            Slice& slice = slices[i];
            const double h = slice.frame.height;
            const bool fits = m_y + keptHeight(slices, i) <= m_bottom + epsilon;
            if (!fits && slice.isSpace) {
                if (m_hasContent)
                    newPage();
                continue;
            }
            if (!fits && m_hasContent) {
                newPage();
                if (slice.repeatedHeader)
                    place(*slice.repeatedHeader, slice.x, 0, {}, {});
            }
            if (m_y + h > m_bottom + epsilon) {
                const double headerHeight =
                    m_hasContent && slice.repeatedHeader ? slice.repeatedHeader->height : 0;
                throw UnplaceableBlockError(h + headerHeight, m_bottom - m_top, sourceOf(slice));
            }
            place(std::move(slice.frame), slice.x, slice.spacingAfter, slice.outline, slice.elements);
        }
        return std::move(m_result);
    }

private:
    static QString sourceOf(const Slice& slice) {
        return slice.whole ? tallestPartSource(*slice.whole, slice.frame.width, slice.source) : slice.source;
    }

    // The slice's height, plus that of the slices it keeps with it, up to and including the first
    // that keeps nothing with it.
    static double keptHeight(const std::vector<Slice>& slices, size_t i) {
        double height = slices[i].frame.height;
        for (; slices[i].keepWithNext && i + 1 < slices.size(); ++i)
            height += slices[i].spacingAfter + slices[i + 1].frame.height;
        return height;
    }

    void newPage() {
        m_result.pages.push_back(Frame{m_width, m_height, {}});
        m_y = m_top;
        m_hasContent = false;
    }

    // Takes the node's items, moved out of it or copied from a header that repeats.
    template <typename Node>
    void place(Node&& frame, double x, double spacingAfter, const std::vector<QString>& outline,
               const std::shared_ptr<const ElementChain>& elements) {
        const double h = frame.height;
        if (m_placing) {
            for (const QString& title : outline)
                m_result.outline.push_back({title, int(m_result.pages.size()) - 1, m_y});
            Frame& page = m_result.pages.back();
            int depth = 0;
            if (frame.itemCount > 0) {
                for (const ElementChain* chain = elements.get(); chain; chain = chain->inner.get(), ++depth)
                    page.items.emplace_back(chain->element);
            }
            std::forward<Node>(frame).appendTo(page.items, {m_left + x, m_y});
            for (; depth > 0; --depth)
                page.items.emplace_back(MarkEnd{});
        }
        m_y += h + spacingAfter;
        m_hasContent = true;
    }

    bool m_placing;
    double m_left;
    double m_top;
    double m_bottom;
    double m_width;
    double m_height;
    double m_y = 0;
    bool m_hasContent = false;
    Paginated m_result;
};

double contentWidth(const PageGeometry& g) {
    return std::max(0.0, g.width - g.margins.left - g.margins.right);
}

FrameNode footerNode(const PageFlow& flow, int page, int count) {
    if (!flow.footer)
        return {};
    return stackNode(flow.footer(page, count), CrossAlign::Stretch, {contentWidth(flow.geometry), true});
}

} // namespace

LaidOutPages layoutPages(const PageFlow& flow) {
    const PageGeometry& g = flow.geometry;
    const double width = contentWidth(g);

    std::vector<Slice> slices;
    collectAll(flow.content, width, 0, slices);
    double reserved = footerNode(flow, 1, 1).height;
    double paginatedWith = reserved;
    std::vector<FrameNode> footers;
    // A footer that grows with the page count (a page number appears) may need more room than the
    // one-page footer measured first; break the flow into pages again with that room.
    for (int attempt = 0; attempt < 4; ++attempt) {
        paginatedWith = reserved;
        const int count = int(Paginator(g, reserved, false).run(slices).pages.size());
        footers.clear();
        double tallest = 0;
        for (int page = 1; page <= count; ++page) {
            footers.push_back(footerNode(flow, page, count));
            tallest = std::max(tallest, footers.back().height);
        }
        if (tallest <= reserved + epsilon)
            break;
        reserved = tallest;
    }
    Paginated paginated = Paginator(g, paginatedWith, true).run(slices);

    LaidOutPages result{g.width, g.height, {}, std::move(paginated.outline)};
    const int count = int(paginated.pages.size());
    for (int i = 0; i < count; ++i) {
        Frame page{g.width, g.height, {}};
        if (flow.background) {
            for (const PlacedBlock& placed : flow.background(i + 1, count)) {
                FrameNode background =
                    blockNode(placed.block, {std::max(0.0, g.width - placed.position.x())});
                background.markAsArtifact(ArtifactKind::Background);
                std::move(background).appendTo(page.items, placed.position);
            }
        }
        page.place(std::move(paginated.pages[size_t(i)]), {0, 0});
        if (size_t(i) < footers.size()) {
            FrameNode& footer = footers[size_t(i)];
            const double y = g.height - g.margins.bottom - footer.height;
            footer.markAsArtifact(ArtifactKind::Footer);
            std::move(footer).appendTo(page.items, {g.margins.left, y});
        }
        result.pages.push_back(std::move(page));
    }
    return result;
}

} // namespace ventrale::layout
