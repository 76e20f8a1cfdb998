#include "app/pdf/layout/font_face.h"

#include <mutex>
#include <stdexcept>

namespace ventrale::layout {

namespace {

// Plenty for every text a person types into a proposal; the cache starts over beyond it.
constexpr std::size_t shapedLimit = 200'000;

const hb_feature_t kerning{HB_TAG('k', 'e', 'r', 'n'), 1, HB_FEATURE_GLOBAL_START, HB_FEATURE_GLOBAL_END};

} // namespace

hb_shape_plan_t* FontFace::shapePlan(const hb_segment_properties_t& properties) const {
    const int script = int(properties.script);
    {
        std::shared_lock lock(m_mutex);
        if (auto it = m_plans.find(script); it != m_plans.end())
            return it->second.get();
    }
    std::unique_lock lock(m_mutex);
    auto& plan = m_plans[script];
    if (!plan)
        plan.reset(hb_shape_plan_create_cached(m_program->face(), &properties, &kerning, 1, nullptr));
    return plan.get();
}

std::shared_ptr<const ShapedText> FontFace::shapeNow(QStringView text) const {
    thread_local font::HbBuffer buffer(hb_buffer_create());
    hb_buffer_t* buf = buffer.get();
    hb_buffer_reset(buf);
    hb_buffer_add_utf16(buf, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0,
                        int(text.size()));
    hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
    hb_buffer_guess_segment_properties(buf);
    hb_segment_properties_t properties;
    hb_buffer_get_segment_properties(buf, &properties);
    hb_shape_plan_execute(shapePlan(properties), m_program->font(), buf, &kerning, 1);

    unsigned count = 0;
    const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buf, &count);
    auto shaped = std::make_shared<ShapedText>();
    shaped->glyphs.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        shaped->glyphs.push_back({uint16_t(infos[i].codepoint), positions[i].x_advance, infos[i].cluster});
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

std::shared_ptr<const ShapedText> FontFace::shape(QStringView text) const {
    {
        std::shared_lock lock(m_mutex);
        if (auto it = m_shaped.find(text); it != m_shaped.end())
            return it->second;
    }
    std::shared_ptr<const ShapedText> shaped = shapeNow(text);
    std::unique_lock lock(m_mutex);
    if (m_shaped.size() >= shapedLimit)
        m_shaped.clear();
    return m_shaped.try_emplace(text.toString(), shaped).first->second;
}

} // namespace ventrale::layout
