#include "app/model/proposal.h"
#include "app/model/json_text.h"

#include "app/base/number_text.h"
#include "app/base/text.h"
#include "app/model/number_rules.h"
#include "app/model/proposal_field.h"

#include <algorithm>
#include <string>

namespace ventrale {

namespace {

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing key reads like null.
const Json& field(const Json& object, const char* key) {
    static const Json missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

Deliverable readDeliverable(const Json& object) {
    return Deliverable{valueText(field(object, "title")), valueText(field(object, "detail"))};
}

PricingLine readPricingLine(const Json& object) {
    return PricingLine{trimmedText(valueText(field(object, "description"))),
                       clampedNumber(field(object, "qty"), maxQty),
                       clampedNumber(field(object, "rate"), maxRate)};
}

// The object elements of an array, in order, at most limit of them, never none.
template <typename Row, typename ReadRow>
std::vector<Row> readRows(const Json& value, int limit, ReadRow readRow) {
    std::vector<Row> rows;
    if (value.is_array()) {
        for (const Json& element : value) {
            if (int(rows.size()) == limit)
                break;
            if (element.is_object())
                rows.push_back(readRow(element));
        }
    }
    if (rows.empty())
        rows.push_back(Row{});
    return rows;
}

Json memberJson(const Proposal& proposal, const TextField& text) {
    return utf8(proposal.*text.member);
}

Json memberJson(const Proposal& proposal, const NumberField& number) {
    return proposal.*number.member;
}

Json memberJson(const Proposal& proposal, const DeliverablesField& list) {
    Json rows = Json::array();
    for (const Deliverable& row : proposal.*list.member)
        rows.push_back(Json{{"title", utf8(row.title)}, {"detail", utf8(row.detail)}});
    return rows;
}

Json memberJson(const Proposal& proposal, const PricingField& list) {
    Json lines = Json::array();
    for (const PricingLine& line : proposal.*list.member)
        lines.push_back(
            Json{{"description", utf8(line.description)}, {"qty", line.qty}, {"rate", line.rate}});
    return lines;
}

// The JSON text of the members, appended as toJson(proposal).dump() writes them, without making
// the JSON value first.
void appendText(std::string& text, const QString& value) {
    const QByteArray bytes = value.toUtf8();
    appendJsonString(text, std::string_view(bytes.constData(), size_t(bytes.size())));
}

void appendNumber(std::string& text, double value) {
    text += Json(value).dump();
}

void appendMember(std::string& text, const Proposal& proposal, const TextField& field) {
    appendText(text, proposal.*field.member);
}

void appendMember(std::string& text, const Proposal& proposal, const NumberField& field) {
    appendNumber(text, proposal.*field.member);
}

void appendMember(std::string& text, const Proposal& proposal, const DeliverablesField& list) {
    text += '[';
    for (const Deliverable& row : proposal.*list.member) {
        if (text.back() != '[')
            text += ',';
        text += "{\"title\":";
        appendText(text, row.title);
        text += ",\"detail\":";
        appendText(text, row.detail);
        text += '}';
    }
    text += ']';
}

void appendMember(std::string& text, const Proposal& proposal, const PricingField& list) {
    text += '[';
    for (const PricingLine& line : proposal.*list.member) {
        if (text.back() != '[')
            text += ',';
        text += "{\"description\":";
        appendText(text, line.description);
        text += ",\"qty\":";
        appendNumber(text, line.qty);
        text += ",\"rate\":";
        appendNumber(text, line.rate);
        text += '}';
    }
    text += ']';
}

void readMember(Proposal& proposal, const TextField& text, const Json& value) {
    proposal.*text.member = text.read(value, proposal);
}

void readMember(Proposal& proposal, const NumberField& number, const Json& value) {
    proposal.*number.member = clampedNumber(value, number.maximum);
}

void readMember(Proposal& proposal, const DeliverablesField& list, const Json& value) {
    proposal.*list.member = readRows<Deliverable>(value, maxDeliverables, readDeliverable);
}

void readMember(Proposal& proposal, const PricingField& list, const Json& value) {
    proposal.*list.member = readRows<PricingLine>(value, maxPricingLines, readPricingLine);
}

} // namespace

const std::vector<QString>& supportedCurrencies() {
    static const std::vector<QString> codes{"USD", "EUR", "GBP", "PKR", "AED", "CAD", "AUD", "INR"};
    return codes;
}

const std::vector<QString>& supportedTemplates() {
    static const std::vector<QString> names{"classic", "modern", "minimal"};
    return names;
}

const std::vector<QString>& supportedDocumentLanguages() {
    static const std::vector<QString> codes{"en", "ar", "bn", "de", "es", "fr", "hi", "id", "ja",
                                            "ko", "pt", "ru", "sw", "tr", "ur", "vi", "zh", "zh-Hant"};
    return codes;
}

bool isAccentColor(const QString& text) {
    return text.size() == 7 && text.at(0) == QLatin1Char('#') &&
           std::all_of(text.begin() + 1, text.end(), isHexDigit);
}

QString valueText(const Json& value) {
    switch (value.type()) {
    case Json::value_t::string:
        return fromUtf8(value.get_ref<const std::string&>());
    case Json::value_t::null:
    case Json::value_t::discarded:
        return QString();
    case Json::value_t::number_float:
        return ecmaNumberText(value.get<double>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    default:
        return fromUtf8(compactJsonText(value));
    }
}

Json toJson(const Proposal& proposal) {
    Json object = Json::object();
    for (const ProposalField& entry : proposalFields())
        object[entry.key] =
            std::visit([&](const auto& member) { return memberJson(proposal, member); }, entry.member);
    return object;
}

QByteArray toJsonText(const Proposal& proposal) {
    // Compact, non-ASCII as itself; nlohmann always writes a double with a fraction or exponent.
    // The same text as toJson(proposal).dump(), written straight: making the value and dumping it
    // cost several times more, and the text goes into every PDF.
    std::string text;
    text.reserve(4096);
    text += '{';
    for (const ProposalField& entry : proposalFields()) {
        if (text.size() > 1)
            text += ',';
        appendJsonString(text, entry.key);
        text += ':';
        std::visit([&](const auto& member) { appendMember(text, proposal, member); }, entry.member);
    }
    text += '}';
    return QByteArray(text.data(), qsizetype(text.size()));
}

Proposal fromJson(const Json& object) {
    static const Json empty = Json::object();
    const Json& source = object.is_object() ? object : empty;

    Proposal proposal;
    // In key order: the validity date falls back to the issue date read before it.
    for (const ProposalField& entry : proposalFields())
        std::visit([&](const auto& member) { readMember(proposal, member, field(source, entry.key)); },
                   entry.member);
    return proposal;
}

Proposal deepCopy(const Proposal& proposal) {
    const QByteArray text = toJsonText(proposal);
    return fromJson(readJson(std::string_view(text.constData(), size_t(text.size()))).value_or(Json()));
}

QString effectiveAccent(const Proposal& proposal) {
    return isAccentColor(proposal.accentColor) ? proposal.accentColor : defaultAccentColor;
}

bool hasContent(const PricingLine& line) {
    return !trimmedText(line.description).isEmpty() || line.qty != 0 || line.rate != 0;
}

bool hasPricing(const Proposal& proposal) {
    return std::any_of(proposal.pricing.begin(), proposal.pricing.end(),
                       [](const PricingLine& line) { return hasContent(line); });
}

} // namespace ventrale
