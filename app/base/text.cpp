#include "app/base/text.h"

namespace ventrale {

bool isTrimmableSpace(QChar c)
{
    return c.isSpace() || c == QChar(0xFEFF);
}

QString trimmedText(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimmableSpace(text.at(start)))
        ++start;
    while (end > start && isTrimmableSpace(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

} // namespace ventrale
