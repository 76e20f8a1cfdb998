#pragma once

#include "app/pdf/writer/hb_handles.h"

#include <QByteArray>

#include <array>
#include <memory>

namespace ventrale::pdf {

// A TrueType face: its file and the metrics the PDF needs to describe it. Immutable after
// creation, so one instance serves every thread.
class FontProgram {
public:
    // Null when the bytes are not a face HarfBuzz can read.
    static std::shared_ptr<const FontProgram> fromBytes(const QByteArray& bytes);

    FontProgram(const FontProgram&) = delete;
    FontProgram& operator=(const FontProgram&) = delete;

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

} // namespace ventrale::pdf
