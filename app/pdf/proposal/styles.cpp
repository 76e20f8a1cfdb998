#include "app/pdf/proposal/styles.h"

#include "app/model/proposal.h"

namespace ventrale {

QString accentHexOrDefault(const QString& text) {
    return isAccentColor(text) ? text : defaultAccentHex;
}

layout::Color resolveAccentColor(const QString& text) {
    return layout::Color::fromRgb(accentHexOrDefault(text).mid(1).toUInt(nullptr, 16));
}

const layout::FaceHandle& faceHandle(const ProposalFonts& fonts, FontFace face) {
    switch (face) {
    case FontFace::SemiBold:
        return fonts.semiBold;
    case FontFace::Bold:
        return fonts.bold;
    case FontFace::ExtraBold:
        return fonts.extraBold;
    case FontFace::Regular:
        break;
    }
    return fonts.regular;
}

layout::TextStyle pdfTextStyle(const DocumentFonts& fonts, double size, FontFace face,
                               const layout::Color& colour, double letterSpacing, double lineHeight) {
    // Semi-bold is nearer to bold than to regular.
    const ProposalFonts& shared = fonts.fonts;
    return layout::TextStyle{
        .face = faceHandle(shared, face),
        .fallback = (face == FontFace::Regular ? shared.regularFallback : shared.boldFallback).get(),
        .readerLanguage = fonts.readerLanguage,
        .size = size,
        .color = colour,
        .letterSpacing = letterSpacing,
        .lineHeight = lineHeight};
}

layout::TextStyle capitalsStyle(layout::TextStyle style, const QString& text) {
    const auto cased = [](QChar::Script script) {
        return script == QChar::Script_Latin || script == QChar::Script_Cyrillic ||
               script == QChar::Script_Greek || script == QChar::Script_Common ||
               script == QChar::Script_Inherited;
    };
    for (const char32_t c : text.toUcs4()) {
        if (!cased(QChar::script(c))) {
            style.letterSpacing = 0;
            break;
        }
    }
    return style;
}

} // namespace ventrale
