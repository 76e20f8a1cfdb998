// The language a reader is told for a piece of the user's text: the one its script names, where
// that is not the script of the document's language.

#include "app/pdf/proposal/text_language.h"

#include <QTest>

using namespace ventrale;

// Checks textLanguage against a table of texts, document languages and expected results. Each row
// gives a text, the code of the document's language and the code that must come back, with an
// empty string where no language is to be named. Empty results are expected for a script the
// document's language already uses, for scripts that do not settle one language, for mixed scripts
// and for text without letters.
class TestTextLanguage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scriptNamesTheLanguage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("documentLanguage");
        QTest::addColumn<QString>("language");
        QTest::newRow("Arabic in English") << u"شركة النجم"_qs << u"en"_qs << u"ar"_qs;
        QTest::newRow("Arabic with digits and marks") << u"مُحَمَّد ٤٢ - 7"_qs << u"de"_qs << u"ar"_qs;
        QTest::newRow("Arabic in Arabic") << u"شركة النجم"_qs << u"ar"_qs << QString();
        QTest::newRow("Arabic letters in Urdu") << u"محمد"_qs << u"ur"_qs << QString();
        // Peh and keheh are letters that Arabic itself does not use, so the script alone must not
        // lead to "ar" here.
        QTest::newRow("Urdu letters") << u"پاکستان"_qs << u"en"_qs << QString();
        QTest::newRow("Hebrew") << u"שלום"_qs << u"en"_qs << u"he"_qs;
        QTest::newRow("Devanagari in Bengali") << u"नमस्ते"_qs << u"bn"_qs << u"hi"_qs;
        QTest::newRow("Devanagari in Hindi") << u"नमस्ते"_qs << u"hi"_qs << QString();
        QTest::newRow("Bengali") << u"বাংলা"_qs << u"en"_qs << u"bn"_qs;
        QTest::newRow("Thai") << u"สวัสดี"_qs << u"fr"_qs << u"th"_qs;
        QTest::newRow("Greek") << u"Αθήνα"_qs << u"en"_qs << u"el"_qs;
        // Kana settles the language even beside Han characters, whereas Han alone, tested further
        // down, gives no result because Chinese and Japanese share it.
        QTest::newRow("kana and Han in Chinese") << u"東京のカフェ"_qs << u"zh"_qs << u"ja"_qs;
        QTest::newRow("kana in Japanese") << u"カフェ"_qs << u"ja"_qs << QString();
        QTest::newRow("hangul and Han") << u"서울 韓國"_qs << u"en"_qs << u"ko"_qs;
        QTest::newRow("Han alone") << u"北京"_qs << u"en"_qs << QString();
        QTest::newRow("Latin in Arabic") << u"Acme Creative"_qs << u"ar"_qs << QString();
        QTest::newRow("Cyrillic in English") << u"Москва"_qs << u"en"_qs << QString();
        QTest::newRow("mixed scripts") << u"Acme شركة"_qs << u"en"_qs << QString();
        QTest::newRow("Latin after Arabic") << u"شركة Acme"_qs << u"en"_qs << QString();
        QTest::newRow("accented Latin after Greek") << u"Αθήνα é"_qs << u"en"_qs << QString();
        // The emoji takes two UTF-16 units, a surrogate pair, and must not count as a second
        // script.
        QTest::newRow("Hebrew with a sign beyond 16 bits") << u"שלום 😀"_qs << u"en"_qs << u"he"_qs;
        QTest::newRow("no letters") << u"42 - 7"_qs << u"en"_qs << QString();
        QTest::newRow("region of the document language") << u"شركة"_qs << u"ar-EG"_qs << QString();
    }
    void scriptNamesTheLanguage() {
        QFETCH(QString, text);
        QFETCH(QString, documentLanguage);
        QFETCH(QString, language);
        QCOMPARE(textLanguage(text, documentLanguage), language);
    }
};

QTEST_GUILESS_MAIN(TestTextLanguage)
#include "test_text_language.moc"
