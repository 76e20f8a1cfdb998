#include "app/base/translate.h"

#include <QMutex>
#include <QMutexLocker>

namespace ventrale {

namespace {

// Installed once at start-up on the UI thread, but read from build workers (the sample's titles).
QMutex translatorMutex;
TranslateFunction& installedFunction() {
    static TranslateFunction function;
    return function;
}

} // namespace

QString fillPlaceholders(QString text, const TranslateValues& values) {
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('{') + name + QLatin1Char('}'), value);
    return text;
}

QString translate(const QString& source, const TranslateValues& values) {
    TranslateFunction function;
    {
        QMutexLocker lock(&translatorMutex);
        function = installedFunction();
    }
    if (function)
        return function(source, values);
    return fillPlaceholders(source, values);
}

void installTranslateFunction(TranslateFunction function) {
    QMutexLocker lock(&translatorMutex);
    installedFunction() = std::move(function);
}

} // namespace ventrale
