#pragma once

#include <QString>

namespace ventrale {

// The language of a piece of the user's text where its script names one and that script is not
// the document language's own: Arabic letters of the Arabic alphabet are Arabic ("ar"), Hebrew
// "he", Devanagari "hi", Bengali "bn", Thai "th", Greek "el", kana (with or without Han) Japanese
// "ja" and hangul Korean "ko". Text in one of the Latin or Cyrillic languages, Han alone, Arabic
// letters beyond the Arabic alphabet (Urdu's, Persian's), text that mixes scripts or has no letters
// at all cannot be told, and gives an empty string; so does text in the document language's script,
// which most likely is the document's language.
QString textLanguage(const QString& text, const QString& documentLanguage);

} // namespace ventrale
