#include "app/pdf/font/font_program.h"

#include <hb-ot.h>

#include <atomic>

namespace ventrale::font {

namespace {

int16_t readInt16(const char* data) {
    return int16_t((uint8_t(data[0]) << 8) | uint8_t(data[1]));
}

std::array<int, 4> headBoundingBox(hb_face_t* face) {
    HbBlob head(hb_face_reference_table(face, HB_TAG('h', 'e', 'a', 'd')));
    unsigned length = 0;
    const char* data = hb_blob_get_data(head.get(), &length);
    if (length < 44)
        return {0, 0, 0, 0};
    return {readInt16(data + 36), readInt16(data + 38), readInt16(data + 40), readInt16(data + 42)};
}

QByteArray nameWithoutSpaces(hb_face_t* face) {
    char buffer[128];
    unsigned size = sizeof buffer;
    hb_ot_name_get_utf8(face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &size, buffer);
    QByteArray name;
    for (unsigned i = 0; i < size; ++i) {
        const char c = buffer[i];
        // Only regular characters may stand in a PDF name without escapes.
        if (c > 0x20 && c < 0x7f && !QByteArray("()<>[]{}/%#").contains(c))
            name += c;
    }
    return name.isEmpty() ? QByteArray("Font") : name;
}

} // namespace

std::shared_ptr<const FontProgram> FontProgram::fromBytes(const QByteArray& bytes) {
    static std::atomic<uint64_t> lastId{0};
    std::shared_ptr<FontProgram> program(new FontProgram);
    program->id_ = ++lastId;
    program->bytes_ = bytes;
    program->blob_.reset(hb_blob_create(program->bytes_.constData(), unsigned(program->bytes_.size()),
                                        HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    program->face_.reset(hb_face_create(program->blob_.get(), 0));
    program->glyphCount_ = hb_face_get_glyph_count(program->face_.get());
    program->unitsPerEm_ = hb_face_get_upem(program->face_.get());
    if (program->glyphCount_ == 0 || program->unitsPerEm_ == 0)
        return nullptr;
    hb_face_make_immutable(program->face_.get());
    program->font_.reset(hb_font_create(program->face_.get()));
    hb_font_make_immutable(program->font_.get());

    hb_font_t* font = program->font_.get();
    hb_position_t value = 0;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value))
        program->ascender_ = value;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value))
        program->descender_ = value;
    if (program->ascender_ == 0 && program->descender_ == 0) {
        program->ascender_ = int(program->unitsPerEm_ * 4 / 5);
        program->descender_ = -int(program->unitsPerEm_ / 5);
    }
    program->capHeight_ =
        hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &value) ? value : program->ascender_;
    program->boundingBox_ = headBoundingBox(program->face_.get());
    program->postScriptName_ = nameWithoutSpaces(program->face_.get());
    return program;
}

int FontProgram::advance(unsigned glyph) const {
    return hb_font_get_glyph_h_advance(font_.get(), glyph);
}

} // namespace ventrale::font
