#include "app/pdf/proposal/document_texts.h"

#include "app/model/json_text.h"
#include "app/model/proposal.h"

#include <QFile>

#include <map>
#include <mutex>

namespace ventrale {

namespace {

// Members whose value is a text that is not empty; a missing or broken file gives none.
QHash<QString, QString> readCatalogue(const QString& language) {
    QHash<QString, QString> catalogue;
    QFile file(QStringLiteral(":/assets/l10n/") + language + QStringLiteral(".json"));
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    const QByteArray bytes = file.readAll();
    const std::optional<Json> object = readJson(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!object || !object->is_object())
        return catalogue;
    for (const auto& [key, value] : object->items()) {
        if (value.is_string() && !value.get_ref<const std::string&>().empty())
            catalogue.insert(QString::fromStdString(key), QString::fromStdString(value.get<std::string>()));
    }
    return catalogue;
}

// A language's catalogue, read when a document in it is first made: builds run on several
// threads, and each catalogue is read once, by whichever build needs it first.
struct LazyCatalogue {
    std::once_flag read;
    QHash<QString, QString> texts;
};

// Every document language but English, the table itself made once before any build reads it.
std::map<QString, LazyCatalogue>& catalogues() {
    static std::map<QString, LazyCatalogue> all = [] {
        std::map<QString, LazyCatalogue> table;
        for (const QString& language : supportedDocumentLanguages()) {
            if (language != u"en")
                table.try_emplace(language);
        }
        return table;
    }();
    return all;
}

} // namespace

DocumentTexts::DocumentTexts(const QString& language) {
    auto& all = catalogues();
    const auto it = all.find(language);
    m_language = it == all.end() ? QStringLiteral("en") : language;
    if (it == all.end())
        return;
    LazyCatalogue& catalogue = it->second;
    std::call_once(catalogue.read, [&] { catalogue.texts = readCatalogue(language); });
    m_catalogue = &catalogue.texts;
}

QString DocumentTexts::fixedText(const char* source,
                                 std::initializer_list<std::pair<const char*, QString>> values) const {
    const QString key = QString::fromUtf8(source);
    QString text = m_catalogue ? m_catalogue->value(key, key) : key;
    for (const auto& [name, value] : values)
        text.replace(QStringLiteral("{") + QLatin1String(name) + u'}', value);
    return text;
}

} // namespace ventrale
