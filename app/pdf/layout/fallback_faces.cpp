#include "app/pdf/layout/fallback_faces.h"

#include <algorithm>
#include <atomic>

namespace ventrale::layout {

FallbackFaces::FallbackFaces(std::vector<Entry> entries) {
    static std::atomic<uint64_t> lastId{0};
    m_id = ++lastId;
    for (Entry& entry : entries) {
        auto slot = std::make_unique<Slot>();
        slot->entry = std::move(entry);
        m_slots.push_back(std::move(slot));
    }
}

const FaceHandle& FallbackFaces::faceOf(const Slot& slot) const {
    std::call_once(slot.once, [&slot] {
        try {
            slot.face = slot.entry.load();
        } catch (const std::exception&) {
            slot.face = nullptr;
        }
    });
    return slot.face;
}

FaceHandle FallbackFaces::faceFor(char32_t c) const {
    const hb_script_t script = hb_unicode_script(hb_unicode_funcs_get_default(), c);
    const bool scriptless =
        script == HB_SCRIPT_COMMON || script == HB_SCRIPT_INHERITED || script == HB_SCRIPT_UNKNOWN;
    for (const auto& slot : m_slots) {
        const auto& scripts = slot->entry.scripts;
        if (!scriptless && std::find(scripts.begin(), scripts.end(), script) == scripts.end())
            continue;
        const FaceHandle& face = faceOf(*slot);
        if (face && face->hasCharacter(c))
            return face;
    }
    return nullptr;
}

} // namespace ventrale::layout
