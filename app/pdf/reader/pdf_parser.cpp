#include "app/pdf/reader/pdf_parser.h"

#include <charconv>

namespace ventrale::pdf {

namespace {

// Far more objects than the parts of a proposal's PDF that are read, few enough to stay small.
constexpr qsizetype maxValues = 1 << 18;
// Several times the largest file read: a file whose objects overlap cannot make reading quadratic.
constexpr qsizetype maxScanned = qsizetype(512) * 1024 * 1024;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isRegular(char c) {
    return !isPdfSpace(c) && !isPdfDelimiter(c);
}

} // namespace

void ReadBudget::spendValue() {
    if (++values > maxValues)
        throw PdfReadError("too many objects");
}

void ReadBudget::spendScan(qsizetype bytes) {
    scanned += bytes;
    if (scanned > maxScanned)
        throw PdfReadError("too much to scan");
}

bool isPdfSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isPdfDelimiter(char c) {
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '[':
    case ']':
    case '{':
    case '}':
    case '/':
    case '%':
        return true;
    default:
        return false;
    }
}

PdfParser::PdfParser(QByteArrayView data, qsizetype position, ReadBudget& budget)
    : m_data(data)
    , m_position(position)
    , m_budget(budget) {}

void PdfParser::skipSpace() {
    const qsizetype start = m_position;
    while (m_position < m_data.size()) {
        const char c = m_data[m_position];
        if (isPdfSpace(c)) {
            ++m_position;
        } else if (c == '%') {
            while (m_position < m_data.size() && m_data[m_position] != '\n' && m_data[m_position] != '\r')
                ++m_position;
        } else {
            break;
        }
    }
    // Counted, as the same run of white space may be gone through again for each reference to it.
    m_budget.spendScan(m_position - start);
}

QByteArrayView PdfParser::token() const {
    qsizetype end = m_position;
    while (end < m_data.size() && isRegular(m_data[end])) {
        if (end - m_position == maxToken)
            throw PdfReadError("token too long");
        ++end;
    }
    return m_data.sliced(m_position, end - m_position);
}

bool PdfParser::readKeyword(QByteArrayView word) {
    const qsizetype start = m_position;
    skipSpace();
    if (token() == word) {
        m_position += word.size();
        return true;
    }
    m_position = start;
    return false;
}

std::optional<qint64> PdfParser::readUnsigned() {
    const qsizetype start = m_position;
    skipSpace();
    const QByteArrayView digits = token();
    qint64 value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.isEmpty() || error != std::errc() || end != digits.data() + digits.size() || value < 0) {
        m_position = start;
        return std::nullopt;
    }
    m_position += digits.size();
    return value;
}

PdfValue PdfParser::readValue() {
    return readValue(0);
}

PdfValue PdfParser::readValue(int depth) {
    if (depth > maxNesting)
        throw PdfReadError("objects nested too deep");
    skipSpace();
    if (atEnd())
        throw PdfReadError("file ends inside an object");
    m_budget.spendValue();
    const char c = m_data[m_position];
    if (c == '(')
        return readLiteralString();
    if (c == '/')
        return readName();
    if (c == '<' && m_position + 1 < m_data.size() && m_data[m_position + 1] == '<') {
        m_position += 2;
        PdfValue dictionary;
        dictionary.kind = PdfValue::Kind::Dictionary;
        for (;;) {
            skipSpace();
            if (m_data.sliced(m_position).startsWith(">>")) {
                m_position += 2;
                return dictionary;
            }
            if (atEnd() || m_data[m_position] != '/')
                throw PdfReadError("dictionary key is not a name");
            PdfValue key = readName();
            dictionary.items.push_back(readValue(depth + 1));
            dictionary.keys.append(std::move(key.text));
        }
    }
    if (c == '<')
        return readHexString();
    if (c == '[') {
        ++m_position;
        PdfValue array;
        array.kind = PdfValue::Kind::Array;
        for (;;) {
            skipSpace();
            if (!atEnd() && m_data[m_position] == ']') {
                ++m_position;
                return array;
            }
            array.items.push_back(readValue(depth + 1));
        }
    }
    if (c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'))
        return readNumberOrReference();
    PdfValue value;
    for (const bool truth : {true, false}) {
        if (readKeyword(truth ? "true" : "false")) {
            value.kind = PdfValue::Kind::Boolean;
            value.boolean = truth;
            return value;
        }
    }
    if (readKeyword("null"))
        return value;
    throw PdfReadError("not an object");
}

PdfValue PdfParser::readNumberOrReference() {
    const QByteArrayView text = token();
    if (text.isEmpty())
        throw PdfReadError("not a number");
    PdfValue value;
    value.kind = PdfValue::Kind::Number;
    bool ok = false;
    value.number = text.toByteArray().toDouble(&ok);
    if (!ok)
        throw PdfReadError("not a number");
    m_position += text.size();
    // "12 0 R" reads as one reference.
    if (value.isInteger() && value.number >= 0) {
        const qsizetype afterNumber = m_position;
        if (const std::optional<qint64> generation = readUnsigned();
            generation && *generation <= 65535 && readKeyword("R")) {
            value.kind = PdfValue::Kind::Reference;
            value.reference = {int(value.number), int(*generation)};
            return value;
        }
        m_position = afterNumber;
    }
    return value;
}

PdfValue PdfParser::readLiteralString() {
    PdfValue value;
    value.kind = PdfValue::Kind::String;
    ++m_position;
    int open = 1;
    while (m_position < m_data.size()) {
        m_budget.spendScan(1);
        const char c = m_data[m_position++];
        if (c == '(') {
            ++open;
        } else if (c == ')') {
            if (--open == 0)
                return value;
        } else if (c == '\\') {
            if (m_position >= m_data.size())
                break;
            const char escaped = m_data[m_position++];
            switch (escaped) {
            case 'n':
                value.text.append('\n');
                break;
            case 'r':
                value.text.append('\r');
                break;
            case 't':
                value.text.append('\t');
                break;
            case 'b':
                value.text.append('\b');
                break;
            case 'f':
                value.text.append('\f');
                break;
            case '\r':
                if (m_position < m_data.size() && m_data[m_position] == '\n')
                    ++m_position;
                break;
            case '\n':
                break;
            default:
                if (escaped >= '0' && escaped <= '7') {
                    int code = escaped - '0';
                    for (int i = 0; i < 2 && m_position < m_data.size() && m_data[m_position] >= '0' &&
                                    m_data[m_position] <= '7';
                         ++i)
                        code = code * 8 + (m_data[m_position++] - '0');
                    value.text.append(char(code & 0xff));
                } else {
                    value.text.append(escaped);
                }
            }
            continue;
        }
        if (open > 0)
            value.text.append(c);
    }
    throw PdfReadError("file ends inside a string");
}

PdfValue PdfParser::readHexString() {
    PdfValue value;
    value.kind = PdfValue::Kind::String;
    ++m_position;
    int high = -1;
    while (m_position < m_data.size()) {
        m_budget.spendScan(1);
        const char c = m_data[m_position++];
        if (c == '>') {
            if (high >= 0)
                value.text.append(char(high << 4));
            return value;
        }
        if (isPdfSpace(c))
            continue;
        const int digit = hexDigit(c);
        if (digit < 0)
            throw PdfReadError("not a hex string");
        if (high < 0) {
            high = digit;
        } else {
            value.text.append(char(high << 4 | digit));
            high = -1;
        }
    }
    throw PdfReadError("file ends inside a string");
}

PdfValue PdfParser::readName() {
    PdfValue value;
    value.kind = PdfValue::Kind::Name;
    ++m_position;
    const QByteArrayView text = token();
    m_position += text.size();
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '#') {
            const int high = i + 1 < text.size() ? hexDigit(text[i + 1]) : -1;
            const int low = i + 2 < text.size() ? hexDigit(text[i + 2]) : -1;
            if (high >= 0 && low >= 0) {
                value.text.append(char(high << 4 | low));
                i += 2;
                continue;
            }
        }
        value.text.append(text[i]);
    }
    return value;
}

} // namespace ventrale::pdf
