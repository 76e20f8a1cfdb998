#include "app/pdf/layout/block_layout.h"

#include "app/pdf/layout/paragraph_layout.h"

#include <algorithm>

namespace ventrale::layout {

namespace {

// The block without its own marks (those of the blocks inside it are there).
FrameNode blockKindNode(const Block& block, const Constraint& constraint);

void paintDecoration(FrameNode& frame, const BoxBlock& box, const QRectF& outline) {
    if (box.fill)
        frame.add(FillItem{outline, box.radius, *box.fill});
    const Borders& b = box.border;
    if (b.left && b.top && b.right && b.bottom && *b.left == *b.top && *b.top == *b.right &&
        *b.right == *b.bottom) {
        frame.add(
            StrokeItem{outline.adjusted(0.5, 0.5, -0.5, -0.5), std::max(0.0, box.radius - 0.5), *b.top, 1.0});
        return;
    }
    const double x = outline.x();
    const double y = outline.y();
    const double w = outline.width();
    const double h = outline.height();
    if (b.top)
        frame.add(FillItem{QRectF(x, y, w, 1), 0, *b.top});
    if (b.bottom)
        frame.add(FillItem{QRectF(x, y + h - 1, w, 1), 0, *b.bottom});
    if (b.left)
        frame.add(FillItem{QRectF(x, y, 1, h), 0, *b.left});
    if (b.right)
        frame.add(FillItem{QRectF(x + w - 1, y, 1, h), 0, *b.right});
}

FrameNode layoutBox(const BoxBlock& box, const Constraint& constraint) {
    const Edges& m = box.margin;
    const Edges& p = box.padding;
    const double available = std::max(0.0, constraint.maxWidth - m.left - m.right);
    const double innerMax = std::max(0.0, box.width.value_or(available) - p.left - p.right);
    FrameNode content = stackNode(box.content, CrossAlign::Start, {innerMax});

    const double width = box.width              ? *box.width
                         : constraint.fullWidth ? available
                                                : content.width + p.left + p.right;
    const double height = box.height          ? *box.height
                          : constraint.height ? std::max(0.0, *constraint.height - m.top - m.bottom)
                                              : content.height + p.top + p.bottom;

    FrameNode frame{width + m.left + m.right, height + m.top + m.bottom, {}};
    paintDecoration(frame, box, QRectF(m.left, m.top, width, height));
    QPointF at(m.left + p.left, m.top + p.top);
    if (box.centreContent) {
        at += QPointF((width - p.left - p.right - content.width) / 2,
                      (height - p.top - p.bottom - content.height) / 2);
    }
    frame.place(std::move(content), at);
    return frame;
}

FrameNode layoutRow(const RowBlock& row, const Constraint& constraint) {
    std::vector<FrameNode> frames(row.children.size());
    std::vector<Constraint> given(row.children.size());
    double used = 0;
    int flexible = 0;
    for (size_t i = 0; i < row.children.size(); ++i) {
        if (row.children[i].flexible) {
            ++flexible;
            continue;
        }
        given[i] = {std::max(0.0, constraint.maxWidth - used)};
        frames[i] = blockNode(row.children[i], given[i]);
        used += frames[i].width;
    }
    if (flexible > 0) {
        const double share = std::max(0.0, constraint.maxWidth - used) / flexible;
        for (size_t i = 0; i < row.children.size(); ++i) {
            if (!row.children[i].flexible)
                continue;
            given[i] = {share, true};
            frames[i] = blockNode(row.children[i], given[i]);
            frames[i].width = share;
            used += share;
        }
    }

    double height = 0;
    for (const FrameNode& f : frames)
        height = std::max(height, f.height);
    if (row.cross == CrossAlign::Stretch) {
        for (size_t i = 0; i < row.children.size(); ++i) {
            if (frames[i].height < height) {
                given[i].height = height;
                const double width = frames[i].width;
                frames[i] = blockNode(row.children[i], given[i]);
                frames[i].width = width;
            }
        }
    }

    FrameNode frame{flexible > 0 || constraint.fullWidth ? constraint.maxWidth : used, height, {}};
    // The children's items go in reading order, from the right when the row reads so; where they
    // stand on the page does not change.
    double x = row.readsRightToLeft ? used : 0;
    for (size_t k = 0; k < frames.size(); ++k) {
        FrameNode& f = frames[row.readsRightToLeft ? frames.size() - 1 - k : k];
        const double width = f.width;
        const double y = row.cross == CrossAlign::Centre ? (height - f.height) / 2 : 0;
        if (row.readsRightToLeft)
            x -= width;
        frame.place(std::move(f), {x, y});
        if (!row.readsRightToLeft)
            x += width;
    }
    return frame;
}

FrameNode layoutParagraphBlock(const ParagraphBlock& paragraph, const StructureTag& tag,
                               const Constraint& constraint) {
    const ParagraphLines lines = layoutParagraph(paragraph, constraint.maxWidth);
    // The lines of a list stand in the marks of its items; those of other text go in as they are.
    const void* list = tag.role == "L" ? &paragraph : nullptr;
    std::vector<FrameNode> items = list ? lineNodes(lines, list) : std::vector<FrameNode>{};
    FrameNode frame;
    double y = 0;
    bool wrapped = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        frame.width = std::max(frame.width, lines[i].frame.width);
        wrapped = wrapped || lines[i].wrapped;
        const double height = lines[i].frame.height;
        if (list)
            frame.place(std::move(items[i]), {0, y});
        else
            frame.placeLine(lines, i, {0, y});
        y += height;
        if (i + 1 < lines.size())
            y += lines[i].spacingAfter;
    }
    frame.height = y;
    // Text that needed more than the width offered takes all of it, as a box around it would.
    if (constraint.fullWidth || wrapped)
        frame.width = constraint.maxWidth;
    return frame;
}

FrameNode layoutImage(const ImageBlock& block, const Constraint& constraint) {
    auto image = decodeImage(block.data);
    if (!image || image->width() <= 0 || image->height() <= 0)
        return {};
    const double maxWidth = std::min(block.maxWidth, constraint.maxWidth);
    const double scale =
        std::max(0.0, std::min(maxWidth / image->width(), block.maxHeight / image->height()));
    const double width = image->width() * scale;
    const double height = image->height() * scale;
    FrameNode frame{width, height, {}};
    frame.add(ImageItem{QRectF(0, 0, width, height), std::move(image)});
    return frame;
}

FrameNode layoutTable(const TableBlock& table, const Constraint& constraint) {
    const std::vector<double> widths = tableColumnWidths(table, constraint.maxWidth);
    FrameNode frame{constraint.maxWidth, 0, {}};
    auto addRow = [&](FrameNode f) {
        const double height = f.height;
        frame.place(std::move(f), {0, frame.height});
        frame.height += height;
    };
    if (table.header)
        addRow(tableHeaderNode(table, widths));
    for (const TableRow& row : table.rows)
        addRow(tableBodyNode(table, row, widths));
    return frame;
}

FrameNode blockKindNode(const Block& block, const Constraint& constraint) {
    struct Visitor {
        const Block& block;
        const Constraint& constraint;
        FrameNode operator()(const BoxBlock& box) const { return layoutBox(box, constraint); }
        FrameNode operator()(const RowBlock& row) const { return layoutRow(row, constraint); }
        FrameNode operator()(const ColumnBlock& column) const {
            return stackNode(column.children, column.cross, constraint);
        }
        FrameNode operator()(const GapBlock& gap) const { return {gap.width, gap.height, {}}; }
        FrameNode operator()(const ParagraphBlock& paragraph) const {
            return layoutParagraphBlock(paragraph, block.tag, constraint);
        }
        FrameNode operator()(const ImageBlock& image) const { return layoutImage(image, constraint); }
        FrameNode operator()(const TableBlock& table) const { return layoutTable(table, constraint); }
    };
    return std::visit(Visitor{block, constraint}, block.kind);
}

} // namespace

bool isDecorated(const BoxBlock& box) {
    const Borders& b = box.border;
    return box.fill || b.left || b.top || b.right || b.bottom;
}

FrameNode stackNode(const Blocks& blocks, CrossAlign cross, const Constraint& constraint) {
    const Constraint given{constraint.maxWidth, cross == CrossAlign::Stretch};
    FrameNode frame;
    // The children of a centred stack wait for its width; the others go in as they come.
    std::vector<FrameNode> centred;
    for (const Block& child : blocks) {
        FrameNode f = blockNode(child, given);
        frame.width = std::max(frame.width, f.width);
        const double h = f.height;
        if (cross == CrossAlign::Centre)
            centred.push_back(std::move(f));
        else
            frame.place(std::move(f), {0, frame.height});
        frame.height += h;
    }
    if (constraint.fullWidth || cross == CrossAlign::Stretch)
        frame.width = constraint.maxWidth;
    double y = 0;
    for (FrameNode& f : centred) {
        const double h = f.height;
        const double x = (frame.width - f.width) / 2;
        frame.place(std::move(f), {x, y});
        y += h;
    }
    return frame;
}

std::vector<double> tableColumnWidths(const TableBlock& table, double width) {
    double fixed = 0;
    int flexible = 0;
    for (const TableColumn& column : table.columns) {
        if (column.width)
            fixed += *column.width;
        else
            ++flexible;
    }
    const double share = flexible > 0 ? std::max(0.0, width - fixed) / flexible : 0;
    std::vector<double> widths;
    for (const TableColumn& column : table.columns)
        widths.push_back(column.width.value_or(share));
    return widths;
}

FrameNode tableRowNode(const TableRow& row, const std::vector<double>& columnWidths, bool header,
                       bool readsRightToLeft) {
    static const StructureTag headerCell{.role = QByteArrayLiteral("TH")};
    static const StructureTag dataCell{.role = QByteArrayLiteral("TD")};
    static const StructureTag tableRow{.role = QByteArrayLiteral("TR")};
    FrameNode frame;
    const size_t count = std::min(row.cells.size(), columnWidths.size());
    double width = 0;
    for (double w : columnWidths)
        width += w;
    // The cells go in reading order, as in a row.
    double x = 0;
    for (size_t i = 0; i < count && readsRightToLeft; ++i)
        x += columnWidths[i];
    for (size_t k = 0; k < count; ++k) {
        const size_t i = readsRightToLeft ? count - 1 - k : k;
        FrameNode cell = layoutBox(row.cells[i], {columnWidths[i], true});
        cell.markAsElement({&row.cells[i]}, header ? headerCell : dataCell, true);
        frame.height = std::max(frame.height, cell.height);
        if (readsRightToLeft)
            x -= columnWidths[i];
        frame.place(std::move(cell), {x, 0});
        if (!readsRightToLeft)
            x += columnWidths[i];
    }
    frame.width = width;
    frame.markAsElement({&row}, tableRow, true);
    return frame;
}

FrameNode tableHeaderNode(const TableBlock& table, const std::vector<double>& columnWidths) {
    static const StructureTag head{.role = QByteArrayLiteral("THead")};
    FrameNode frame = tableRowNode(*table.header, columnWidths, true, table.readsRightToLeft);
    frame.markAsElement({&table, 1}, head);
    return frame;
}

FrameNode tableBodyNode(const TableBlock& table, const TableRow& row,
                        const std::vector<double>& columnWidths) {
    static const StructureTag body{.role = QByteArrayLiteral("TBody")};
    FrameNode frame = tableRowNode(row, columnWidths, false, table.readsRightToLeft);
    frame.markAsElement({&table, 2}, body);
    return frame;
}

std::vector<FrameNode> lineNodes(const ParagraphLines& lines, const void* list) {
    static const StructureTag itemTag{.role = QByteArrayLiteral("LI")};
    static const StructureTag bodyTag{.role = QByteArrayLiteral("LBody")};
    std::vector<FrameNode> nodes(lines.size());
    int item = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        FrameNode& node = nodes[i];
        node.width = lines[i].frame.width;
        node.height = lines[i].frame.height;
        node.parts.reserve(list ? 5 : 1); // the line, and the marks of its item and its body
        node.placeLine(lines, i, {});
        if (!list)
            continue;
        node.markAsElement({list, 2 * item + 2}, bodyTag);
        node.markAsElement({list, 2 * item + 1}, itemTag);
        if (!lines[i].wrapped)
            ++item;
    }
    return nodes;
}

StructureTag elementTag(const Block& block) {
    StructureTag tag = block.tag;
    const auto* paragraph = std::get_if<ParagraphBlock>(&block.kind);
    if (!paragraph || std::none_of(paragraph->runs.begin(), paragraph->runs.end(),
                                   [](const TextRun& run) { return run.style.letterSpacing > 0; }))
        return tag;
    for (const TextRun& run : paragraph->runs)
        tag.actualText += run.text;
    return tag;
}

FrameNode blockNode(const Block& block, const Constraint& constraint) {
    FrameNode frame = blockKindNode(block, constraint);
    if (!block.tag.role.isEmpty())
        frame.markAsElement({&block}, elementTag(block));
    return frame;
}

Frame layoutBlock(const Block& block, const Constraint& constraint) {
    return blockNode(block, constraint).flattened();
}

} // namespace ventrale::layout
