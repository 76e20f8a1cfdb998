#pragma once

#include "app/model/proposal.h"
#include "app/model/totals.h"
#include "app/pdf/layout/blocks.h"
#include "app/pdf/proposal/document_texts.h"
#include "app/pdf/proposal/page_direction.h"
#include "app/pdf/proposal/styles.h"

namespace ventrale {

// The content of the Investment section: the pricing table, a 14 pt gap and the totals block
// against the right edge (the left one on a mirrored page), labelled in the document's language.
layout::Blocks buildInvestmentBlock(const Proposal& proposal, const ProposalTotals& totals,
                                    const layout::Color& accent, const DocumentFonts& fonts,
                                    const DocumentTexts& texts, const PageDirection& page);

} // namespace ventrale
