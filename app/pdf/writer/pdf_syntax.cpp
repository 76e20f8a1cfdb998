#include "app/pdf/writer/pdf_syntax.h"

#include <charconv>
#include <cmath>

namespace ventrale::pdf {

void appendNumber(QByteArray& out, double value) {
    if (!std::isfinite(value) || std::abs(value) < 0.00005)
        value = 0;
    char buffer[48];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    if (ec != std::errc()) {
        out += '0';
        return;
    }
    char* last = end;
    while (last > buffer && last[-1] == '0')
        --last;
    if (last > buffer && last[-1] == '.')
        --last;
    if (last - buffer == 2 && buffer[0] == '-' && buffer[1] == '0') {
        out += '0';
        return;
    }
    out.append(buffer, last - buffer);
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

QByteArray colorComponents(const QColor& color) {
    QByteArray out;
    appendNumber(out, color.redF());
    out += ' ';
    appendNumber(out, color.greenF());
    out += ' ';
    appendNumber(out, color.blueF());
    return out;
}

QByteArray utf16Hex(QStringView text) {
    static constexpr char digits[] = "0123456789ABCDEF";
    QByteArray out;
    out.reserve(text.size() * 4);
    for (QChar c : text) {
        const char16_t u = c.unicode();
        out += digits[(u >> 12) & 0xf];
        out += digits[(u >> 8) & 0xf];
        out += digits[(u >> 4) & 0xf];
        out += digits[u & 0xf];
    }
    return out;
}

} // namespace ventrale::pdf
