#pragma once

#include <QString>

namespace ventrale {

// White space as ECMAScript's trim() knows it: Unicode spaces, line terminators and U+FEFF.
bool isTrimmableSpace(QChar c);

// The text with that white space removed at both ends.
QString trimmedText(const QString& text);

} // namespace ventrale
