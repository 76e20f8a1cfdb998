#pragma once

#include <QHash>
#include <QString>

#include <initializer_list>
#include <utility>

namespace ventrale {

// The PDF's own texts ("PREPARED FOR", the section names, "Page {page} of {count}", ...) in the
// language a proposal is written in, read from the catalogue of that language beside the
// interface's texts. English is the source and has no catalogue. A catalogue is read once per
// process, when the first object of its language is made; the object is otherwise cheap to make
// and safe to use from several threads at once.
class DocumentTexts {
public:
    // A code of supportedDocumentLanguages(); any other reads as English.
    explicit DocumentTexts(const QString& language);

    const QString& language() const { return m_language; }

    // The source text in the document's language, or the source itself where the catalogue lacks it;
    // each "{name}" is then replaced by its value.
    QString fixedText(const char* source,
                      std::initializer_list<std::pair<const char*, QString>> values = {}) const;

private:
    QString m_language;
    const QHash<QString, QString>* m_catalogue = nullptr;
};

} // namespace ventrale
