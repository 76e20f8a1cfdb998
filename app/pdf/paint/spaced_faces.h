#pragma once

#include "app/pdf/font/font_program.h"
#include "app/pdf/layout/page_flow.h"

#include <map>
#include <memory>

namespace ventrale::paint {

// The face each text item is drawn with. Letter-spaced text is drawn with its face's advances
// widened, so that readers take the spacing for part of each glyph and not for a gap between
// one-letter words; what the advances do not hold goes between the glyphs. Each face has one
// widened copy a document, by the smallest spacing (relative to the size) the pages set it with,
// so that labels spaced apart by different amounts share one embedded font.
class SpacedFaces {
public:
    explicit SpacedFaces(const layout::LaidOutPages& pages);

    struct Drawn {
        std::shared_ptr<const font::FontProgram> program;
        double letterSpacing = 0; // what the face's advances do not hold
    };
    Drawn face(const layout::TextItem& item) const;

private:
    struct Widened {
        int extra = 0; // font units
        std::shared_ptr<const font::FontProgram> program;
    };
    std::map<uint64_t, Widened> m_widened; // by the id of the face widened
};

} // namespace ventrale::paint
