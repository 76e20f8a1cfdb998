#include "app/model/validation.h"

#include "app/base/text.h"

#include <QStringView>

#include <algorithm>

namespace ventrale {

namespace {

std::optional<ValidationFailure> failure(const char* field, const char* message) {
    return ValidationFailure{QString::fromLatin1(field), QString::fromLatin1(message)};
}

bool isBlank(const QString& text) {
    return trimmedText(text).isEmpty();
}

bool isAsciiLetterOrDigit(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

bool isLocalPartCharacter(QChar c) {
    return isAsciiLetterOrDigit(c) || QStringView(u".!#$%&'*+/=?^_`{|}~-").contains(c);
}

// [a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?
bool isDomainLabel(QStringView label) {
    return !label.isEmpty() && label.size() <= 63 && isAsciiLetterOrDigit(label.front()) &&
           isAsciiLetterOrDigit(label.back()) && std::all_of(label.begin(), label.end(), [](QChar c) {
               return isAsciiLetterOrDigit(c) || c == u'-';
           });
}

bool hasSectionContent(const Proposal& proposal) {
    for (const QString* text : {&proposal.executiveSummary, &proposal.objectives, &proposal.scope,
                                &proposal.timeline, &proposal.terms}) {
        if (!isBlank(*text))
            return true;
    }
    for (const Deliverable& row : proposal.deliverables) {
        // A title of white space stands for the row, so its detail is not looked at.
        if (!isBlank(row.title.isEmpty() ? row.detail : row.title))
            return true;
    }
    for (const PricingLine& line : proposal.pricing) {
        if (!isBlank(line.description))
            return true;
    }
    return false;
}

} // namespace

bool isValidEmail(const QString& text) {
    // The whole text matches
    //   [a-zA-Z0-9.!#$%&'*+/=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?
    //   (?:\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?)*
    // Checked by hand in one pass: a regular expression engine gives up on long texts at its
    // backtracking limit, and that would refuse a valid address. Neither side of the "@" can hold
    // one, so the first "@" splits the text, and the dots split the domain into its labels.
    const qsizetype at = text.indexOf(u'@');
    if (at <= 0)
        return false;
    const QStringView local = QStringView(text).first(at);
    if (!std::all_of(local.begin(), local.end(), isLocalPartCharacter))
        return false;
    for (const QStringView label : QStringView(text).sliced(at + 1).tokenize(u'.')) {
        if (!isDomainLabel(label))
            return false;
    }
    return true;
}

std::optional<ValidationFailure> validate(const Proposal& proposal) {
    if (isBlank(proposal.proposalNumber))
        return failure("proposalNumber", "Add a proposal number.");
    if (isBlank(proposal.proposalTitle))
        return failure("proposalTitle", "Add a proposal title.");
    if (isBlank(proposal.businessName))
        return failure("businessName", "Add your business name.");
    if (isBlank(proposal.clientName))
        return failure("clientName", "Add the client name.");
    if (!proposal.businessEmail.isEmpty() && !isValidEmail(proposal.businessEmail))
        return failure("businessEmail", "Check the email address format.");
    if (!proposal.clientEmail.isEmpty() && !isValidEmail(proposal.clientEmail))
        return failure("clientEmail", "Check the email address format.");
    // Code-unit order, which is the calendar order for yyyy-mm-dd texts.
    if (!proposal.issueDate.isEmpty() && !proposal.validUntil.isEmpty() &&
        proposal.validUntil < proposal.issueDate)
        return failure("validUntil", "Valid-until date cannot be before the issue date.");
    if (!hasSectionContent(proposal))
        return failure("executiveSummary", "Add proposal content before exporting.");
    return std::nullopt;
}

} // namespace ventrale
