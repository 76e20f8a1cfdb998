#pragma once

#include "app/pdf/reader/pdf_parser.h"
#include "app/pdf/reader/pdf_value.h"

#include <QByteArray>

#include <unordered_map>
#include <vector>

namespace ventrale::pdf {

// A PDF file read for its objects: the cross-reference (tables, and streams with object streams,
// following /Prev back through incremental updates) or, where it is broken, the objects found by
// scanning the file. Everything it does is bounded by the file's size and the limits below, and
// every failure is a PdfReadError.
class PdfFile {
public:
    // Far more than a proposal's PDF, a logo and an embedded draft need.
    static constexpr qsizetype maxFileSize = 64 * 1024 * 1024;
    static constexpr qsizetype maxObjects = 1 << 20;
    // What the cross-reference and object streams may inflate to, each and together.
    static constexpr qsizetype maxStructureStream = 16 * 1024 * 1024;
    static constexpr qsizetype maxStructureTotal = 64 * 1024 * 1024;

    // Throws PdfTooLargeError above maxFileSize and PdfReadError when no object can be found.
    explicit PdfFile(QByteArray bytes);

    const PdfValue& trailer() const { return m_trailer; }
    // True when the cross-reference could not be read and the objects were found by scanning.
    bool repaired() const { return m_repaired; }

    // The object a reference leads to, following a few references in a row; any other value as
    // it is. A missing or free object is null, as a PDF reader reads it; one whose reading needs
    // itself throws.
    PdfValue resolve(const PdfValue& value);
    // The entry of a dictionary, resolved; null when it is missing.
    PdfValue resolvedEntry(const PdfValue& dictionary, const char* key);

    // A stream's data with its filters undone (none, or FlateDecode with its predictor), at most
    // limit bytes: PdfTooLargeError beyond it, PdfUnsupportedError for another filter.
    QByteArray streamData(const PdfValue& stream, qsizetype limit);

private:
    struct Entry {
        enum class Type { InFile, InStream };
        Type type = Type::InFile;
        qsizetype offset = 0; // InFile: where "N G obj" starts; InStream: the object stream's number
        int index = 0;        // InStream: the place in that stream
    };
    struct ObjectStream {
        QByteArray data;
        std::vector<std::pair<int, qsizetype>> objects; // number and where it starts in data
    };

    void readCrossReferences();
    qsizetype readSection(qsizetype offset);
    std::vector<std::pair<qint64, Entry>> readTable(PdfParser& parser);
    void readReferenceStream(const PdfValue& stream);
    void addEntry(qint64 number, Entry entry);
    void scanForObjects();
    void takeTrailer(const PdfValue& dictionary);

    qsizetype structureAllowance() const;
    PdfValue object(int number);
    PdfValue readObjectAt(qsizetype offset, int number);
    void findStreamData(PdfValue& dictionary, PdfParser& parser);
    PdfValue readFromObjectStream(int streamNumber, int index, int number);
    const ObjectStream& objectStream(int streamNumber);

    QByteArray m_bytes;
    ReadBudget m_budget;
    PdfValue m_trailer;
    bool m_repaired = false;
    std::unordered_map<int, Entry> m_entries;
    std::unordered_map<int, ObjectStream> m_objectStreams;
    std::vector<int> m_reading; // the objects being read, innermost last
};

} // namespace ventrale::pdf
