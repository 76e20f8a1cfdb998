#include "app/pdf/proposal/text_language.h"

#include <QChar>
#include <QList>
#include <QString>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <set>

namespace ventrale {

namespace {

// A script that names one language, and the document languages written in it.
struct ScriptLanguage {
    QChar::Script script;
    const char* language;
    std::initializer_list<const char*> writtenIn;
};

// Japanese and Korean stand for scripts of their own here: kana or hangul, each with Han.
constexpr QChar::Script japanese = QChar::Script_Hiragana;
constexpr QChar::Script korean = QChar::Script_Hangul;

const std::array<ScriptLanguage, 8> scriptLanguages{{
    {QChar::Script_Arabic, "ar", {"ar", "ur"}},
    {QChar::Script_Hebrew, "he", {"he"}},
    {QChar::Script_Devanagari, "hi", {"hi"}},
    {QChar::Script_Bengali, "bn", {"bn"}},
    {QChar::Script_Thai, "th", {"th"}},
    {QChar::Script_Greek, "el", {"el"}},
    {japanese, "ja", {"ja"}},
    {korean, "ko", {"ko"}},
}};

// The one script of the text's letters (Japanese and Korean as above), or Script_Unknown when it
// has several or none, or Arabic letters that the Arabic alphabet lacks. A Latin letter ends the
// look at once: no language here is written in Latin letters, alone or beside others, and most
// texts are all ASCII.
QChar::Script scriptOf(const QString& text) {
    std::set<QChar::Script> scripts;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text.at(i).unicode();
        if (unit < 0x80) {
            if ((unit | 0x20) >= u'a' && (unit | 0x20) <= u'z')
                return QChar::Script_Latin;
            continue;
        }
        char32_t c = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(unit, text.at(++i).unicode());
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Common || script == QChar::Script_Inherited ||
            script == QChar::Script_Unknown)
            continue;
        if (script == QChar::Script_Latin)
            return QChar::Script_Latin;
        // Letters from U+0671 on are those of the languages that write Arabic letters with more.
        if (script == QChar::Script_Arabic && c >= 0x0671)
            return QChar::Script_Unknown;
        scripts.insert(script == QChar::Script_Katakana ? QChar::Script_Hiragana : script);
    }
    const auto only = [&](std::initializer_list<QChar::Script> allowed) {
        return std::all_of(scripts.begin(), scripts.end(), [&](QChar::Script s) {
            return std::find(allowed.begin(), allowed.end(), s) != allowed.end();
        });
    };
    if (scripts.contains(QChar::Script_Hiragana) && only({QChar::Script_Hiragana, QChar::Script_Han}))
        return japanese;
    if (scripts.contains(QChar::Script_Hangul) && only({QChar::Script_Hangul, QChar::Script_Han}))
        return korean;
    return scripts.size() == 1 ? *scripts.begin() : QChar::Script_Unknown;
}

} // namespace

QString textLanguage(const QString& text, const QString& documentLanguage) {
    const QChar::Script script = scriptOf(text);
    const auto found = std::find_if(scriptLanguages.begin(), scriptLanguages.end(),
                                    [&](const ScriptLanguage& s) { return s.script == script; });
    if (found == scriptLanguages.end())
        return {};
    const QString documentPrimary = documentLanguage.section(u'-', 0, 0);
    const bool documentScript =
        std::any_of(found->writtenIn.begin(), found->writtenIn.end(),
                    [&](const char* code) { return documentPrimary == QLatin1String(code); });
    return documentScript ? QString() : QString::fromLatin1(found->language);
}

} // namespace ventrale
