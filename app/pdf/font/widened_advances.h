#pragma once

#include "app/pdf/font/font_program.h"

#include <memory>

namespace ventrale::font {

// The face with every glyph's advance wider by extra font units, its outlines as they are. Text
// set with letter spacing, drawn with it, has the spacing inside each glyph's width, where readers
// that take a gap between glyphs for a space between words see none. Null when the face is not a
// single TrueType font with horizontal metrics, or an advance would not fit.
std::shared_ptr<const FontProgram> withWidenedAdvances(const FontProgram& program, int extra);

} // namespace ventrale::font
