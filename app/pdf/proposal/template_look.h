#pragma once

#include "app/pdf/layout/blocks.h"

#include <QString>

#include <optional>

namespace ventrale {

// Everything the three templates ("classic", "modern", "minimal") draw differently, gathered in
// one place; the builders read these values and never compare template names themselves.
struct TemplateLook {
    // First-page bar, at page coordinates.
    double barWidth = 0;
    double barHeight = 0;
    bool barAtRight = false;

    double gapBeforeMasthead = 0;
    std::optional<layout::Color> mastheadRule{};
    std::optional<layout::Color> mastheadLabelColour{}; // none: the accent

    layout::Edges clientPadding{};
    layout::Edges clientMargin{};
    std::optional<layout::Color> clientFill{};
    double clientRadius = 0;
    double titleSize = 27;

    std::optional<layout::Color> metaFill{};
    layout::Borders metaBorder{};
    double metaRadius = 0;
    double metaSidePadding = 0;

    std::optional<layout::Color> badgeFill{};
    layout::Borders badgeBorder{};
    double badgeRadius = 0;
    std::optional<layout::Color> badgeNumberColour{}; // none: the accent

    bool tableHeaderAccentFill = false;
    std::optional<layout::Color> tableHeaderFill{}; // used when the accent does not fill the header
    layout::Color tableHeaderText{};
    double cellSidePadding = 0;
    std::optional<layout::Color> grandTotalColour{}; // none: the accent
};

// The look of a template name; a name other than "modern" and "minimal" is classic.
const TemplateLook& templateLook(const QString& templateName);

} // namespace ventrale
