#pragma once

#include "app/pdf/layout/font_face.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace ventrale::layout {

// Faces that draw the characters a style's own face lacks, tried in order. A face is made the
// first time a text needs it, so a document in one script never reads the others. Shared
// read-only by every build, on any thread.
class FallbackFaces {
public:
    struct Entry {
        std::vector<hb_script_t> scripts; // the scripts the face is for
        std::function<FaceHandle()> load; // may throw; the face then counts as lacking everything
    };

    explicit FallbackFaces(std::vector<Entry> entries);

    // The first face that is for c's script and has c; for a character of no script of its own
    // (punctuation, digits, symbols), the first face that has it. Null when none has.
    FaceHandle faceFor(char32_t c) const;

    // No other set of faces made in this process has the same.
    uint64_t id() const { return m_id; }

private:
    struct Slot {
        Entry entry;
        mutable std::once_flag once;
        mutable FaceHandle face;
    };
    const FaceHandle& faceOf(const Slot& slot) const;

    std::vector<std::unique_ptr<Slot>> m_slots;
    uint64_t m_id = 0;
};

} // namespace ventrale::layout
