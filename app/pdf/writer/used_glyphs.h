#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace ventrale::pdf {

// The glyphs of one face that the pages show, and the text each stands for: what copying the
// glyph gives, the first text recorded for it. Its calls are made for every glyph painted, and are
// inline for that.
class UsedGlyphs {
public:
    explicit UsedGlyphs(size_t glyphCount)
        : m_used(glyphCount, 0)
        , m_texts(glyphCount) {}

    // Records that the pages show the glyph, standing for text. Glyph 0, which stands in for every
    // character the face lacks, is given no text.
    void use(uint16_t glyph, QStringView text) {
        if (glyph >= m_used.size())
            return;
        m_used[glyph] = 1;
        if (glyph != 0 && !text.isEmpty() && m_texts[glyph].isEmpty())
            m_texts[glyph] = text.toString();
    }

    // Whether copying the glyph gives text, by what has been recorded so far: a caller that records
    // every glyph before it paints knows which runs to mark with the text they stand for.
    bool extractsAs(uint16_t glyph, QStringView text) const {
        if (glyph >= m_texts.size())
            return false;
        // Most glyphs stand for one character: compared here, without a call into Qt.
        const QString& recorded = m_texts[glyph];
        if (recorded.size() != text.size())
            return false;
        return text.size() == 1 ? recorded.front() == text.front() : recorded == text;
    }

    // The glyphs shown, in the order of their ids.
    std::vector<uint16_t> glyphs() const {
        std::vector<uint16_t> shown;
        for (size_t glyph = 0; glyph < m_used.size(); ++glyph) {
            if (m_used[glyph])
                shown.push_back(uint16_t(glyph));
        }
        return shown;
    }

    // The text of each glyph, by glyph id; empty for a glyph given none.
    const std::vector<QString>& texts() const { return m_texts; }

private:
    std::vector<uint8_t> m_used; // by glyph id; bytes, which are cheaper to set than bits
    std::vector<QString> m_texts;
};

} // namespace ventrale::pdf
