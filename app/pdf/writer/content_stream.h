#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <span>
#include <string_view>

namespace ventrale::pdf {

// A rectangle in PDF user space: origin bottom-left, y up.
struct PdfRect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A glyph of a text run: its id, its pen position relative to the run's origin, and the advance the
// reader will apply for it (the width in the font's W array, at the run's size).
struct PlacedGlyph {
    uint16_t id = 0;
    double x = 0;
    double advance = 0;
    double rise = 0; // above the baseline
};

// The operators of one page's content stream.
class ContentStream {
public:
    // Components from 0 to 1.
    void setFillColor(double red, double green, double blue);
    void setStrokeColor(double red, double green, double blue);
    void setLineWidth(double width);

    void appendRectangle(const PdfRect& rect);
    // Corners drawn as cubic Béziers; the radius is limited to half the shorter side.
    void appendRoundedRectangle(const PdfRect& rect, double radius);
    void fill();
    void stroke();

    // One text object: the glyphs by id (two-byte codes, Identity-H) with letter spacing as Tc and
    // any other difference from the glyphs' advances as TJ adjustments.
    void showGlyphs(const QByteArray& fontName, double size, double letterSpacing, double x, double y,
                    std::span<const PlacedGlyph> glyphs);

    // Marks the glyphs up to endMarkedContent as standing for text, in marked content with the tag
    // (a Span unless told). Extractors that split widely letter-spaced glyphs into single letters
    // take this text instead.
    void beginActualText(const QString& text, const QByteArray& tag = "Span");
    // Marks the glyphs up to endMarkedContent as text in the language (a tag such as "ar").
    void beginLanguage(const QString& language);
    // Marked content with the tag and the entries of its property list ("/Type /Background");
    // BMC without. With an MCID, of a structure element's content.
    void beginMarkedContent(const QByteArray& tag, const QByteArray& properties = {});
    void beginMarkedContent(const QByteArray& tag, int mcid);
    void endMarkedContent();

    // The image filling rect, turned as its orientation says (numbered as in Exif, 1: as stored).
    void drawImage(const QByteArray& imageName, const PdfRect& rect, int orientation = 1);

    const QByteArray& bytes() const { return m_bytes; }

    // The letter spacing (Tc) in effect.
    double letterSpacing() const { return m_letterSpacing; }
    // Operators written before by a stream with the letter spacing in effect that this one has,
    // which they left at letterSpacingAfter.
    void appendWritten(QByteArrayView operators, double letterSpacingAfter);

private:
    // At most six numbers, each followed by a space, then the operator (at most eight bytes).
    void appendOperation(std::initializer_list<double> values, std::string_view op);

    QByteArray m_bytes;
    double m_letterSpacing = 0; // the Tc in effect: text objects inherit it
};

} // namespace ventrale::pdf
