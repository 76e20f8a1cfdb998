#include "app/pdf/styles.h"

#include "app/model/proposal.h"

namespace ventrale {

QString accentHexOrDefault(const QString& text) {
    return isAccentColor(text) ? text : defaultAccentHex;
}

QColor resolveAccentColor(const QString& text) {
    const uint n = accentHexOrDefault(text).mid(1).toUInt(nullptr, 16);
    return QColor::fromRgb(int((n >> 16) & 0xFF), int((n >> 8) & 0xFF), int(n & 0xFF));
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

layout::TextStyle pdfTextStyle(const ProposalFonts& fonts, double size, FontFace face, const QColor& colour,
                               double letterSpacing, double lineHeight) {
    // Semi-bold is nearer to bold than to regular.
    return layout::TextStyle{
        .face = faceHandle(fonts, face),
        .fallback = (face == FontFace::Regular ? fonts.regularFallback : fonts.boldFallback).get(),
        .size = size,
        .color = colour,
        .letterSpacing = letterSpacing,
        .lineHeight = lineHeight};
}

} // namespace ventrale
