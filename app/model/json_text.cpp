#include "app/model/json_text.h"

#include "app/model/number_rules.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace ventrale {

namespace {

// A number of the text that a double cannot hold, by its place among all numbers of the text.
struct Overflow {
    std::size_t number;
    bool negative;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isNumberCharacter(char c) {
    return isDigit(c) || c == '-' || c == '+' || c == '.' || c == 'e' || c == 'E';
}

std::size_t skipDigits(std::string_view text, std::size_t at) {
    while (at < text.size() && isDigit(text[at]))
        ++at;
    return at;
}

// The number grammar of JSON: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
bool isJsonNumber(std::string_view token) {
    std::size_t at = token.starts_with('-') ? 1 : 0;
    if (at == token.size() || !isDigit(token[at]))
        return false;
    at = token[at] == '0' ? at + 1 : skipDigits(token, at);
    if (at < token.size() && token[at] == '.') {
        const std::size_t fractionEnd = skipDigits(token, at + 1);
        if (fractionEnd == at + 1)
            return false;
        at = fractionEnd;
    }
    if (at < token.size() && (token[at] == 'e' || token[at] == 'E')) {
        ++at;
        if (at < token.size() && (token[at] == '+' || token[at] == '-'))
            ++at;
        const std::size_t exponentEnd = skipDigits(token, at);
        if (exponentEnd == at)
            return false;
        at = exponentEnd;
    }
    return at == token.size();
}

bool overflowsADouble(std::string_view token) {
    return std::isinf(parseLeadingNumber(QString::fromLatin1(token.data(), qsizetype(token.size()))));
}

// The numbers outside strings that overflow a double. The parser refuses them, so each is
// replaced by 0 in a copy of the text (left empty when there are none) and put back as an
// infinity while the value is built. Only complete JSON numbers are replaced, so text that is not
// JSON stays not JSON.
std::vector<Overflow> findOverflows(std::string_view text, std::string& replaced) {
    std::vector<Overflow> overflows;
    std::size_t numbers = 0;
    std::size_t copiedUpTo = 0;
    bool inString = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (inString) {
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
            continue;
        }
        if (c != '-' && !isDigit(c))
            continue;
        std::size_t end = at;
        while (end < text.size() && isNumberCharacter(text[end]))
            ++end;
        const std::string_view token = text.substr(at, end - at);
        if (isJsonNumber(token) && overflowsADouble(token)) {
            overflows.push_back({numbers, token.front() == '-'});
            replaced.append(text.substr(copiedUpTo, at - copiedUpTo)).append("0");
            copiedUpTo = end;
        }
        ++numbers;
        at = end - 1;
    }
    if (!overflows.empty())
        replaced.append(text.substr(copiedUpTo));
    return overflows;
}

// Builds the value from the parser's events, keeping the open arrays and objects on a stack of
// its own and refusing to open one beyond maxJsonDepth.
class ValueBuilder final : public nlohmann::json_sax<Json> {
public:
    explicit ValueBuilder(std::vector<Overflow> overflows)
        : overflows(std::move(overflows)) {}

    Json take() { return std::move(root); }

    bool null() override { return place(Json(nullptr)); }
    bool boolean(bool value) override { return place(Json(value)); }
    bool number_integer(number_integer_t value) override { return placeNumber(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return placeNumber(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return placeNumber(Json(value)); }
    bool string(string_t& value) override { return place(Json(std::move(value))); }
    bool binary(binary_t&) override { return false; } // JSON text has none
    bool start_object(std::size_t) override { return open(Json::object()); }
    bool key(string_t& name) override {
        member = &(*containers.back())[std::move(name)];
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(Json::array()); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&, const Json::exception&) override { return false; }

private:
    Json* put(Json&& value) {
        if (containers.empty()) {
            root = std::move(value);
            return &root;
        }
        Json& parent = *containers.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *member = std::move(value);
        return member;
    }

    bool place(Json&& value) {
        put(std::move(value));
        return true;
    }

    bool placeNumber(Json&& value) {
        const std::size_t number = numbers++;
        if (nextOverflow < overflows.size() && overflows[nextOverflow].number == number) {
            const double infinity = std::numeric_limits<double>::infinity();
            return place(Json(overflows[nextOverflow++].negative ? -infinity : infinity));
        }
        return place(std::move(value));
    }

    bool open(Json&& container) {
        if (containers.size() == std::size_t(maxJsonDepth))
            return false;
        containers.push_back(put(std::move(container)));
        return true;
    }

    bool close() {
        containers.pop_back();
        return true;
    }

    Json root;
    std::vector<Json*> containers;
    Json* member = nullptr;
    std::vector<Overflow> overflows;
    std::size_t nextOverflow = 0;
    std::size_t numbers = 0;
};

// The length of the well-formed UTF-8 sequence that starts at, or zero for none: the lead byte
// bounds the second (no overlong form, no surrogate, nothing past U+10FFFF), the rest are
// continuation bytes.
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
    }
    return length;
}

} // namespace

void appendJsonString(std::string& text, std::string_view utf8) {
    const std::size_t start = text.size();
    text += '"';
    std::size_t plain = 0; // the first byte not yet appended
    for (std::size_t at = 0; at < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[at]);
        if (c >= 0x80) {
            const std::size_t length = sequenceLength(utf8, at);
            if (length == 0) {
                // Broken sequences are replaced as the library replaces them: by the library.
                text.resize(start);
                text += Json(std::string(utf8)).dump(-1, ' ', false, Json::error_handler_t::replace);
                return;
            }
            at += length;
            continue;
        }
        if (c >= 0x20 && c != '"' && c != '\\') {
            ++at;
            continue;
        }
        text.append(utf8.substr(plain, at - plain));
        switch (c) {
        case '"':
            text += "\\\"";
            break;
        case '\\':
            text += "\\\\";
            break;
        case '\b':
            text += "\\b";
            break;
        case '\f':
            text += "\\f";
            break;
        case '\n':
            text += "\\n";
            break;
        case '\r':
            text += "\\r";
            break;
        case '\t':
            text += "\\t";
            break;
        default: {
            static constexpr char digits[] = "0123456789abcdef";
            const char escaped[] = {'\\', 'u', '0', '0', digits[c >> 4], digits[c & 0xf]};
            text.append(escaped, sizeof escaped);
        }
        }
        plain = ++at;
    }
    text.append(utf8.substr(plain));
    text += '"';
}

std::optional<Json> readJson(std::string_view text) {
    std::string replaced;
    std::vector<Overflow> overflows = findOverflows(text, replaced);
    const std::string_view input = overflows.empty() ? text : std::string_view(replaced);
    ValueBuilder builder(std::move(overflows));
    if (!Json::sax_parse(input.data(), input.data() + input.size(), &builder))
        return std::nullopt;
    return builder.take();
}

std::string compactJsonText(const Json& value) {
    const auto leafText = [](const Json& leaf) {
        return leaf.dump(-1, ' ', false, Json::error_handler_t::replace);
    };
    struct Open {
        const Json* container;
        Json::const_iterator next;
    };
    std::string text;
    std::vector<Open> open;
    const Json* pending = &value;
    for (;;) {
        if (pending) {
            if (pending->is_structured()) {
                text += pending->is_array() ? '[' : '{';
                open.push_back({pending, pending->cbegin()});
            } else {
                text += leafText(*pending);
            }
            pending = nullptr;
        }
        if (open.empty())
            return text;
        Open& top = open.back();
        if (top.next == top.container->cend()) {
            text += top.container->is_array() ? ']' : '}';
            open.pop_back();
            continue;
        }
        if (top.next != top.container->cbegin())
            text += ',';
        if (top.container->is_object())
            text += leafText(Json(top.next.key())) + ':';
        pending = &*top.next;
        ++top.next;
    }
}

} // namespace ventrale
