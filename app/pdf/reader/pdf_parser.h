#pragma once

#include "app/pdf/reader/pdf_value.h"

#include <QByteArrayView>

#include <optional>

namespace ventrale::pdf {

// What one reading of a file may spend, shared by everything that reads it: a hostile file runs
// out of it instead of out of memory or time.
struct ReadBudget {
    qsizetype values = 0;   // objects made, each number, name and string counting one
    qsizetype inflated = 0; // bytes inflated from the structure's streams
    qsizetype scanned =
        0; // bytes gone through as white space, inside strings and in search of a stream's end

    void spendValue();
    void spendScan(qsizetype bytes);
};

// Reads PDF objects from data, from position on: numbers, strings, names, arrays, dictionaries,
// references and keywords. Arrays and dictionaries nest at most maxNesting deep. Throws
// PdfReadError on what is not PDF syntax.
class PdfParser {
public:
    static constexpr int maxNesting = 64;
    // Names, numbers and keywords are short; a longer run of letters is not PDF.
    static constexpr qsizetype maxToken = 4096;

    PdfParser(QByteArrayView data, qsizetype position, ReadBudget& budget);

    PdfValue readValue();
    // True, and past it, when the next token is word; otherwise the position stays.
    bool readKeyword(QByteArrayView word);
    // A non-negative integer token; otherwise nothing, and the position stays.
    std::optional<qint64> readUnsigned();
    // Skips white space and comments.
    void skipSpace();

    qsizetype position() const { return m_position; }
    void setPosition(qsizetype position) { m_position = position; }
    bool atEnd() const { return m_position >= m_data.size(); }

private:
    PdfValue readValue(int depth);
    PdfValue readNumberOrReference();
    PdfValue readLiteralString();
    PdfValue readHexString();
    PdfValue readName();
    QByteArrayView token() const;

    QByteArrayView m_data;
    qsizetype m_position = 0;
    ReadBudget& m_budget;
};

bool isPdfSpace(char c);
bool isPdfDelimiter(char c);

} // namespace ventrale::pdf
