#include "crash_texts.h"

namespace ventrale {

QString crashText(int index) {
    const QString head = QStringLiteral("{\"index\":%1,\"body\":\"").arg(index);
    // Lengths and letters vary so that a mix of two texts cannot pass for either.
    const int length = 200000 + (index * 7919) % 400000;
    const QChar letter = QChar(u'a' + index % 26);
    const QString body = QString(length, letter) + QStringLiteral("ü€%1").arg(index);
    return head + body + QStringLiteral("\"}");
}

std::optional<int> crashTextIndex(const QString& text) {
    static const QString prefix = QStringLiteral("{\"index\":");
    if (!text.startsWith(prefix))
        return std::nullopt;
    const qsizetype comma = text.indexOf(u',', prefix.size());
    bool ok = false;
    const int index = text.mid(prefix.size(), comma - prefix.size()).toInt(&ok);
    if (!ok || comma < 0 || index < 0 || crashText(index) != text)
        return std::nullopt;
    return index;
}

} // namespace ventrale
