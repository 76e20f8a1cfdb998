#pragma once

#include <QByteArray>
#include <QList>

#include <stdexcept>
#include <vector>

// The objects of a PDF file as read back: what the reader needs to walk from the trailer to a
// stream, no more.
namespace ventrale::pdf {

// Anything about a file that keeps it from being read: broken syntax, a broken cross-reference, a
// limit reached. The reader's callers turn it into a failure of their own.
class PdfReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A part of the file, or what it decodes to, is larger than the reader takes.
class PdfTooLargeError : public PdfReadError {
public:
    using PdfReadError::PdfReadError;
};

// A stream compressed in a way the reader does not decode.
class PdfUnsupportedError : public PdfReadError {
public:
    using PdfReadError::PdfReadError;
};

struct PdfReference {
    int number = 0;
    int generation = 0;
};

struct PdfValue {
    enum class Kind { Null, Boolean, Number, String, Name, Array, Dictionary, Reference, Stream };
    Kind kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    QByteArray text;             // a string's bytes, a name without its slash
    std::vector<PdfValue> items; // an array's elements, a dictionary's values
    QList<QByteArray> keys;      // a dictionary's keys, one for each of items
    PdfReference reference;
    qsizetype streamStart = 0;  // a stream's data: where it starts in the file
    qsizetype streamLength = 0; // and how long it is

    bool isDictionary() const { return kind == Kind::Dictionary || kind == Kind::Stream; }
    bool isInteger() const;
    // The entry of a dictionary or a stream's dictionary; nothing for another kind or a missing key.
    const PdfValue* find(const char* key) const;
};

} // namespace ventrale::pdf
