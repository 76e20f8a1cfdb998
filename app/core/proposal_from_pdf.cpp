#include "app/core/proposal_from_pdf.h"

#include "app/model/file_naming.h"
#include "app/model/json_text.h"
#include "app/pdf/reader/embedded_file.h"
#include "app/storage/document_store.h"

namespace ventrale {

std::variant<Proposal, PdfProposalFailure> proposalFromPdf(const QByteArray& pdf, ProposalReader fromJson) {
    const auto content = pdf::readEmbeddedFile(pdf, embeddedProposalName, DocumentStore::maxDocumentSize);
    if (const auto* failure = std::get_if<pdf::EmbeddedFileFailure>(&content))
        return *failure == pdf::EmbeddedFileFailure::Missing ? PdfProposalFailure::NoProposal
                                                             : PdfProposalFailure::Unreadable;
    try {
        if (const std::optional<QString> text = documentText(std::get<QByteArray>(content)))
            if (std::optional<Proposal> proposal = parseDraft(*text, fromJson))
                return std::move(*proposal);
    } catch (const Json::exception&) {
        // A value the reading rule did not foresee: as with a draft, the proposal cannot be read.
    }
    return PdfProposalFailure::Unreadable;
}

} // namespace ventrale
