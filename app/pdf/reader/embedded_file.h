#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <variant>

namespace ventrale::pdf {

// Why no content came out of a PDF.
enum class EmbeddedFileFailure {
    NotPdf,          // the bytes do not start as a PDF does
    FileTooLarge,    // the PDF is larger than PdfFile::maxFileSize
    Damaged,         // its structure cannot be read, or reading it would pass a limit
    Encrypted,       // its objects are encrypted
    Missing,         // no embedded file of that name (in a damaged file: Damaged)
    ContentTooLarge, // the embedded file decodes to more than the limit
    Unsupported,     // the embedded file is compressed in a way not read here
};

// True when bytes begin with "%PDF-", as every PDF the application writes does.
bool isPdf(QByteArrayView bytes);

// The content of the file embedded in pdf under name: the first entry of the catalog's
// /EmbeddedFiles name tree whose key is name, or else the first whose file specification's /UF
// or /F is name; its /EF /F (or /UF) stream decoded, at most maxContent bytes. A hostile file
// fails with a reason, never by hanging or running out of memory: everything read is bounded
// (see PdfFile), and the name tree is walked at most maxNameTreeDepth deep and maxNameTreeNodes
// nodes wide, each node once.
std::variant<QByteArray, EmbeddedFileFailure> readEmbeddedFile(const QByteArray& pdf, const QString& name,
                                                               qsizetype maxContent);

inline constexpr int maxNameTreeDepth = 32;
inline constexpr int maxNameTreeNodes = 4096;

} // namespace ventrale::pdf
