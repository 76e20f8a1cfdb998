#pragma once

#include "app/pdf/layout/blocks.h"

#include <QString>

namespace ventrale::layout {

// The source of the block's tallest part, each part measured at the width around it: a part with a
// source counts whole, any other leaf by itself and with the enclosing source. For telling the
// caller which of its inputs made a block too tall.
QString tallestPartSource(const Block& block, double width, const QString& enclosing);

} // namespace ventrale::layout
