#pragma once

#include "app/pdf/layout/blocks.h"
#include "app/pdf/layout/frame.h"

#include <optional>
#include <vector>

namespace ventrale::layout {

// What a parent offers a child: the widest it may be, whether it must take that whole width
// (a stretched or flexible child), and a height it must take (a child stretched across a row).
struct Constraint {
    double maxWidth = 0;
    bool fullWidth = false;
    std::optional<double> height{};
};

// Measures and positions a block. The frame's size is the block's outer size, margins included.
Frame layoutBlock(const Block& block, const Constraint& constraint);

// Blocks stacked top to bottom, aligned across as cross says.
Frame layoutStack(const Blocks& blocks, CrossAlign cross, const Constraint& constraint);

// A box with a fill or a border never splits across pages.
bool isDecorated(const BoxBlock& box);

// Fixed columns take their width; flexible ones share what is left equally.
std::vector<double> tableColumnWidths(const TableBlock& table, double width);
Frame layoutTableRow(const TableRow& row, const std::vector<double>& columnWidths);

} // namespace ventrale::layout
