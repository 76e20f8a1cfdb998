#pragma once

#include "app/base/translate.h"

#include <QHash>
#include <QLocale>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QTranslator;

namespace ventrale {

class SettingsStore;

// One language the interface can be shown in.
struct LanguageOption {
    QString code;       // two letters; the catalogue's file name and the stored value
    QString nativeName; // the language's own name, as the language menu shows it
    bool rightToLeft = false;
};

// The seventeen languages in menu order; the first one is the fallback.
const std::vector<LanguageOption>& supportedLanguages();

// The entry for code, or the first entry when code is not supported.
const LanguageOption& resolveLanguage(const QString& code);

// The first of the preferred locales (BCP 47 names, most preferred first) whose canonical language
// is supported; "en" when none is.
QString pickSystemLanguage(const QStringList& preferredLocales = QLocale::system().uiLanguages());

// The key under which the chosen language is stored.
inline constexpr auto languageSettingKey = "kr.lang.v1";

// Owns the language in force and its catalogue (English source text -> translation). A change of
// language also moves the application with it: Qt's own texts, the default locale, the writing
// direction, and a LanguageChange event for every window so the widgets re-apply their texts.
class Translator : public QObject {
    Q_OBJECT
public:
    // Catalogues are read from catalogueFolder + code + ".json", those of Qt's own texts from
    // catalogueFolder + "qt/" + code + ".json".
    explicit Translator(QString catalogueFolder = QStringLiteral(":/assets/l10n/"));
    ~Translator() override;

    // The process-wide translator that installTranslator puts behind translate.
    static Translator& instance();

    QString currentLanguage() const;
    // The texts of the catalogue in force, as the interface shows them; none for English.
    QStringList translations() const;
    bool languageMenuEnabled() const;

    // Looks source up in the catalogue in force and fills the placeholders; see translate.
    QString translate(const QString& source, const TranslateValues& values) const;

    // Makes translate go through this translator.
    void install();

    // The start-up step: takes the stored choice, or the system's language on a first start, and
    // loads it. Never fails; store may be null.
    void initLanguage(std::unique_ptr<SettingsStore> store,
                      const QStringList& preferredLocales = QLocale::system().uiLanguages());
    // Loads code and stores the resolved code for the next start (failures to store are ignored).
    void setLanguage(const QString& code);
    // Loads code (unsupported codes resolve to English) without storing it. A catalogue that
    // cannot be read leaves the language selected with English texts.
    void loadLanguage(const QString& code);

Q_SIGNALS:
    void currentLanguageChanged(const QString& code);

private:
    using Catalogue = QHash<QString, QString>;

    Catalogue readCatalogue(const QString& code);
    void applyToApplication(const LanguageOption& language);

    QByteArray catalogueText(const QString& path);

    QString m_catalogueFolder;
    QHash<QString, QByteArray> m_catalogueTexts; // read once per path
    mutable QMutex m_mutex;                      // translate is also called from build workers
    std::shared_ptr<const Catalogue> m_catalogue;
    QString m_currentLanguage = QStringLiteral("en");
    bool m_languageMenuEnabled = false;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<QTranslator> m_qtTranslator;
    std::unique_ptr<QTranslator> m_ownQtTexts; // what Qt's file lacks, or the whole of it
    bool m_installed = false;
};

// The process-wide translator's start-up operations.
void installTranslator();
void initLanguage(std::unique_ptr<SettingsStore> store);

} // namespace ventrale
