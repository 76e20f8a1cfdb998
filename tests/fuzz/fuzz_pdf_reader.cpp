// Any bytes as a PDF opened again: reading the embedded proposal ends, in bounded time and
// memory, with content no larger than the limit or a failure, the same each time; a smaller limit
// gives the same content where it fits, refuses it where it does not, and changes no failure but
// into that refusal.

#include "fuzz_check.h"

#include "app/pdf/reader/embedded_file.h"

#include <cstdint>

using namespace ventrale;

namespace {

constexpr qsizetype draftLimit = 8388608;
constexpr qsizetype smallLimit = 64;

using Read = std::variant<QByteArray, pdf::EmbeddedFileFailure>;

Read readProposal(const QByteArray& pdf, qsizetype limit) {
    return pdf::readEmbeddedFile(pdf, QStringLiteral("proposal.json"), limit);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray pdf(reinterpret_cast<const char*>(data), qsizetype(size));
    const Read read = readProposal(pdf, draftLimit);
    fuzzCheck(read == readProposal(pdf, draftLimit), "a second reading differs");
    const Read small = readProposal(pdf, smallLimit);
    if (const auto* content = std::get_if<QByteArray>(&read)) {
        fuzzCheck(content->size() <= draftLimit, "content past the limit");
        if (content->size() <= smallLimit)
            fuzzCheck(small == read, "a smaller limit changed content that fits it");
        else
            fuzzCheck(small == Read(pdf::EmbeddedFileFailure::ContentTooLarge),
                      "a smaller limit let content past it");
    } else if (std::get<pdf::EmbeddedFileFailure>(read) != pdf::EmbeddedFileFailure::ContentTooLarge) {
        // Data that breaks only past the smaller limit is refused as too large before it breaks.
        fuzzCheck(small == read || small == Read(pdf::EmbeddedFileFailure::ContentTooLarge),
                  "a smaller limit changed a failure");
    }
    return 0;
}
