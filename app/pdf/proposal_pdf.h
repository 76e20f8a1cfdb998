#pragma once

#include "app/model/proposal.h"
#include "app/pdf/fonts.h"

#include <QByteArray>
#include <QDateTime>

#include <stdexcept>

namespace ventrale {

// Raised when a block that cannot be split is taller than a page's content height; the message
// states both heights.
class LayoutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The finished PDF of the proposal. A pure function of its inputs and of the creation time: the
// same inputs and time give byte-identical output. Safe to call from several threads at once.
QByteArray buildProposalPdf(const Proposal& proposal, const ProposalFonts& fonts,
                            const QDateTime& creationTime = QDateTime::currentDateTimeUtc());

} // namespace ventrale
