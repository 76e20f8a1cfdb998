#include "app/model/proposal.h"

#include "app/base/number_text.h"
#include "app/base/text.h"
#include "app/model/number_rules.h"

#include <algorithm>
#include <string>

namespace ventrale {

namespace {

constexpr qsizetype maxLogoLength = 307'200;
const QString defaultAccent = QStringLiteral("#036efc");

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString fromUtf8(const std::string& text) {
    return QString::fromStdString(text);
}

// A missing key reads like null.
const Json& field(const Json& object, const char* key) {
    static const Json missing;
    const auto it = object.find(key);
    return it == object.end() ? missing : *it;
}

std::optional<QString> stringField(const Json& object, const char* key) {
    const Json& value = field(object, key);
    if (!value.is_string())
        return std::nullopt;
    return fromUtf8(value.get_ref<const std::string&>());
}

QString textField(const Json& object, const char* key) {
    return stringField(object, key).value_or(QString());
}

bool isHexDigit(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

bool isBase64Letter(QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
           (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('/');
}

// Standard alphabet, no white space. Padding, when present, is complete ("QQ==", "QUI="); the
// unpadded form is accepted too, except for a lone last character, which cannot encode a byte.
bool isBase64Text(const QString& text) {
    qsizetype letters = text.size();
    while (letters > 0 && text.size() - letters < 2 && text.at(letters - 1) == QLatin1Char('='))
        --letters;
    const bool padded = letters < text.size();
    if (padded && text.size() % 4 != 0)
        return false;
    if (letters % 4 == 1)
        return false;
    return std::all_of(text.begin(), text.begin() + letters, isBase64Letter);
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

bool isOneOf(const QString& text, const std::vector<QString>& values) {
    return std::find(values.begin(), values.end(), text) != values.end();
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
    Json deliverables = Json::array();
    for (const Deliverable& row : proposal.deliverables)
        deliverables.push_back(Json{{"title", utf8(row.title)}, {"detail", utf8(row.detail)}});
    Json pricing = Json::array();
    for (const PricingLine& line : proposal.pricing)
        pricing.push_back(
            Json{{"description", utf8(line.description)}, {"qty", line.qty}, {"rate", line.rate}});

    Json object = Json::object();
    object["proposalNumber"] = utf8(proposal.proposalNumber);
    object["currency"] = utf8(proposal.currency);
    object["issueDate"] = utf8(proposal.issueDate);
    object["validUntil"] = utf8(proposal.validUntil);
    object["reference"] = utf8(proposal.reference);
    object["proposalTitle"] = utf8(proposal.proposalTitle);
    object["businessName"] = utf8(proposal.businessName);
    object["businessEmail"] = utf8(proposal.businessEmail);
    object["businessPhone"] = utf8(proposal.businessPhone);
    object["businessWebsite"] = utf8(proposal.businessWebsite);
    object["businessAddress"] = utf8(proposal.businessAddress);
    object["clientName"] = utf8(proposal.clientName);
    object["clientCompany"] = utf8(proposal.clientCompany);
    object["clientEmail"] = utf8(proposal.clientEmail);
    object["clientAddress"] = utf8(proposal.clientAddress);
    object["executiveSummary"] = utf8(proposal.executiveSummary);
    object["objectives"] = utf8(proposal.objectives);
    object["scope"] = utf8(proposal.scope);
    object["timeline"] = utf8(proposal.timeline);
    object["discountRate"] = proposal.discountRate;
    object["taxRate"] = proposal.taxRate;
    object["terms"] = utf8(proposal.terms);
    object["notes"] = utf8(proposal.notes);
    object["accentColor"] = utf8(proposal.accentColor);
    object["template"] = utf8(proposal.templateName);
    object["logo"] = utf8(proposal.logo);
    object["deliverables"] = std::move(deliverables);
    object["pricing"] = std::move(pricing);
    return object;
}

QByteArray toJsonText(const Proposal& proposal) {
    // Compact, non-ASCII as itself; nlohmann always writes a double with a fraction or exponent.
    const std::string text = toJson(proposal).dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), qsizetype(text.size()));
}

Proposal fromJson(const Json& object) {
    static const Json empty = Json::object();
    const Json& source = object.is_object() ? object : empty;

    Proposal proposal;
    proposal.proposalNumber = stringField(source, "proposalNumber").value_or(QStringLiteral("PROP-0001"));

    const QString currency = textField(source, "currency");
    proposal.currency = isOneOf(currency, supportedCurrencies()) ? currency : QStringLiteral("USD");

    const QString issueDate = textField(source, "issueDate");
    proposal.issueDate = parseDateText(issueDate) ? issueDate : todayText();
    const QString validUntil = textField(source, "validUntil");
    proposal.validUntil = parseDateText(validUntil) ? validUntil : plusFourteenDays(proposal.issueDate);

    proposal.reference = textField(source, "reference");
    proposal.proposalTitle = textField(source, "proposalTitle");
    proposal.businessName = textField(source, "businessName");
    proposal.businessEmail = textField(source, "businessEmail");
    proposal.businessPhone = textField(source, "businessPhone");
    proposal.businessWebsite = textField(source, "businessWebsite");
    proposal.businessAddress = textField(source, "businessAddress");
    proposal.clientName = textField(source, "clientName");
    proposal.clientCompany = textField(source, "clientCompany");
    proposal.clientEmail = textField(source, "clientEmail");
    proposal.clientAddress = textField(source, "clientAddress");
    proposal.executiveSummary = textField(source, "executiveSummary");
    proposal.objectives = textField(source, "objectives");
    proposal.scope = textField(source, "scope");
    proposal.timeline = textField(source, "timeline");
    proposal.terms = textField(source, "terms");
    proposal.notes = textField(source, "notes");
    proposal.discountRate = clampedNumber(field(source, "discountRate"), maxPercent);
    proposal.taxRate = clampedNumber(field(source, "taxRate"), maxPercent);

    const QString accent = textField(source, "accentColor");
    proposal.accentColor = isAccentColor(accent) ? accent : defaultAccent;
    const QString templateName = textField(source, "template");
    proposal.templateName =
        isOneOf(templateName, supportedTemplates()) ? templateName : QStringLiteral("classic");

    const QString logo = textField(source, "logo");
    proposal.logo = logo.size() <= maxLogoLength && isBase64Text(logo) ? logo : QString();

    proposal.deliverables =
        readRows<Deliverable>(field(source, "deliverables"), maxDeliverables, readDeliverable);
    proposal.pricing = readRows<PricingLine>(field(source, "pricing"), maxPricingLines, readPricingLine);
    return proposal;
}

Proposal deepCopy(const Proposal& proposal) {
    const QByteArray text = toJsonText(proposal);
    return fromJson(readJson(std::string_view(text.constData(), size_t(text.size()))).value_or(Json()));
}

QString effectiveAccent(const Proposal& proposal) {
    return isAccentColor(proposal.accentColor) ? proposal.accentColor : defaultAccent;
}

bool hasContent(const PricingLine& line) {
    return !trimmedText(line.description).isEmpty() || line.qty != 0 || line.rate != 0;
}

bool hasPricing(const Proposal& proposal) {
    return std::any_of(proposal.pricing.begin(), proposal.pricing.end(),
                       [](const PricingLine& line) { return hasContent(line); });
}

} // namespace ventrale
