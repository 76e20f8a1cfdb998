#pragma once

#include "app/model/proposal.h"

#include <QString>

#include <optional>

namespace ventrale {

struct ValidationFailure {
    QString field;   // JSON key of the field at fault
    QString message; // English text, shown as written
};

// The first rule that fails, or nothing when the proposal may be exported.
std::optional<ValidationFailure> validate(const Proposal& proposal);

// The e-mail address rule of the HTML standard, matched against the whole text.
bool isValidEmail(const QString& text);

} // namespace ventrale
