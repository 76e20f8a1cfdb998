#pragma once

#include "app/model/proposal.h"

namespace ventrale {

// Every field at its default: PROP-0001, today, 14 days of validity, one blank row in each list.
Proposal blank();

// A fresh proposal that keeps the sender's five business fields, accent colour and logo, with
// the next number.
Proposal newKeepingBusiness(const Proposal& current);

// A copy with the next number, today's date and 14 days of validity.
Proposal duplicate(const Proposal& proposal);

// The built-in sample, made afresh at each call (dates relative to today, titles translated).
Proposal sample();

// The last run of ASCII digits advanced by one, padded to its old length; "PROP-0001" when the
// text holds no digit; the empty text counts as "PROP-0001".
QString nextNumber(const QString& text);

} // namespace ventrale
