#include "app/l10n/translator.h"

#include "app/base/text.h"
#include "app/l10n/file_dialog_dates.h"
#include "app/l10n/qt_texts_translator.h"
#include "app/l10n/settings_store.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QMutexLocker>
#include <QTranslator>
#include <QWidget>

namespace ventrale {

namespace {

const QString numberPlaceholder = QStringLiteral("{n}");

// The first stretch of an ASCII digit followed by digits, commas and full stops: the number a text
// was made with, as in "Maximum 40 pricing lines per proposal.". Empty when there is none.
std::pair<qsizetype, qsizetype> firstNumber(const QString& text) {
    qsizetype start = 0;
    while (start < text.size() && !isAsciiDigit(text.at(start)))
        ++start;
    if (start == text.size())
        return {0, 0};
    qsizetype end = start + 1;
    while (end < text.size() && (isAsciiDigit(text.at(end)) || text.at(end) == QLatin1Char(',') ||
                                 text.at(end) == QLatin1Char('.')))
        ++end;
    return {start, end - start};
}

// The primary language subtag in its current form; systems may still report legacy codes.
QString canonicalLanguage(const QString& localeName) {
    QString language = localeName.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0).toLower();
    static const QHash<QString, QString> legacy = {{QStringLiteral("in"), QStringLiteral("id")},
                                                   {QStringLiteral("iw"), QStringLiteral("he")},
                                                   {QStringLiteral("ji"), QStringLiteral("yi")},
                                                   {QStringLiteral("jw"), QStringLiteral("jv")},
                                                   {QStringLiteral("mo"), QStringLiteral("ro")}};
    return legacy.value(language, language);
}

} // namespace

const std::vector<LanguageOption>& supportedLanguages() {
    static const std::vector<LanguageOption> languages = {
        {QStringLiteral("en"), QStringLiteral("English"), false},
        {QStringLiteral("ar"), QStringLiteral("العربية"), true},
        {QStringLiteral("bn"), QStringLiteral("বাংলা"), false},
        {QStringLiteral("de"), QStringLiteral("Deutsch"), false},
        {QStringLiteral("es"), QStringLiteral("Español"), false},
        {QStringLiteral("fr"), QStringLiteral("Français"), false},
        {QStringLiteral("hi"), QStringLiteral("हिन्दी"), false},
        {QStringLiteral("id"), QStringLiteral("Bahasa Indonesia"), false},
        {QStringLiteral("ja"), QStringLiteral("日本語"), false},
        {QStringLiteral("ko"), QStringLiteral("한국어"), false},
        {QStringLiteral("pt"), QStringLiteral("Português"), false},
        {QStringLiteral("ru"), QStringLiteral("Русский"), false},
        {QStringLiteral("sw"), QStringLiteral("Kiswahili"), false},
        {QStringLiteral("tr"), QStringLiteral("Türkçe"), false},
        {QStringLiteral("ur"), QStringLiteral("اردو"), true},
        {QStringLiteral("vi"), QStringLiteral("Tiếng Việt"), false},
        {QStringLiteral("zh"), QStringLiteral("中文"), false},
    };
    return languages;
}

const LanguageOption& resolveLanguage(const QString& code) {
    for (const LanguageOption& language : supportedLanguages())
        if (language.code == code)
            return language;
    return supportedLanguages().front();
}

QString pickSystemLanguage(const QStringList& preferredLocales) {
    for (const QString& locale : preferredLocales) {
        const QString language = canonicalLanguage(locale);
        for (const LanguageOption& option : supportedLanguages())
            if (option.code == language)
                return option.code;
    }
    return supportedLanguages().front().code;
}

Translator::Translator(QString catalogueFolder)
    : m_catalogueFolder(std::move(catalogueFolder))
    , m_catalogue(std::make_shared<const Catalogue>()) {}

Translator::~Translator() {
    if (m_installed)
        installTranslateFunction({});
}

Translator& Translator::instance() {
    // Never destroyed: translate may be called until the process ends, after static destructors.
    static Translator* const translator = new Translator;
    return *translator;
}

QString Translator::currentLanguage() const {
    return m_currentLanguage;
}

QStringList Translator::translations() const {
    const QMutexLocker lock(&m_mutex);
    return m_catalogue ? QStringList(m_catalogue->values()) : QStringList();
}

bool Translator::languageMenuEnabled() const {
    return m_languageMenuEnabled;
}

QString Translator::translate(const QString& source, const TranslateValues& values) const {
    std::shared_ptr<const Catalogue> catalogue;
    {
        QMutexLocker lock(&m_mutex);
        catalogue = m_catalogue;
    }
    const auto found = catalogue->constFind(source);
    if (found != catalogue->cend())
        return fillPlaceholders(*found, values);
    if (values.empty() && !catalogue->isEmpty()) {
        const auto [start, length] = firstNumber(source);
        if (length > 0) {
            const QString number = source.mid(start, length);
            const auto withNumber =
                catalogue->constFind(QString(source).replace(start, length, numberPlaceholder));
            if (withNumber != catalogue->cend())
                return QString(*withNumber).replace(numberPlaceholder, number);
        }
    }
    return fillPlaceholders(source, values);
}

void Translator::install() {
    installTranslateFunction(
        [this](const QString& source, const TranslateValues& values) { return translate(source, values); });
    m_installed = true;
}

void Translator::initLanguage(std::unique_ptr<SettingsStore> store, const QStringList& preferredLocales) {
    install();
    m_languageMenuEnabled = true;
    m_store = std::move(store);
    std::optional<QString> stored;
    try {
        if (m_store)
            stored = m_store->read(QString::fromLatin1(languageSettingKey));
    } catch (...) {
        stored.reset(); // an unreadable setting counts as none
    }
    loadLanguage(stored ? *stored : pickSystemLanguage(preferredLocales));
}

void Translator::setLanguage(const QString& code) {
    loadLanguage(code);
    if (!m_store)
        return;
    try {
        m_store->write(QString::fromLatin1(languageSettingKey), m_currentLanguage);
    } catch (...) {
        // Losing the choice only means the next start asks the system again.
    }
}

void Translator::loadLanguage(const QString& code) {
    install();
    const LanguageOption& language = resolveLanguage(code);
    auto catalogue = std::make_shared<const Catalogue>(readCatalogue(language.code));
    {
        QMutexLocker lock(&m_mutex);
        m_catalogue = std::move(catalogue);
    }
    m_currentLanguage = language.code;
    applyToApplication(language);
    Q_EMIT currentLanguageChanged(m_currentLanguage);
}

Translator::Catalogue Translator::readCatalogue(const QString& code) {
    Catalogue catalogue;
    if (code == supportedLanguages().front().code)
        return catalogue; // the source language has no catalogue
    const QJsonDocument document =
        QJsonDocument::fromJson(catalogueText(m_catalogueFolder + code + QStringLiteral(".json")));
    const QJsonObject members = document.object(); // empty unless the top level is an object
    for (auto member = members.begin(); member != members.end(); ++member) {
        const QString translation = member.value().toString();
        if (!translation.isEmpty())
            catalogue.insert(member.key(), translation);
    }
    return catalogue;
}

QByteArray Translator::catalogueText(const QString& path) {
    auto text = m_catalogueTexts.constFind(path);
    if (text == m_catalogueTexts.cend()) {
        QFile file(path);
        text = m_catalogueTexts.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return *text;
}

void Translator::applyToApplication(const LanguageOption& language) {
    const QLocale locale(language.code);
    QLocale::setDefault(locale);
    if (!QCoreApplication::instance())
        return;

    // Qt's own texts (standard buttons, the date picker, context menus), where Qt ships them,
    // then ours for what Qt's file lacks or for a language it has none of. Removing or installing
    // a translator makes Qt tell every window of the change itself.
    bool announcedByQt = m_qtTranslator != nullptr || m_ownQtTexts != nullptr;
    m_qtTranslator.reset(); // each removes itself from the application
    m_ownQtTexts.reset();
    if (language.code != supportedLanguages().front().code) {
        auto qtTranslator = std::make_unique<QTranslator>();
        if (qtTranslator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
            QCoreApplication::installTranslator(qtTranslator.get())) {
            m_qtTranslator = std::move(qtTranslator);
            announcedByQt = true;
        }
        auto ownQtTexts = std::make_unique<QtTextsTranslator>(catalogueText(
            m_catalogueFolder + QStringLiteral("qt/") + language.code + QStringLiteral(".json")));
        if (!ownQtTexts->isEmpty() && QCoreApplication::installTranslator(ownQtTexts.get())) {
            m_ownQtTexts = std::move(ownQtTexts);
            announcedByQt = true;
        }
    }

    // After the translators: Qt resets the direction from its own files when they change.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(language.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);

    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        localiseFileDialogDates();

    // Several languages have no file of Qt's; between two of them every window is told here,
    // once, just as Qt would. The widgets re-apply their texts on this event.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->setLocale(locale);
            if (!announcedByQt)
                QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));
        }
    }
}

void installTranslator() {
    Translator::instance().install();
}

void initLanguage(std::unique_ptr<SettingsStore> store) {
    Translator::instance().initLanguage(std::move(store));
}

} // namespace ventrale
