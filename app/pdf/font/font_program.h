#pragma once

#include "app/pdf/font/hb_handles.h"

#include <QByteArray>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace ventrale::font {

// A TrueType or OpenType face: its file, its HarfBuzz face and font, and its metrics; the engine shapes with
// it and the writer embeds it. Immutable after creation, so one instance serves every thread. Each instance
// has an id of its own for the life of the process: caches keyed by a face use it, so a face made later can
// never be taken for one that has gone.
class FontProgram {
public:
    // Null when the bytes are not a face HarfBuzz can read.
    static std::shared_ptr<const FontProgram> fromBytes(const QByteArray& bytes);

    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

    uint64_t id() const { return m_id; }
    const QByteArray& bytes() const { return m_bytes; }
    hb_face_t* face() const { return m_face.get(); }
    hb_font_t* font() const { return m_font.get(); }

    unsigned unitsPerEm() const { return m_unitsPerEm; }
    unsigned glyphCount() const { return m_glyphCount; }
    int ascender() const { return m_ascender; }
    int descender() const { return m_descender; } // negative below the baseline
    int capHeight() const { return m_capHeight; }
    const std::array<int, 4>& boundingBox() const { return m_boundingBox; } // xMin yMin xMax yMax
    const QByteArray& postScriptName() const { return m_postScriptName; }
    bool hasCffOutlines() const { return m_cff; } // OpenType with PostScript outlines, not TrueType

    // Horizontal advance in font units. Each glyph's is asked of HarfBuzz once and kept: painting
    // asks for the advance of every glyph it draws.
    int advance(unsigned glyph) const;

private:
    FontProgram() = default;

    uint64_t m_id = 0;
    QByteArray m_bytes;
    HbBlob m_blob;
    HbFace m_face;
    HbFont m_font;
    unsigned m_unitsPerEm = 1000;
    unsigned m_glyphCount = 0;
    int m_ascender = 0;
    int m_descender = 0;
    int m_capHeight = 0;
    std::array<int, 4> m_boundingBox{};
    QByteArray m_postScriptName;
    bool m_cff = false;
    // By glyph id, unknownAdvance until asked for; any thread may fill one in, all fill in the same.
    static constexpr int32_t unknownAdvance = INT32_MIN;
    std::unique_ptr<std::atomic<int32_t>[]> m_advances;
};

} // namespace ventrale::font
