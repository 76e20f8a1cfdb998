#include "app/pdf/layout/block_source.h"

#include "app/pdf/layout/block_layout.h"

#include <algorithm>

namespace ventrale::layout {

namespace {

struct Tallest {
    double height = -1;
    QString source;
};

void consider(const Block& block, double width, const QString& source, Tallest& tallest) {
    const double height = blockNode(block, {width}).height;
    if (height > tallest.height)
        tallest = {height, source};
}

void visit(const Block& block, double width, const QString& enclosing, Tallest& tallest) {
    if (!block.source.isEmpty()) {
        consider(block, width, block.source, tallest);
        return;
    }
    const Blocks* children = nullptr;
    double inner = width;
    if (const auto* box = std::get_if<BoxBlock>(&block.kind)) {
        const Edges& m = box->margin;
        const Edges& p = box->padding;
        inner = std::max(0.0, box->width.value_or(width - m.left - m.right) - p.left - p.right);
        children = &box->content;
    } else if (const auto* row = std::get_if<RowBlock>(&block.kind)) {
        // The children share the row's width; each is measured at all of it.
        children = &row->children;
    } else if (const auto* column = std::get_if<ColumnBlock>(&block.kind)) {
        children = &column->children;
    }
    if (!children) {
        consider(block, width, enclosing, tallest);
        return;
    }
    for (const Block& child : *children)
        visit(child, inner, enclosing, tallest);
}

} // namespace

QString tallestPartSource(const Block& block, double width, const QString& enclosing) {
    Tallest tallest;
    visit(block, width, enclosing, tallest);
    return tallest.height < 0 ? enclosing : tallest.source;
}

} // namespace ventrale::layout
