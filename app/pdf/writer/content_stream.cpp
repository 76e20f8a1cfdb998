#include "app/pdf/writer/content_stream.h"

#include "app/pdf/writer/pdf_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ventrale::pdf {

namespace {

// Control point distance of a cubic Bézier quarter circle, as a fraction of the radius.
constexpr double kappa = 0.5522847498;

// A whole number of tenths written as writeNumber writes tenths / 10, without its general
// rounding: most glyphs of a line have an adjustment. Numbers too large for a page go to it.
char* writeTenths(char* out, double tenths) {
    if (!(std::abs(tenths) < 1e12))
        return writeNumber(out, tenths / 10);
    const long long units = static_cast<long long>(tenths);
    const unsigned long long magnitude =
        units < 0 ? 0ull - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    char* p = out;
    if (units < 0)
        *p++ = '-';
    p = std::to_chars(p, out + maxNumberLength, magnitude / 10).ptr;
    if (magnitude % 10 != 0) {
        *p++ = '.';
        *p++ = char('0' + magnitude % 10);
    }
    return p;
}

} // namespace

void ContentStream::appendOperation(std::initializer_list<double> values, std::string_view op) {
    // Written into a buffer and appended at once: an append costs more than writing a number.
    constexpr std::size_t mostNumbers = 6;
    constexpr std::size_t longestOperator = 8;
    char buffer[mostNumbers * (maxNumberLength + 1) + longestOperator];
    Q_ASSERT(values.size() <= mostNumbers && op.size() <= longestOperator);
    char* p = buffer;
    for (double value : values) {
        p = writeNumber(p, value);
        *p++ = ' ';
    }
    std::memcpy(p, op.data(), op.size());
    p += op.size();
    appendBytes(m_bytes, std::string_view(buffer, size_t(p - buffer)));
}

void ContentStream::setFillColor(double red, double green, double blue) {
    appendOperation({red, green, blue}, "rg\n");
}

void ContentStream::setStrokeColor(double red, double green, double blue) {
    appendOperation({red, green, blue}, "RG\n");
}

void ContentStream::setLineWidth(double width) {
    appendOperation({width}, "w\n");
}

void ContentStream::appendRectangle(const PdfRect& rect) {
    appendOperation({rect.x, rect.y, rect.width, rect.height}, "re\n");
}

void ContentStream::appendRoundedRectangle(const PdfRect& rect, double radius) {
    const double r = std::clamp(radius, 0.0, std::min(rect.width, rect.height) / 2);
    if (r <= 0) {
        appendRectangle(rect);
        return;
    }
    const double left = rect.x;
    const double bottom = rect.y;
    const double right = rect.x + rect.width;
    const double top = rect.y + rect.height;
    const double k = r * kappa;
    appendOperation({left + r, bottom}, "m\n");
    appendOperation({right - r, bottom}, "l\n");
    appendOperation({right - r + k, bottom, right, bottom + r - k, right, bottom + r}, "c\n");
    appendOperation({right, top - r}, "l\n");
    appendOperation({right, top - r + k, right - r + k, top, right - r, top}, "c\n");
    appendOperation({left + r, top}, "l\n");
    appendOperation({left + r - k, top, left, top - r + k, left, top - r}, "c\n");
    appendOperation({left, bottom + r}, "l\n");
    appendOperation({left, bottom + r - k, left + r - k, bottom, left + r, bottom}, "c\nh\n");
}

void ContentStream::fill() {
    appendBytes(m_bytes, "f\n");
}

void ContentStream::stroke() {
    appendBytes(m_bytes, "S\n");
}

void ContentStream::showGlyphs(const QByteArray& fontName, double size, double letterSpacing, double x,
                               double y, std::span<const PlacedGlyph> glyphs) {
    if (glyphs.empty() || size <= 0)
        return;
    appendBytes(m_bytes, "BT\n/");
    appendBytes(m_bytes, std::string_view(fontName.constData(), size_t(fontName.size())));
    appendBytes(m_bytes, " ");
    appendOperation({size}, "Tf\n");
    if (letterSpacing != m_letterSpacing) {
        appendOperation({letterSpacing}, "Tc\n");
        m_letterSpacing = letterSpacing;
    }
    appendOperation({x, y}, "Td\n[<");

    // Written straight into the stream's buffer: text is most of a page's operators.
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype start = m_bytes.size();
    const bool raised =
        std::any_of(glyphs.begin(), glyphs.end(), [](const PlacedGlyph& g) { return g.rise != 0; });
    const qsizetype perGlyph = raised ? 2 * maxNumberLength + 16 : maxNumberLength + 6;
    m_bytes.resize(start + qsizetype(glyphs.size()) * perGlyph + 32);
    char* p = m_bytes.data() + start;
    double pen = 0;
    double rise = 0;
    for (const PlacedGlyph& glyph : glyphs) {
        // A raised glyph (a mark on its base) gets a text rise of its own; the pen goes on.
        if (glyph.rise != rise) {
            static constexpr char closeArray[] = ">] TJ\n";
            std::memcpy(p, closeArray, sizeof closeArray - 1);
            p += sizeof closeArray - 1;
            p = writeNumber(p, roundHalfAway(glyph.rise * 1000) / 1000);
            static constexpr char setRise[] = " Ts\n[<";
            std::memcpy(p, setRise, sizeof setRise - 1);
            p += sizeof setRise - 1;
            rise = glyph.rise;
        }
        // TJ numbers are thousandths of the text size, positive to the left.
        const double tenths = roundHalfAway((pen - glyph.x) / size * 1000 * 10);
        const double adjustment = tenths / 10;
        if (adjustment != 0) {
            *p++ = '>';
            p = writeTenths(p, tenths);
            *p++ = '<';
        }
        *p++ = digits[(glyph.id >> 12) & 0xf];
        *p++ = digits[(glyph.id >> 8) & 0xf];
        *p++ = digits[(glyph.id >> 4) & 0xf];
        *p++ = digits[glyph.id & 0xf];
        pen = pen - adjustment / 1000 * size + glyph.advance + letterSpacing;
    }
    static constexpr char close[] = ">] TJ\n";
    std::memcpy(p, close, sizeof close - 1);
    p += sizeof close - 1;
    // The rise is text state that outlives the text object.
    if (rise != 0) {
        static constexpr char resetRise[] = "0 Ts\n";
        std::memcpy(p, resetRise, sizeof resetRise - 1);
        p += sizeof resetRise - 1;
    }
    static constexpr char end[] = "ET\n";
    std::memcpy(p, end, sizeof end - 1);
    p += sizeof end - 1;
    m_bytes.truncate(p - m_bytes.constData());
}

void ContentStream::appendWritten(QByteArrayView operators, double letterSpacingAfter) {
    m_bytes.append(operators);
    m_letterSpacing = letterSpacingAfter;
}

void ContentStream::beginActualText(const QString& text, const QByteArray& tag) {
    m_bytes += '/' + tag + " <</ActualText ";
    appendTextLiteral(m_bytes, text);
    m_bytes += ">> BDC\n";
}

void ContentStream::beginLanguage(const QString& language) {
    m_bytes += "/Span <</Lang ";
    appendTextLiteral(m_bytes, language);
    m_bytes += ">> BDC\n";
}

void ContentStream::beginMarkedContent(const QByteArray& tag, const QByteArray& properties) {
    m_bytes += '/' + tag + (properties.isEmpty() ? QByteArray(" BMC\n") : " <<" + properties + ">> BDC\n");
}

void ContentStream::beginMarkedContent(const QByteArray& tag, int mcid) {
    appendBytes(m_bytes, "/");
    appendBytes(m_bytes, std::string_view(tag.constData(), size_t(tag.size())));
    appendBytes(m_bytes, " <</MCID ");
    appendInteger(m_bytes, mcid);
    appendBytes(m_bytes, ">> BDC\n");
}

void ContentStream::endMarkedContent() {
    appendBytes(m_bytes, "EMC\n");
}

void ContentStream::drawImage(const QByteArray& imageName, const PdfRect& rect, int orientation) {
    // Where the unit square of the stored image goes in the unit square shown, for each orientation:
    // u' = a u + c v + e, v' = b u + d v + f, with v up and the image's first row at the top.
    static constexpr double turns[8][6] = {
        {1, 0, 0, 1, 0, 0},   {-1, 0, 0, 1, 1, 0}, {-1, 0, 0, -1, 1, 1}, {1, 0, 0, -1, 0, 1},
        {0, -1, -1, 0, 1, 1}, {0, -1, 1, 0, 0, 1}, {0, 1, 1, 0, 0, 0},   {0, 1, -1, 0, 1, 0},
    };
    const double* t = turns[orientation >= 1 && orientation <= 8 ? orientation - 1 : 0];
    m_bytes += "q\n";
    appendOperation({rect.width * t[0], rect.height * t[1], rect.width * t[2], rect.height * t[3],
                     rect.x + rect.width * t[4], rect.y + rect.height * t[5]},
                    "cm\n/");
    m_bytes.append(imageName).append(" Do\nQ\n");
}

} // namespace ventrale::pdf
