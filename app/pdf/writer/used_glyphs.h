#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ventrale::pdf {

// The glyphs of one face that the pages show, and the text each stands for: what copying the
// glyph gives, the first text recorded for it. Its calls are made for every glyph painted, and are
// inline for that.
class UsedGlyphs {
public:
    explicit UsedGlyphs(size_t glyphCount)
        : m_slots(glyphCount, 0) {}

    // Records that the pages show the glyph, standing for text. Glyph 0, which stands in for every
    // character the face lacks, is given no text.
    void use(uint16_t glyph, QStringView text) {
        if (glyph >= m_slots.size())
            return;
        uint16_t& slot = m_slots[glyph];
        if (slot == 0) {
            m_shown.push_back(glyph);
            m_texts.emplace_back();
            slot = uint16_t(m_shown.size());
        }
        QString& recorded = m_texts[slot - 1];
        if (glyph != 0 && !text.isEmpty() && recorded.isEmpty())
            recorded = text.toString();
    }

    // Whether the glyph is shown with a text already, which recording it again leaves as it is.
    bool hasText(uint16_t glyph) const {
        return glyph < m_slots.size() && m_slots[glyph] != 0 && !m_texts[m_slots[glyph] - 1].isEmpty();
    }

    // Whether copying the glyph gives text, by what has been recorded so far: a caller that records
    // every glyph before it paints knows which runs to mark with the text they stand for.
    bool extractsAs(uint16_t glyph, QStringView text) const {
        if (glyph >= m_slots.size())
            return false;
        if (m_slots[glyph] == 0)
            return text.isEmpty();
        // Most glyphs stand for one character: compared here, without a call into Qt.
        const QString& recorded = m_texts[m_slots[glyph] - 1];
        if (recorded.size() != text.size())
            return false;
        return text.size() == 1 ? recorded.front() == text.front() : recorded == text;
    }

    // The glyphs shown, in the order of their ids.
    std::vector<uint16_t> glyphs() const {
        std::vector<uint16_t> shown = m_shown;
        std::sort(shown.begin(), shown.end());
        return shown;
    }

    // The text of each glyph given, in the same order; empty for a glyph given none.
    std::vector<QString> texts(const std::vector<uint16_t>& glyphs) const {
        std::vector<QString> texts;
        texts.reserve(glyphs.size());
        for (uint16_t glyph : glyphs) {
            const uint16_t slot = glyph < m_slots.size() ? m_slots[glyph] : 0;
            texts.push_back(slot == 0 ? QString() : m_texts[slot - 1]);
        }
        return texts;
    }

private:
    // A face has fewer than 65535 glyphs: a slot holds the position of the glyph among those shown
    // plus one, zero for a glyph not shown. Slots of two bytes are quick to clear for the tens of
    // thousands of glyphs of a CJK face, of which a document shows a few hundred.
    std::vector<uint16_t> m_slots; // by glyph id
    std::vector<uint16_t> m_shown; // in the order first shown
    std::vector<QString> m_texts;  // of the glyphs shown, in that order
};

} // namespace ventrale::pdf
