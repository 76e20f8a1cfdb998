#pragma once

#include "app/pdf/layout/font_face.h"

#include <memory>

namespace ventrale {

// The four Public Sans faces. Loaded once and shared read-only by every build, on any thread.
struct ProposalFonts {
    layout::FaceHandle regular;
    layout::FaceHandle semiBold;
    layout::FaceHandle bold;
    layout::FaceHandle extraBold;
};

// Reads the four faces from the resources (":/packages/korvani_core/fonts/..."), in the order
// regular, semi-bold, bold, extra-bold. Throws std::runtime_error when one cannot be read or is not
// a font.
std::shared_ptr<const ProposalFonts> loadProposalFonts();

} // namespace ventrale
