#pragma once

#include "app/model/proposal.h"

#include <QString>

namespace ventrale {

// Runs of anything but ASCII letters, digits, "-" and "_" become "-", no "-" at either end, at
// most 60 characters, "proposal" when nothing is left.
QString fileSlug(const QString& text);

// fileSlug of the number (or of the title when the number is blank) + ".pdf".
QString pdfFileName(const Proposal& proposal);

// The name under which an exported PDF carries its proposal's JSON form, and a PDF opened again
// is looked into for it.
inline const QString embeddedProposalName = QStringLiteral("proposal.json");

} // namespace ventrale
