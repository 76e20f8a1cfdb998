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
    program->m_id = ++lastId;
    program->m_bytes = bytes;
    program->m_blob.reset(hb_blob_create(program->m_bytes.constData(), unsigned(program->m_bytes.size()),
                                         HB_MEMORY_MODE_READONLY, nullptr, nullptr));
    program->m_face.reset(hb_face_create(program->m_blob.get(), 0));
    program->m_glyphCount = hb_face_get_glyph_count(program->m_face.get());
    program->m_unitsPerEm = hb_face_get_upem(program->m_face.get());
    if (program->m_glyphCount == 0 || program->m_unitsPerEm == 0)
        return nullptr;
    hb_face_make_immutable(program->m_face.get());
    {
        HbBlob cff(hb_face_reference_table(program->m_face.get(), HB_TAG('C', 'F', 'F', ' ')));
        program->m_cff = hb_blob_get_length(cff.get()) > 0;
    }
    program->m_font.reset(hb_font_create(program->m_face.get()));
    hb_font_make_immutable(program->m_font.get());
    program->m_advances = std::make_unique<std::atomic<int32_t>[]>(program->m_glyphCount);
    for (unsigned glyph = 0; glyph < program->m_glyphCount; ++glyph)
        program->m_advances[glyph].store(unknownAdvance, std::memory_order_relaxed);

    hb_font_t* font = program->m_font.get();
    hb_position_t value = 0;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_ASCENDER, &value))
        program->m_ascender = value;
    if (hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_HORIZONTAL_DESCENDER, &value))
        program->m_descender = value;
    if (program->m_ascender == 0 && program->m_descender == 0) {
        program->m_ascender = int(program->m_unitsPerEm * 4 / 5);
        program->m_descender = -int(program->m_unitsPerEm / 5);
    }
    program->m_capHeight =
        hb_ot_metrics_get_position(font, HB_OT_METRICS_TAG_CAP_HEIGHT, &value) ? value : program->m_ascender;
    program->m_boundingBox = headBoundingBox(program->m_face.get());
    program->m_postScriptName = nameWithoutSpaces(program->m_face.get());
    return program;
}

int FontProgram::advance(unsigned glyph) const {
    if (glyph >= m_glyphCount)
        return hb_font_get_glyph_h_advance(m_font.get(), glyph);
    std::atomic<int32_t>& kept = m_advances[glyph];
    int32_t value = kept.load(std::memory_order_relaxed);
    if (value == unknownAdvance) {
        value = hb_font_get_glyph_h_advance(m_font.get(), glyph);
        kept.store(value, std::memory_order_relaxed);
    }
    return value;
}

} // namespace ventrale::font
