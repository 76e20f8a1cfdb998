#pragma once

#include <QByteArray>
#include <QString>

#include <cmath>
#include <cstring>
#include <string_view>

// The lexical pieces of PDF: numbers, names, strings.
namespace ventrale::pdf {

// Appends bytes to out, straight into the room left at its end where there is some: for the few
// bytes of an operator or a number, the library's append (a general insertion) costs several
// times as much as the bytes.
inline void appendBytes(QByteArray& out, std::string_view bytes) {
    QByteArray::DataPointer& d = out.data_ptr();
    const qsizetype length = qsizetype(bytes.size());
    if (d.needsDetach() || d.freeSpaceAtEnd() < length) {
        out.append(bytes.data(), length);
        return;
    }
    std::memcpy(d.data() + d.size, bytes.data(), bytes.size());
    d.size += length;
    d.data()[d.size] = '\0';
}

// At most four decimals, trailing zeros dropped: 595.2756, 7, -0.5.
void appendNumber(QByteArray& out, double value);
// The same into a buffer with room for maxNumberLength characters; returns the end.
inline constexpr int maxNumberLength = 32;
char* writeNumber(char* out, double value);
QByteArray number(double value);
// A whole number as appendNumber writes it, without its rounding: object numbers, offsets, MCIDs.
void appendInteger(QByteArray& out, long long value);

// std::round, half away from zero, without the call into the maths library it makes where the
// processor has no rounding instruction: content streams round thousands of numbers. Exact for
// |value| < 2^52, where taking off the whole part loses nothing.
inline double roundHalfAway(double value) {
    if (!(std::abs(value) < 4503599627370496.0))
        return value;
    const double whole = double(static_cast<long long>(value));
    const double rest = value - whole;
    return rest >= 0.5 ? whole + 1 : rest <= -0.5 ? whole - 1 : whole;
}

// A text string: a literal string with ( ) \ escaped when every character is printable ASCII,
// otherwise UTF-16BE with a byte-order mark, written in hex.
QByteArray textString(const QString& text);
// The same text string as a literal string throughout, UTF-16BE bytes as they are but for the
// escaped ones, half the length of the hex form: for the many texts of content streams.
void appendTextLiteral(QByteArray& out, const QString& text);

// Four hex digits per UTF-16 unit, upper case.
QByteArray utf16Hex(QStringView text);
void appendUtf16Hex(QByteArray& out, QStringView text);

// A name: "/" and the bytes, each one that is not a regular character written as "#" and two hex
// digits ("application/json" is /application#2Fjson).
QByteArray name(const QByteArray& bytes);

} // namespace ventrale::pdf
