#pragma once

#include "app/pdf/layout/blocks.h"
#include "app/pdf/proposal/fonts.h"

#include <QString>

namespace ventrale {

// An opaque colour from 0xRRGGBB.
inline layout::Color pdfColor(uint32_t rgb) {
    return layout::Color::fromRgb(rgb);
}

inline const QString defaultAccentHex = QStringLiteral("#036efc");

// The text itself when it is "#" and six hex digits (either case), else "#036efc".
QString accentHexOrDefault(const QString& text);

// The opaque colour of accentHexOrDefault(text).
layout::Color resolveAccentColor(const QString& text);

enum class FontFace { Regular, SemiBold, Bold, ExtraBold };

const layout::FaceHandle& faceHandle(const ProposalFonts& fonts, FontFace face);

// What the text styles of one build are made from: the fonts every build shares, the language the
// document is read in, which gives Han its forms where a paragraph does not say, and the direction
// the reader reads in, which the user's texts without a letter of their own take.
struct DocumentFonts {
    const ProposalFonts& fonts;
    hb_language_t readerLanguage = HB_LANGUAGE_INVALID;
    layout::TextDirection readerDirection = layout::TextDirection::LeftToRight;
};

// The one rule every text style of the document is made by. The extra space between lines is
// (lineHeight - 1) * size.
layout::TextStyle pdfTextStyle(const DocumentFonts& fonts, double size, FontFace face = FontFace::Regular,
                               const layout::Color& colour = pdfColor(0x152931), double letterSpacing = 0,
                               double lineHeight = 1.4);

// The style of a letter-spaced label in capitals for this text: as it is for text in Latin, Cyrillic
// or Greek, without the letter spacing for any other script, which has no capitals to open up and
// whose joins (Arabic) and clusters (Devanagari, Bengali) spacing would pull apart.
layout::TextStyle capitalsStyle(layout::TextStyle style, const QString& text);

} // namespace ventrale
