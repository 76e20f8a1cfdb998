#pragma once

#include "app/model/proposal.h"
#include "app/storage/saved_documents.h"

#include <QByteArray>

#include <variant>

namespace ventrale {

enum class PdfProposalFailure {
    NoProposal, // a readable PDF that carries no proposal
    Unreadable, // not a PDF, a damaged or encrypted one, or a proposal inside that cannot be read
};

// The proposal a PDF carries (embeddedProposalName), read by the same rules as the draft: at
// most DocumentStore::maxDocumentSize bytes of UTF-8, one JSON object, through fromJson. Pure;
// safe on any thread.
std::variant<Proposal, PdfProposalFailure> proposalFromPdf(const QByteArray& pdf, ProposalReader fromJson);

} // namespace ventrale
