#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace ventrale::pdf {

// The ToUnicode CMap of a font shown by glyph id: each glyph given (sorted, unique) with a
// non-empty text (in texts at the glyph's position) copies as that text; the others copy as nothing.
QByteArray toUnicodeCMap(const std::vector<uint16_t>& glyphs, const std::vector<QString>& texts);

} // namespace ventrale::pdf
