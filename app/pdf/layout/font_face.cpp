#include "app/pdf/layout/font_face.h"

#include <QThreadStorage>

#include <algorithm>
#include <mutex>
#include <stdexcept>

namespace ventrale::layout {

namespace {

// Plenty for every text a person types into a proposal; the cache starts over beyond it.
constexpr std::size_t shapedLimit = 200'000;

const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};

// Each thread shapes into a buffer of its own, kept in Qt's thread storage, which deletes it when
// the thread ends: a thread_local object is destroyed after its memory was freed in the mingw-w64
// build.
struct ShapingBuffer {
    font::HbBuffer buffer{hb_buffer_create()};
};

hb_buffer_t* threadShapingBuffer() {
    static QThreadStorage<ShapingBuffer*> buffers;
    if (!buffers.hasLocalData())
        buffers.setLocalData(new ShapingBuffer);
    return buffers.localData()->buffer.get();
}

} // namespace

hb_shape_plan_t* FontFace::shapePlan(const hb_segment_properties_t& properties) const {
    const auto find = [&]() -> hb_shape_plan_t* {
        for (const auto& [kept, plan] : m_plans) {
            if (hb_segment_properties_equal(&kept, &properties))
                return plan.get();
        }
        return nullptr;
    };
    {
        std::shared_lock lock(m_mutex);
        if (hb_shape_plan_t* plan = find())
            return plan;
    }
    std::unique_lock lock(m_mutex);
    if (hb_shape_plan_t* plan = find())
        return plan;
    m_plans.emplace_back(properties,
                         hb_shape_plan_create_cached(m_program->face(), &properties, &kerning, 1, nullptr));
    return m_plans.back().second.get();
}

std::shared_ptr<const ShapedText> FontFace::shapeNow(QStringView text, const ShapingContext& context) const {
    // Faces have no glyph for a tab: it is set as a space, and copies as the tab it is.
    QString withSpaces;
    if (text.contains(u'\t')) {
        withSpaces = text.toString().replace(u'\t', u' ');
        text = withSpaces;
    }
    hb_buffer_t* buf = threadShapingBuffer();
    hb_buffer_reset(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buf, context.rightToLeft ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    if (context.script != HB_SCRIPT_INVALID) {
        hb_buffer_set_script(buf, context.script);
        hb_buffer_set_language(buf, context.language);
    }
    hb_buffer_guess_segment_properties(buf);
    hb_segment_properties_t properties;
    hb_buffer_get_segment_properties(buf, &properties);
    hb_shape_plan_execute(shapePlan(properties), m_program->font(), buf, &kerning, 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buf, &count);
    auto shaped = std::make_shared<ShapedText>();
    shaped->glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i) {
        shaped->glyphs.push_back({uint16_t(infos[i].codepoint), positions[i].x_advance, infos[i].cluster,
                                  positions[i].x_offset, positions[i].y_offset});
    }
    // Right-to-left glyphs come in visual order; layout works in logical order and reverses each
    // line's stretch of the run when it places it.
    if (context.rightToLeft)
        std::reverse(shaped->glyphs.begin(), shaped->glyphs.end());
    return shaped;
}

std::shared_ptr<const FontFace> FontFace::fromBytes(const QByteArray& bytes) {
    auto program = font::FontProgram::fromBytes(bytes);
    if (!program)
        throw std::invalid_argument("the text style's face is not a font");
    return std::make_shared<const FontFace>(std::move(program));
}

FontFace::FontFace(std::shared_ptr<const font::FontProgram> program)
    : m_program(std::move(program))
    , m_unitsPerEm(m_program->unitsPerEm()) {}

std::shared_ptr<const ShapedText> FontFace::shape(QStringView text, const ShapingContext& context) const {
    // A piece shaped with a context of its own is kept under its text followed by a NUL, the
    // script, the direction and the language, which no text a person types ends with.
    QString contextKey;
    if (!context.isDefault()) {
        contextKey = text.toString() + QChar(0) + QString::number(uint(context.script)) +
                     (context.rightToLeft ? u'R' : u'L') +
                     QLatin1String(hb_language_to_string(context.language));
    }
    const QStringView key = context.isDefault() ? text : QStringView(contextKey);
    {
        std::shared_lock lock(m_mutex);
        if (auto it = m_shaped.find(key); it != m_shaped.end())
            return it->second;
    }
    std::shared_ptr<const ShapedText> shaped = shapeNow(text, context);
    std::unique_lock lock(m_mutex);
    if (m_shaped.size() >= shapedLimit)
        m_shaped.clear();
    return m_shaped.try_emplace(key.toString(), shaped).first->second;
}

bool FontFace::hasCharacter(char32_t c) const {
    hb_codepoint_t glyph = 0;
    return hb_font_get_nominal_glyph(m_program->font(), c, &glyph) && glyph != 0;
}

} // namespace ventrale::layout
