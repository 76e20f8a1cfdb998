#pragma once

#include "app/pdf/font/hb_handles.h"

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>

namespace ventrale::font {

// A TrueType face: its file, its HarfBuzz face and font, and its metrics; the engine shapes with it
// and the writer embeds it. Immutable after creation, so one instance serves every thread. Each
// instance has an id of its own for the life of the process: caches keyed by a face use it, so a
// face made later can never be taken for one that has gone.
class FontProgram {
public:
    // Null when the bytes are not a face HarfBuzz can read.
    static std::shared_ptr<const FontProgram> fromBytes(const QByteArray& bytes);

    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

    uint64_t id() const { return id_; }
    const QByteArray& bytes() const { return bytes_; }
    hb_face_t* face() const { return face_.get(); }
    hb_font_t* font() const { return font_.get(); }

    unsigned unitsPerEm() const { return unitsPerEm_; }
    unsigned glyphCount() const { return glyphCount_; }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; } // negative below the baseline
    int capHeight() const { return capHeight_; }
    const std::array<int, 4>& boundingBox() const { return boundingBox_; } // xMin yMin xMax yMax
    const QByteArray& postScriptName() const { return postScriptName_; }

    // Horizontal advance in font units.
    int advance(unsigned glyph) const;

private:
    FontProgram() = default;

    uint64_t id_ = 0;
    QByteArray bytes_;
    HbBlob blob_;
    HbFace face_;
    HbFont font_;
    unsigned unitsPerEm_ = 1000;
    unsigned glyphCount_ = 0;
    int ascender_ = 0;
    int descender_ = 0;
    int capHeight_ = 0;
    std::array<int, 4> boundingBox_{};
    QByteArray postScriptName_;
};

} // namespace ventrale::font
