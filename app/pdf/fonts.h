#pragma once

#include <QByteArray>

#include <memory>

namespace ventrale {

// The four Public Sans faces as TrueType bytes. Loaded once and shared read-only by every build,
// on any thread.
struct ProposalFonts {
    QByteArray regular;
    QByteArray semiBold;
    QByteArray bold;
    QByteArray extraBold;
};

// Reads the four faces from the resources (":/packages/korvani_core/fonts/..."), in the order
// regular, semi-bold, bold, extra-bold. Throws std::runtime_error when one cannot be read.
std::shared_ptr<const ProposalFonts> loadProposalFonts();

} // namespace ventrale
