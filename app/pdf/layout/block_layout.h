#pragma once

#include "app/pdf/layout/blocks.h"
#include "app/pdf/layout/frame.h"
#include "app/pdf/layout/frame_node.h"
#include "app/pdf/layout/paragraph_layout.h"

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
// The frame's items stand inside the marks of the block's structure element when it has a role.
Frame layoutBlock(const Block& block, const Constraint& constraint);
// The same as the node layout builds, its items not yet gathered into one list.
FrameNode blockNode(const Block& block, const Constraint& constraint);
// The block's tag as its element has it.
StructureTag elementTag(const Block& block);

// Blocks stacked top to bottom, aligned across as cross says.
FrameNode stackNode(const Blocks& blocks, CrossAlign cross, const Constraint& constraint);

// A box with a fill or a border never splits across pages.
bool isDecorated(const BoxBlock& box);

// Fixed columns take their width; flexible ones share what is left equally.
std::vector<double> tableColumnWidths(const TableBlock& table, double width);
// A row with its marks: TR, and TH (header) or TD around each cell.
FrameNode tableRowNode(const TableRow& row, const std::vector<double>& columnWidths, bool header,
                       bool readsRightToLeft);
// The header row inside THead, a body row inside TBody.
FrameNode tableHeaderNode(const TableBlock& table, const std::vector<double>& columnWidths);
FrameNode tableBodyNode(const TableBlock& table, const TableRow& row,
                        const std::vector<double>& columnWidths);

// The nodes of a paragraph's lines, which share the lines' items. When the paragraph is a list
// (the block at list, else null), each stands in the marks of its item: an LI with its LBody for
// each line of the text, the lines it wraps into included.
std::vector<FrameNode> lineNodes(const ParagraphLines& lines, const void* list);

} // namespace ventrale::layout
