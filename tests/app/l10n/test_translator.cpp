#include "app/l10n/translator.h"
#include "tests/app/theme/styled_test_main.h"

#include "app/l10n/settings_store.h"
#include "fake_settings_store.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace ventrale;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Counts the language changes a window is told about.
class LanguageWatcher : public QWidget {
public:
    int changes = 0;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::LanguageChange)
            ++changes;
        QWidget::changeEvent(event);
    }
};

} // namespace

class TestTranslator : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pickSystemLanguage_data();
    void pickSystemLanguage();
    void supportedLanguagesTable();

    void translateLooksUp_data();
    void translateLooksUp();
    void englishFillsPlaceholdersOnly();
    void translateGoesThroughInstalledTranslator();

    void brokenCatalogueFallsBackToEnglish_data();
    void brokenCatalogueFallsBackToEnglish();
    void unsupportedCodeReadsNoFile();

    void initLanguageTakesStoredOrSystemLanguage_data();
    void initLanguageTakesStoredOrSystemLanguage();
    void setLanguageStoresResolvedCode();
    void failingStoreIsSilent();
    void settingsStoreRoundTrip();

    void applicationFollowsLanguage_data();
    void applicationFollowsLanguage();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString folder() const { return m_folder->path() + QLatin1Char('/'); }
};

void TestTranslator::init() {
    m_folder = std::make_unique<QTemporaryDir>();
    QVERIFY(m_folder->isValid());
}

void TestTranslator::cleanup() {
    // Leaves the application as the other tests expect it: English, left to right.
    Translator english;
    english.loadLanguage(QStringLiteral("en"));
}

void TestTranslator::pickSystemLanguage_data() {
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("picked");
    QTest::newRow("Canadian French, then German") << QStringList{"fr-CA", "de-DE"} << "fr";
    QTest::newRow("only Dutch") << QStringList{"nl-NL", "nl"} << "en";
    QTest::newRow("none") << QStringList{} << "en";
    QTest::newRow("legacy Indonesian") << QStringList{"in-ID"} << "id";
    QTest::newRow("legacy Indonesian alone") << QStringList{"in"} << "id";
    QTest::newRow("unsupported first") << QStringList{"nl-BE", "pt-BR"} << "pt";
    QTest::newRow("script subtag") << QStringList{"zh-Hans-CN"} << "zh";
    QTest::newRow("underscore form") << QStringList{"ar_EG"} << "ar";
    QTest::newRow("upper case") << QStringList{"DE-at"} << "de";
    QTest::newRow("English before German") << QStringList{"en-GB", "de"} << "en";
    QTest::newRow("POSIX locale") << QStringList{"C", "ur-PK"} << "ur";
}

void TestTranslator::pickSystemLanguage() {
    QFETCH(QStringList, preferred);
    QFETCH(QString, picked);
    QCOMPARE(ventrale::pickSystemLanguage(preferred), picked);
}

void TestTranslator::supportedLanguagesTable() {
    QStringList codes;
    QStringList rightToLeft;
    for (const LanguageOption& language : supportedLanguages()) {
        codes << language.code;
        if (language.rightToLeft)
            rightToLeft << language.code;
    }
    QCOMPARE(codes, (QStringList{"en", "ar", "bn", "de", "es", "fr", "hi", "id", "ja", "ko", "pt", "ru", "sw",
                                 "tr", "ur", "vi", "zh"}));
    QCOMPARE(rightToLeft, (QStringList{"ar", "ur"}));
    QCOMPARE(resolveLanguage(QStringLiteral("xx")).code, QStringLiteral("en"));
    QCOMPARE(resolveLanguage(QStringLiteral("hi")).nativeName, QStringLiteral("हिन्दी"));
}

void TestTranslator::translateLooksUp_data() {
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("values"); // name, value, name, value, ...
    QTest::addColumn<QString>("expected");
    QTest::newRow("verbatim") << "Save" << QStringList{} << "Speichern";
    QTest::newRow("missing text stays English")
        << "Nothing saved yet." << QStringList{} << "Nothing saved yet.";
    QTest::newRow("number key") << "Maximum 40 pricing lines per proposal." << QStringList{}
                                << "Höchstens 40 Preispositionen pro Angebot.";
    QTest::newRow("decimal number") << "Maximum 12.5 pricing lines per proposal." << QStringList{}
                                    << "Höchstens 12.5 Preispositionen pro Angebot.";
    QTest::newRow("grouped number") << "Maximum 1,000 pricing lines per proposal." << QStringList{}
                                    << "Höchstens 1,000 Preispositionen pro Angebot.";
    QTest::newRow("number put back everywhere")
        << "Up to 3 lines" << QStringList{} << "3 Zeilen (höchstens 3)";
    QTest::newRow("verbatim beats number key")
        << "Maximum 1 pricing lines per proposal." << QStringList{} << "Nur eine Preisposition pro Angebot.";
    QTest::newRow("values: no number lookup")
        << "Maximum 40 pricing lines per proposal." << QStringList{"x", "y"}
        << "Maximum 40 pricing lines per proposal.";
    QTest::newRow("values fill the translation")
        << "Version {v} is ready (you have {cur})." << QStringList{"v", "1.0.5", "cur", "1.0.4"}
        << "Version 1.0.5 ist da (installiert: 1.0.4).";
    QTest::newRow("placeholder twice") << "{v} or {v}" << QStringList{"v", "2"} << "2 oder 2";
    QTest::newRow("values fill English when missing")
        << "Only {v} left" << QStringList{"v", "7"} << "Only 7 left";
    QTest::newRow("no number key for this text") << "Page 2 of 3" << QStringList{} << "Page 2 of 3";
}

void TestTranslator::translateLooksUp() {
    QFETCH(QString, source);
    QFETCH(QStringList, values);
    QFETCH(QString, expected);
    static const char catalogue[] = R"json({
        "Save": "Speichern",
        "Maximum {n} pricing lines per proposal.": "Höchstens {n} Preispositionen pro Angebot.",
        "Maximum 1 pricing lines per proposal.": "Nur eine Preisposition pro Angebot.",
        "Up to {n} lines": "{n} Zeilen (höchstens {n})",
                      "Version {v} is ready (you have {cur})." : "Version {v} ist da (installiert: {cur}).",
                      "{v} or {v}" : "{v} oder {v}"
})json";
    writeFile(folder() + "de.json", catalogue);
    Translator translator(folder());
    translator.loadLanguage(QStringLiteral("de"));
    TranslateValues filled;
    for (qsizetype i = 0; i + 1 < values.size(); i += 2)
        filled.emplace_back(values.at(i), values.at(i + 1));
    QCOMPARE(translator.translate(source, filled), expected);
}

void TestTranslator::englishFillsPlaceholdersOnly() {
    writeFile(folder() + "en.json", R"({"Save": "Keep"})"); // English never reads a catalogue
    Translator translator(folder());
    translator.loadLanguage(QStringLiteral("en"));
    QCOMPARE(translator.translate(QStringLiteral("Save"), {}), QStringLiteral("Save"));
    QCOMPARE(translator.translate(QStringLiteral("{n} of {n}"), {{"n", "4"}}), QStringLiteral("4 of 4"));
}

void TestTranslator::translateGoesThroughInstalledTranslator() {
    writeFile(folder() + "fr.json", R"({"Save": "Enregistrer"})");
    {
        Translator translator(folder());
        QCOMPARE(ventrale::translate(QStringLiteral("Save")), QStringLiteral("Save"));
        translator.loadLanguage(QStringLiteral("fr")); // installs itself
        QCOMPARE(ventrale::translate(QStringLiteral("Save")), QStringLiteral("Enregistrer"));
    }
    // A translator that is gone no longer answers.
    QCOMPARE(ventrale::translate(QStringLiteral("Save")), QStringLiteral("Save"));
}

void TestTranslator::brokenCatalogueFallsBackToEnglish_data() {
    QTest::addColumn<QByteArray>("contents"); // empty: no file
    QTest::addColumn<QString>("deleteText");
    QTest::newRow("missing file") << QByteArray() << "Delete";
    QTest::newRow("not JSON") << QByteArray(R"({"Delete": "Löschen")") << "Delete";
    QTest::newRow("array") << QByteArray(R"([{"Delete": "Löschen"}])") << "Delete";
    QTest::newRow("text") << QByteArray(R"("Löschen")") << "Delete";
    QTest::newRow("whitespace only") << QByteArray(" \n") << "Delete";
    QTest::newRow("deeply nested") << QByteArray(100000, '[') << "Delete";
    QTest::newRow("empty and non-text values ignored")
        << QByteArray(R"({"Open": "", "Save": 5, "New": {"a": 1}, "Delete": "Löschen"})") << "Löschen";
}

void TestTranslator::brokenCatalogueFallsBackToEnglish() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, deleteText);
    if (!contents.isEmpty())
        writeFile(folder() + "de.json", contents);
    Translator translator(folder());
    QSignalSpy changed(&translator, &Translator::currentLanguageChanged);
    translator.loadLanguage(QStringLiteral("de"));
    QCOMPARE(translator.currentLanguage(), QStringLiteral("de")); // still chosen
    QCOMPARE(changed.size(), 1);
    QCOMPARE(translator.translate(QStringLiteral("Delete"), {}), deleteText);
    for (const char* english : {"Open", "Save", "New"})
        QCOMPARE(translator.translate(QString::fromLatin1(english), {}), QString::fromLatin1(english));
}

void TestTranslator::unsupportedCodeReadsNoFile() {
    writeFile(folder() + "xx.json", R"({"Save": "Xave"})");
    writeFile(folder() + "de.json", R"({"Save": "Speichern"})");
    Translator translator(folder());
    translator.loadLanguage(QStringLiteral("de"));
    translator.loadLanguage(QStringLiteral("xx"));
    QCOMPARE(translator.currentLanguage(), QStringLiteral("en"));
    // The catalogue is replaced as a whole, not merged.
    QCOMPARE(translator.translate(QStringLiteral("Save"), {}), QStringLiteral("Save"));
}

void TestTranslator::initLanguageTakesStoredOrSystemLanguage_data() {
    QTest::addColumn<QString>("stored"); // empty: never written
    QTest::addColumn<QStringList>("preferred");
    QTest::addColumn<QString>("language");
    QTest::newRow("stored choice wins") << "de" << QStringList{"ja-JP"} << "de";
    QTest::newRow("first start follows the system") << "" << QStringList{"ja-JP"} << "ja";
    QTest::newRow("first start, unsupported system") << "" << QStringList{"nl-NL"} << "en";
    QTest::newRow("stored code no longer supported") << "xx" << QStringList{"ja-JP"} << "en";
}

void TestTranslator::initLanguageTakesStoredOrSystemLanguage() {
    QFETCH(QString, stored);
    QFETCH(QStringList, preferred);
    QFETCH(QString, language);
    auto settings = std::make_shared<FakeSettings>();
    if (!stored.isEmpty())
        settings->values.insert(languageSettingKey, stored);
    Translator translator;
    QVERIFY(!translator.languageMenuEnabled());
    translator.initLanguage(std::make_unique<FakeSettingsStore>(settings), preferred);
    QVERIFY(translator.languageMenuEnabled());
    QCOMPARE(translator.currentLanguage(), language);
    QVERIFY(settings->writes.isEmpty()); // start-up only reads
}

void TestTranslator::setLanguageStoresResolvedCode() {
    auto settings = std::make_shared<FakeSettings>();
    Translator translator;
    translator.initLanguage(std::make_unique<FakeSettingsStore>(settings), {"en-US"});
    translator.setLanguage(QStringLiteral("ru"));
    QCOMPARE(translator.translate(QStringLiteral("Save"), {}), QStringLiteral("Сохранить"));
    translator.setLanguage(QStringLiteral("klingon"));
    QCOMPARE(settings->writes, (QStringList{"kr.lang.v1=ru", "kr.lang.v1=en"}));

    // The next start finds the choice.
    settings->writes.clear();
    translator.setLanguage(QStringLiteral("vi"));
    Translator nextStart;
    nextStart.initLanguage(std::make_unique<FakeSettingsStore>(settings), {"en-US"});
    QCOMPARE(nextStart.currentLanguage(), QStringLiteral("vi"));
}

void TestTranslator::failingStoreIsSilent() {
    auto settings = std::make_shared<FakeSettings>();
    settings->values.insert(languageSettingKey, "de");
    settings->throws = true;
    Translator translator;
    translator.initLanguage(std::make_unique<FakeSettingsStore>(settings), {"ko-KR"});
    QCOMPARE(translator.currentLanguage(), QStringLiteral("ko")); // unreadable counts as absent
    translator.setLanguage(QStringLiteral("tr"));
    QCOMPARE(translator.currentLanguage(), QStringLiteral("tr"));
    QCOMPARE(translator.translate(QStringLiteral("Save"), {}), QStringLiteral("Kaydet"));

    // Without any store the choice simply is not kept.
    Translator storeless;
    storeless.initLanguage(nullptr, {"es"});
    storeless.setLanguage(QStringLiteral("fr"));
    QCOMPARE(storeless.currentLanguage(), QStringLiteral("fr"));
}

void TestTranslator::settingsStoreRoundTrip() {
    const QString organisation = QCoreApplication::organizationName();
    const QString application = QCoreApplication::applicationName();
    QCoreApplication::setOrganizationName(QStringLiteral("korvani"));
    QCoreApplication::setApplicationName(QStringLiteral("VentraleTest"));
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder->path());
    // On Windows the settings are the registry's, which no path moves: a run starts from none.
    QSettings().clear();

    QSettingsStore store;
    QCOMPARE(store.read(languageSettingKey), std::nullopt);
    QVERIFY(store.write(languageSettingKey, QStringLiteral("bn")));
    QCOMPARE(QSettingsStore().read(languageSettingKey), std::optional<QString>(QStringLiteral("bn")));

#ifndef Q_OS_WIN
    // A config folder that cannot be written: the write reports it, nothing throws.
    writeFile(folder() + "blocked", "a file, not a folder");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder() + "blocked");
    QVERIFY(!store.write(languageSettingKey, QStringLiteral("de")));
    QCOMPARE(store.read(languageSettingKey), std::nullopt);
#endif

    QSettings().clear();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    QCoreApplication::setOrganizationName(organisation);
    QCoreApplication::setApplicationName(application);
}

void TestTranslator::applicationFollowsLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("rightToLeft");
    QTest::addColumn<QLocale::Language>("locale");
    QTest::addColumn<QString>("cancel"); // Qt's own text for a standard button
    QTest::newRow("ar") << "ar" << true << QLocale::Arabic << "ألغِ";
    QTest::newRow("ur (no Qt file, ours)") << "ur" << true << QLocale::Urdu << "منسوخ کریں";
    QTest::newRow("de") << "de" << false << QLocale::German << "Abbrechen";
    QTest::newRow("hi (no Qt file, ours)") << "hi" << false << QLocale::Hindi << "रद्द करें";
    QTest::newRow("en") << "en" << false << QLocale::English << "Cancel";
}

void TestTranslator::applicationFollowsLanguage() {
    QFETCH(QString, code);
    QFETCH(bool, rightToLeft);
    QFETCH(QLocale::Language, locale);
    QFETCH(QString, cancel);

    Translator translator;
    // Swahili has no file of Qt's but one of ours; the change is announced once whichever of
    // Qt's, ours or none the next language has.
    translator.loadLanguage(QStringLiteral("sw"));
    LanguageWatcher window;
    window.show();
    QCoreApplication::processEvents();
    const int before = window.changes;

    translator.loadLanguage(code);
    QCOMPARE(QGuiApplication::layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(window.layoutDirection(), rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    QCOMPARE(QLocale().language(), locale);
    QCOMPARE(window.locale().language(), locale);

    QDialogButtonBox buttons(QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text().remove(QLatin1Char('&')), cancel);

    QTRY_VERIFY(window.changes > before); // told to re-apply its texts
    QCoreApplication::processEvents();
    QCOMPARE(window.changes, before + 1); // and only once
}

VENTRALE_STYLED_TEST_MAIN(TestTranslator)

#include "test_translator.moc"
