#pragma once

#include "app/pdf/font/font_program.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <shared_mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ventrale::layout {

struct ShapedGlyph {
    uint16_t id = 0;
    int32_t advance = 0;  // font units, kerning included
    uint32_t cluster = 0; // UTF-16 offset of the text the glyph belongs to
    int32_t xOffset = 0;  // font units, from the pen position; a mark placed on its base
    int32_t yOffset = 0;  // font units, up
};

// Glyphs in logical order: clusters never decrease, right-to-left text included.
struct ShapedText {
    std::vector<ShapedGlyph> glyphs;
};

// How a piece of text is shaped. Without a script, the script and language are guessed from the
// text and the process; a run of a fallback face names its script and language. Right-to-left
// text is shaped in that direction (mirroring brackets).
struct ShapingContext {
    hb_script_t script = HB_SCRIPT_INVALID;
    hb_language_t language = HB_LANGUAGE_INVALID;
    bool rightToLeft = false;

    bool isDefault() const { return script == HB_SCRIPT_INVALID && !rightToLeft; }
};

// A face as the engine uses it: the font program plus shaped pieces of text. Shaping happens in
// font units, so a shaped piece serves every size; pieces are kept across builds, locked, so that
// two builds can share them. A face is its own identity: make it once per font file and hand the
// same handle to every build, which is what lets shaped words and font subsets be reused.
class FontFace {
public:
    // Throws std::invalid_argument when the bytes are not a font.
    static std::shared_ptr<const FontFace> fromBytes(const QByteArray& bytes);

    explicit FontFace(std::shared_ptr<const font::FontProgram> program);

    const std::shared_ptr<const font::FontProgram>& program() const { return m_program; }
    double unitsPerEm() const { return m_unitsPerEm; }
    double ascent(double size) const { return m_program->ascender() * size / m_unitsPerEm; }
    double descent(double size) const { return -m_program->descender() * size / m_unitsPerEm; }

    // Shaped with kerning; a tab as a space, and a character the face lacks as glyph 0 (.notdef).
    std::shared_ptr<const ShapedText> shape(QStringView text, const ShapingContext& context = {}) const;

    bool hasCharacter(char32_t c) const;

private:
    std::shared_ptr<const font::FontProgram> m_program;
    double m_unitsPerEm;
    std::shared_ptr<const ShapedText> shapeNow(QStringView text, const ShapingContext& context) const;
    hb_shape_plan_t* shapePlan(const hb_segment_properties_t& properties) const;

    mutable std::shared_mutex m_mutex;
    // HarfBuzz looks a plan up anew for every call; for one-word texts that lookup costs as much as
    // the shaping, so each face keeps its plans, one per script, direction and language: a few, looked
    // through in turn.
    mutable std::vector<std::pair<hb_segment_properties_t, font::HbShapePlan>> m_plans;
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };
    mutable std::unordered_map<QString, std::shared_ptr<const ShapedText>, TextHash, std::equal_to<>>
        m_shaped;
};

// How text styles and frames name a face.
using FaceHandle = std::shared_ptr<const FontFace>;

} // namespace ventrale::layout
