#include "app/pdf/paint/spaced_faces.h"

#include "app/pdf/font/widened_advances.h"
#include "app/pdf/layout/font_face.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <variant>

namespace ventrale::paint {

namespace {

// A face widened once is widened for every document after: a new copy would be a new face to
// the writer, subset and shaped again on every build.
std::shared_ptr<const font::FontProgram> widenedFace(const font::FontProgram& program, int extra) {
    static std::mutex mutex;
    static std::map<std::pair<uint64_t, int>, std::shared_ptr<const font::FontProgram>> made;
    const std::lock_guard lock(mutex);
    const auto key = std::make_pair(program.id(), extra);
    if (const auto found = made.find(key); found != made.end())
        return found->second;
    // Faces come and go in tests; a program keeps only a handful here.
    if (made.size() >= 64)
        made.clear();
    auto widened = font::withWidenedAdvances(program, extra);
    made.emplace(key, widened);
    return widened;
}

} // namespace

SpacedFaces::SpacedFaces(const layout::LaidOutPages& pages) {
    std::map<uint64_t, std::pair<const font::FontProgram*, double>> smallest; // spacing per em
    for (const layout::Frame& page : pages.pages) {
        for (const layout::FrameItem& frameItem : page.items) {
            const auto* item = std::get_if<layout::TextItem>(&frameItem);
            if (!item || item->letterSpacing <= 0 || item->size <= 0)
                continue;
            const font::FontProgram* program = item->face->program().get();
            const double perEm = item->letterSpacing / item->size;
            auto [at, added] = smallest.try_emplace(program->id(), program, perEm);
            if (!added)
                at->second.second = std::min(at->second.second, perEm);
        }
    }
    for (const auto& [id, spacing] : smallest) {
        const auto& [program, perEm] = spacing;
        // Whole thousandths of an em where the face's units allow: the widths, which the file gives
        // in thousandths, then keep the fractions they had, and readers that round them draw the
        // glyphs where they drew them before.
        const double units = std::round(perEm * 1000) * program->unitsPerEm() / 1000;
        const int extra =
            int(units == std::round(units) ? units : std::lround(perEm * program->unitsPerEm()));
        if (extra > 0) {
            if (auto widened = widenedFace(*program, extra))
                m_widened.emplace(id, Widened{extra, std::move(widened)});
        }
    }
}

SpacedFaces::Drawn SpacedFaces::face(const layout::TextItem& item) const {
    const std::shared_ptr<const font::FontProgram>& program = item.face->program();
    const auto widened = m_widened.find(program->id());
    if (item.letterSpacing <= 0 || widened == m_widened.end())
        return {program, item.letterSpacing};
    return {widened->second.program,
            item.letterSpacing - widened->second.extra * item.size / program->unitsPerEm()};
}

} // namespace ventrale::paint
