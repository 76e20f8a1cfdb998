/*
 * Writes numbers, strings and names in PDF syntax as plain bytes. Numbers are formatted into a
 * small stack buffer and then appended in one piece. Text takes one of two forms: bare ASCII, or
 * UTF-16BE behind a byte-order mark, which textString writes in hex and appendTextLiteral as
 * escaped bytes.
 */
#include "app/pdf/writer/pdf_syntax.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace ventrale::pdf {

char* writeNumber(char* out, double value) {
    // PDF has no notation for infinity or NaN, so these become 0.
    if (!std::isfinite(value))
        value = 0;
    const double scaled = roundHalfAway(value * 10000);
    // Past about 9e15 a double can no longer tell neighbouring whole numbers apart, so the fourth
    // decimal means nothing. The clamp keeps the cast within the range of long long.
    if (std::abs(scaled) >= 9e15) {
        // Far beyond any page: whole units are plenty.
        auto [end, ec] =
            std::to_chars(out, out + maxNumberLength, static_cast<long long>(std::clamp(value, -9e18, 9e18)));
        return ec == std::errc() ? end : out;
    }
    // Whole ten-thousandths, written without a detour through a formatting library, the fraction
    // two digits at a time: content streams hold thousands of numbers.
    static constexpr char pairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    const long long units = static_cast<long long>(scaled);
    const unsigned long long magnitude =
        units < 0 ? 0ull - static_cast<unsigned long long>(units) : static_cast<unsigned long long>(units);
    char* p = out;
    // Nothing that rounds to zero is negative.
    if (units < 0)
        *p++ = '-';
    // For example 595.27559 is scaled to 5952756, which splits into 595 and 2756. -0.5 gives
    // -5000: the sign is already out, whole is 0 and fraction is 5000.
    const unsigned long long whole = magnitude / 10000;
    const unsigned fraction = unsigned(magnitude % 10000);
    if (whole < 10)
        *p++ = char('0' + whole);
    else
        p = std::to_chars(p, out + maxNumberLength, whole).ptr;
    if (fraction != 0) {
        *p++ = '.';
        // Both pairs are written with their leading zeros, so a fraction of 5 becomes 0005.
        std::memcpy(p, pairs + 2 * (fraction / 100), 2);
        std::memcpy(p + 2, pairs + 2 * (fraction % 100), 2);
        p += 4;
        // Needs no lower bound: the fraction is not zero, so a digit other than 0 stops the loop
        // before the point.
        while (p[-1] == '0')
            --p;
    }
    return p;
}

void appendNumber(QByteArray& out, double value) {
    char buffer[maxNumberLength];
    appendBytes(out, std::string_view(buffer, size_t(writeNumber(buffer, value) - buffer)));
}

void appendInteger(QByteArray& out, long long value) {
    char buffer[maxNumberLength];
    appendBytes(out, std::string_view(
                         buffer, size_t(std::to_chars(buffer, buffer + sizeof buffer, value).ptr - buffer)));
}

QByteArray number(double value) {
    QByteArray out;
    appendNumber(out, value);
    return out;
}

QByteArray textString(const QString& text) {
    bool plain = true;
    for (QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            plain = false;
            break;
        }
    }
    if (!plain)
        return "<FEFF" + utf16Hex(text) + '>';
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '(';
    for (QChar c : text) {
        const char ch = char(c.unicode());
        if (ch == '(' || ch == ')' || ch == '\\')
            out += '\\';
        out += ch;
    }
    out += ')';
    return out;
}

void appendTextLiteral(QByteArray& out, const QString& text) {
    const bool plain = std::all_of(text.begin(), text.end(),
                                   [](QChar c) { return c.unicode() >= 0x20 && c.unicode() <= 0x7e; });
    // UTF-16 bytes can equal any of these characters: U+0128 ends in the byte of an opening
    // parenthesis, U+010D in a carriage return. Readers take a bare carriage return in a literal
    // string for a line feed, which would change the character, so it has to be escaped.
    const auto appendByte = [&out](char byte) {
        switch (byte) {
        case '(':
        case ')':
        case '\\':
            out += '\\';
            out += byte;
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += byte;
        }
    };
    out += '(';
    if (!plain)
        out += "\xFE\xFF";
    for (QChar c : text) {
        // Plain text has a zero high byte throughout and is written without it, one byte a
        // character.
        if (!plain)
            appendByte(char(c.unicode() >> 8));
        appendByte(char(c.unicode() & 0xFF));
    }
    out += ')';
}

void appendUtf16Hex(QByteArray& out, QStringView text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    const qsizetype start = out.size();
    // The new room is uninitialised, and the loop fills it exactly, four digits a unit. A
    // character outside the basic plane is two surrogate units and so takes eight.
    out.resize(start + text.size() * 4);
    char* p = out.data() + start;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        *p++ = digits[(u >> 12) & 0xf];
        *p++ = digits[(u >> 8) & 0xf];
        *p++ = digits[(u >> 4) & 0xf];
        *p++ = digits[u & 0xf];
    }
}

QByteArray utf16Hex(QStringView text) {
    QByteArray out;
    appendUtf16Hex(out, text);
    return out;
}

QByteArray name(const QByteArray& bytes) {
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out = "/";
    for (char c : bytes) {
        // Unsigned, so that bytes above 127 fail the range test and index the digits correctly.
        const auto u = static_cast<unsigned char>(c);
        // The number sign is in the list because it starts an escape itself. A space is outside
        // the range: "A B" becomes /A#20B.
        if (u > 0x20 && u < 0x7F && !QByteArray("#()<>[]{}/%").contains(c)) {
            out += c;
        } else {
            out += '#';
            out += digits[u >> 4];
            out += digits[u & 0xF];
        }
    }
    return out;
}

} // namespace ventrale::pdf
