#include "app/pdf/reader/pdf_file.h"

#include "app/pdf/reader/flate_decode.h"

#include <algorithm>
#include <cctype>
#include <unordered_set>

namespace ventrale::pdf {

namespace {

// Incremental updates a file may carry, and references followed in a row.
constexpr int maxSections = 64;
constexpr int maxReferenceHops = 8;
constexpr int maxReadingDepth = 16;
// Where "startxref" is looked for: the end of the file, with room for trailing bytes.
constexpr qsizetype endSearch = 4096;

int integerOf(const PdfValue& value, int fallback) {
    return value.isInteger() ? int(value.number) : fallback;
}

} // namespace

PdfFile::PdfFile(QByteArray bytes)
    : m_bytes(std::move(bytes)) {
    if (m_bytes.size() > maxFileSize)
        throw PdfTooLargeError("file too large");
    try {
        readCrossReferences();
    } catch (const PdfTooLargeError&) {
        throw;
    } catch (const PdfReadError&) {
        // A cross-reference that is broken or cut off: the objects are looked for one by one.
        m_entries.clear();
        m_objectStreams.clear();
        m_trailer = {};
        m_repaired = true;
        scanForObjects();
    }
    if (!m_trailer.find("Root"))
        throw PdfReadError("no document catalog");
}

void PdfFile::readCrossReferences() {
    const qsizetype from = std::max<qsizetype>(0, m_bytes.size() - endSearch);
    const qsizetype at = m_bytes.lastIndexOf("startxref");
    if (at < from)
        throw PdfReadError("no startxref");
    PdfParser parser(m_bytes, at + 9, m_budget);
    const std::optional<qint64> start = parser.readUnsigned();
    if (!start)
        throw PdfReadError("startxref without an offset");
    std::unordered_set<qsizetype> seen;
    qsizetype offset = qsizetype(*start);
    for (int sections = 0; offset >= 0; ++sections) {
        if (sections == maxSections || !seen.insert(offset).second)
            throw PdfReadError("cross-reference sections loop");
        offset = readSection(offset);
    }
}

// Reads the section at offset, the newer entries first; returns where the older one starts, or -1.
qsizetype PdfFile::readSection(qsizetype offset) {
    if (offset >= m_bytes.size())
        throw PdfReadError("cross-reference offset past the end");
    PdfParser parser(m_bytes, offset, m_budget);
    PdfValue dictionary;
    if (parser.readKeyword("xref")) {
        const std::vector<std::pair<qint64, Entry>> table = readTable(parser);
        if (!parser.readKeyword("trailer"))
            throw PdfReadError("no trailer");
        dictionary = parser.readValue();
        if (dictionary.kind != PdfValue::Kind::Dictionary)
            throw PdfReadError("trailer is not a dictionary");
        for (const auto& [number, entry] : table)
            if (entry.offset >= 0)
                addEntry(number, entry);
        // A file written for both kinds of reader keeps its compressed objects in a stream beside the
        // table, which lists them as free: the stream's entries come between the table's in-use and
        // free ones.
        if (const PdfValue* hybrid = dictionary.find("XRefStm"); hybrid && hybrid->isInteger()) {
            const PdfValue stream = readObjectAt(qsizetype(hybrid->number), -1);
            readReferenceStream(stream);
        }
        for (const auto& [number, entry] : table)
            if (entry.offset < 0)
                addEntry(number, entry);
    } else {
        dictionary = readObjectAt(offset, -1);
        readReferenceStream(dictionary);
    }
    takeTrailer(dictionary);
    const PdfValue* previous = dictionary.find("Prev");
    return previous && previous->isInteger() && previous->number >= 0 ? qsizetype(previous->number) : -1;
}

void PdfFile::takeTrailer(const PdfValue& dictionary) {
    if (m_trailer.kind == PdfValue::Kind::Null) {
        m_trailer = dictionary;
        m_trailer.kind = PdfValue::Kind::Dictionary;
    } else if (!m_trailer.find("Root")) {
        if (const PdfValue* root = dictionary.find("Root")) {
            m_trailer.keys.append("Root");
            m_trailer.items.push_back(*root);
        }
    }
}

std::vector<std::pair<qint64, PdfFile::Entry>> PdfFile::readTable(PdfParser& parser) {
    std::vector<std::pair<qint64, Entry>> table;
    while (const std::optional<qint64> first = parser.readUnsigned()) {
        const std::optional<qint64> count = parser.readUnsigned();
        if (!count || *first > maxObjects || *count > maxObjects)
            throw PdfReadError("bad cross-reference subsection");
        for (qint64 i = 0; i < *count; ++i) {
            const std::optional<qint64> offset = parser.readUnsigned();
            const std::optional<qint64> generation = parser.readUnsigned();
            if (!offset || !generation)
                throw PdfReadError("bad cross-reference entry");
            if (parser.readKeyword("n")) {
                if (*offset > 0)
                    table.emplace_back(*first + i, Entry{Entry::Type::InFile, qsizetype(*offset), 0});
            } else if (parser.readKeyword("f")) {
                // A free entry of a newer section hides the object of an older one.
                table.emplace_back(*first + i, Entry{Entry::Type::InFile, -1, 0});
            } else {
                throw PdfReadError("bad cross-reference entry");
            }
            if (qsizetype(table.size()) > maxObjects)
                throw PdfReadError("too many objects");
        }
    }
    return table;
}

void PdfFile::readReferenceStream(const PdfValue& stream) {
    const PdfValue* type = stream.find("Type");
    if (stream.kind != PdfValue::Kind::Stream || !type || type->text != "XRef")
        throw PdfReadError("not a cross-reference stream");
    const PdfValue* widthsValue = stream.find("W");
    if (!widthsValue || widthsValue->kind != PdfValue::Kind::Array || widthsValue->items.size() != 3)
        throw PdfReadError("cross-reference stream without /W");
    int widths[3];
    for (int i = 0; i < 3; ++i) {
        widths[i] = integerOf(widthsValue->items[size_t(i)], -1);
        if (widths[i] < 0 || widths[i] > 8)
            throw PdfReadError("cross-reference stream widths out of range");
    }
    const int entryWidth = widths[0] + widths[1] + widths[2];
    if (entryWidth == 0)
        throw PdfReadError("cross-reference stream widths out of range");
    std::vector<std::pair<qint64, qint64>> ranges;
    if (const PdfValue* index = stream.find("Index"); index && index->kind == PdfValue::Kind::Array) {
        for (size_t i = 0; i + 1 < index->items.size(); i += 2)
            ranges.emplace_back(integerOf(index->items[i], -1), integerOf(index->items[i + 1], -1));
    } else {
        const PdfValue* size = stream.find("Size");
        ranges.emplace_back(0, size ? integerOf(*size, -1) : -1);
    }
    const QByteArray data = streamData(stream, structureAllowance());
    m_budget.inflated += data.size();
    qsizetype at = 0;
    for (const auto& [first, count] : ranges) {
        if (first < 0 || count < 0 || first > maxObjects || count > maxObjects)
            throw PdfReadError("bad cross-reference stream index");
        for (qint64 i = 0; i < count; ++i) {
            if (at + entryWidth > data.size())
                throw PdfReadError("cross-reference stream cut short");
            qint64 fields[3] = {1, 0, 0};
            for (int f = 0; f < 3; ++f) {
                if (widths[f] == 0)
                    continue;
                quint64 field = 0;
                for (int b = 0; b < widths[f]; ++b)
                    field = field << 8 | static_cast<unsigned char>(data[at++]);
                fields[f] = qint64(field & 0x7fffffffffffffff);
            }
            if (fields[0] == 0)
                addEntry(first + i, {Entry::Type::InFile, -1, 0});
            else if (fields[0] == 1 && fields[1] > 0)
                addEntry(first + i, {Entry::Type::InFile, qsizetype(fields[1]), 0});
            else if (fields[0] == 2 && fields[1] <= maxObjects && fields[2] <= maxObjects)
                addEntry(first + i, {Entry::Type::InStream, qsizetype(fields[1]), int(fields[2])});
        }
    }
}

void PdfFile::addEntry(qint64 number, Entry entry) {
    if (number <= 0 || number > maxObjects)
        return;
    if (m_entries.size() >= size_t(maxObjects) && !m_entries.contains(int(number)))
        throw PdfReadError("too many objects");
    // The newest section is read first: what it says stands.
    m_entries.try_emplace(int(number), entry);
}

// Every "N G obj" of the file, the last one of a number winning as an update would, and the last
// trailer, or else the catalog found among the objects.
void PdfFile::scanForObjects() {
    for (qsizetype at = m_bytes.indexOf("obj"); at >= 0; at = m_bytes.indexOf("obj", at + 3)) {
        const bool ends =
            at + 3 >= m_bytes.size() || !std::isalnum(static_cast<unsigned char>(m_bytes[at + 3]));
        qsizetype start = at;
        int numbers = 0;
        while (ends && numbers < 2) {
            qsizetype space = start;
            while (space > 0 && isPdfSpace(m_bytes[space - 1]))
                --space;
            qsizetype digits = space;
            while (digits > 0 && std::isdigit(static_cast<unsigned char>(m_bytes[digits - 1])) &&
                   space - digits < 10)
                --digits;
            if (digits == space || space == start)
                break;
            start = digits;
            ++numbers;
        }
        if (numbers != 2)
            continue;
        PdfParser parser(m_bytes, start, m_budget);
        const std::optional<qint64> number = parser.readUnsigned();
        if (number && *number > 0 && *number <= maxObjects) {
            if (m_entries.size() >= size_t(maxObjects) && !m_entries.contains(int(*number)))
                throw PdfReadError("too many objects");
            m_entries[int(*number)] = {Entry::Type::InFile, start, 0};
        }
    }
    const qsizetype trailer = m_bytes.lastIndexOf("trailer");
    if (trailer >= 0) {
        try {
            PdfParser parser(m_bytes, trailer + 7, m_budget);
            const PdfValue dictionary = parser.readValue();
            if (dictionary.kind == PdfValue::Kind::Dictionary && dictionary.find("Root")) {
                m_trailer = dictionary;
                return;
            }
        } catch (const PdfTooLargeError&) {
            throw;
        } catch (const PdfReadError&) {
            // The catalog is looked for below.
        }
    }
    std::vector<int> numbers;
    numbers.reserve(m_entries.size());
    for (const auto& [number, entry] : m_entries)
        numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end());
    for (const int number : numbers) {
        try {
            const PdfValue value = object(number);
            if (const PdfValue* type = value.find("Type"); type && type->text == "Catalog") {
                m_trailer.kind = PdfValue::Kind::Dictionary;
                m_trailer.keys.append("Root");
                PdfValue root;
                root.kind = PdfValue::Kind::Reference;
                root.reference = {number, 0};
                m_trailer.items.push_back(root);
                return;
            }
        } catch (const PdfTooLargeError&) {
            throw;
        } catch (const PdfReadError&) {
            // A broken object is not the catalog.
        }
    }
}

qsizetype PdfFile::structureAllowance() const {
    return std::min(maxStructureStream, maxStructureTotal - m_budget.inflated);
}

PdfValue PdfFile::resolve(const PdfValue& value) {
    PdfValue resolved = value;
    for (int hops = 0; resolved.kind == PdfValue::Kind::Reference; ++hops) {
        if (hops == maxReferenceHops)
            throw PdfReadError("references lead on too long");
        resolved = object(resolved.reference.number);
    }
    return resolved;
}

PdfValue PdfFile::resolvedEntry(const PdfValue& dictionary, const char* key) {
    const PdfValue* entry = dictionary.find(key);
    return entry ? resolve(*entry) : PdfValue();
}

PdfValue PdfFile::object(int number) {
    const auto found = m_entries.find(number);
    if (found == m_entries.end() || found->second.offset < 0)
        return {};
    if (std::find(m_reading.begin(), m_reading.end(), number) != m_reading.end())
        throw PdfReadError("object needs itself to be read");
    if (m_reading.size() == maxReadingDepth)
        throw PdfReadError("objects need each other too deep");
    m_reading.push_back(number);
    const Entry entry = found->second;
    try {
        PdfValue value = entry.type == Entry::Type::InFile
                             ? readObjectAt(entry.offset, number)
                             : readFromObjectStream(int(entry.offset), entry.index, number);
        m_reading.pop_back();
        return value;
    } catch (...) {
        m_reading.pop_back();
        throw;
    }
}

// The object "N G obj ... endobj" at offset; a number of -1 takes whatever number stands there.
PdfValue PdfFile::readObjectAt(qsizetype offset, int number) {
    if (offset < 0 || offset >= m_bytes.size())
        throw PdfReadError("object offset past the end");
    PdfParser parser(m_bytes, offset, m_budget);
    const std::optional<qint64> found = parser.readUnsigned();
    if (!found || (number >= 0 && *found != number) || !parser.readUnsigned() || !parser.readKeyword("obj"))
        throw PdfReadError("no object where the cross-reference says");
    PdfValue value = parser.readValue();
    if (value.kind == PdfValue::Kind::Dictionary && parser.readKeyword("stream"))
        findStreamData(value, parser);
    return value;
}

// The data after "stream": as long as /Length says when "endstream" follows there, otherwise up
// to the next "endstream", as writers that count wrong are read elsewhere too.
void PdfFile::findStreamData(PdfValue& dictionary, PdfParser& parser) {
    qsizetype start = parser.position();
    if (start < m_bytes.size() && m_bytes[start] == '\r')
        ++start;
    if (start < m_bytes.size() && m_bytes[start] == '\n')
        ++start;
    dictionary.kind = PdfValue::Kind::Stream;
    dictionary.streamStart = start;
    std::optional<qsizetype> length;
    try {
        const PdfValue stated = resolvedEntry(dictionary, "Length");
        if (stated.isInteger() && stated.number >= 0 && stated.number <= double(m_bytes.size() - start))
            length = qsizetype(stated.number);
    } catch (const PdfTooLargeError&) {
        throw;
    } catch (const PdfReadError&) {
        // A length that cannot be read: "endstream" tells it.
    }
    if (length) {
        PdfParser after(m_bytes, start + *length, m_budget);
        if (after.readKeyword("endstream")) {
            dictionary.streamLength = *length;
            return;
        }
    }
    const qsizetype end = m_bytes.indexOf("endstream", start);
    m_budget.spendScan((end < 0 ? m_bytes.size() : end) - start);
    if (end < 0)
        throw PdfReadError("stream without its end");
    qsizetype dataEnd = end;
    if (dataEnd > start && m_bytes[dataEnd - 1] == '\n')
        --dataEnd;
    if (dataEnd > start && m_bytes[dataEnd - 1] == '\r')
        --dataEnd;
    dictionary.streamLength = dataEnd - start;
}

PdfValue PdfFile::readFromObjectStream(int streamNumber, int index, int number) {
    const ObjectStream& stream = objectStream(streamNumber);
    qsizetype at = -1;
    if (index >= 0 && size_t(index) < stream.objects.size() && stream.objects[size_t(index)].first == number)
        at = stream.objects[size_t(index)].second;
    for (size_t i = 0; at < 0 && i < stream.objects.size(); ++i)
        if (stream.objects[i].first == number)
            at = stream.objects[i].second;
    if (at < 0 || at >= stream.data.size())
        return {};
    PdfParser parser(stream.data, at, m_budget);
    return parser.readValue();
}

const PdfFile::ObjectStream& PdfFile::objectStream(int streamNumber) {
    if (const auto found = m_objectStreams.find(streamNumber); found != m_objectStreams.end())
        return found->second;
    const PdfValue stream = object(streamNumber);
    const PdfValue* type = stream.find("Type");
    if (stream.kind != PdfValue::Kind::Stream || !type || type->text != "ObjStm")
        throw PdfReadError("not an object stream");
    const int count = integerOf(resolvedEntry(stream, "N"), -1);
    const int first = integerOf(resolvedEntry(stream, "First"), -1);
    if (count < 0 || count > maxObjects || first < 0)
        throw PdfReadError("object stream without /N or /First");
    ObjectStream read;
    read.data = streamData(stream, structureAllowance());
    m_budget.inflated += read.data.size();
    PdfParser header(read.data, 0, m_budget);
    for (int i = 0; i < count; ++i) {
        const std::optional<qint64> number = header.readUnsigned();
        const std::optional<qint64> offset = header.readUnsigned();
        if (!number || !offset || header.position() > first)
            throw PdfReadError("object stream header broken");
        m_budget.spendValue();
        read.objects.emplace_back(int(std::min<qint64>(*number, maxObjects + 1)),
                                  qsizetype(std::min<qint64>(first + *offset, read.data.size())));
    }
    return m_objectStreams.emplace(streamNumber, std::move(read)).first->second;
}

QByteArray PdfFile::streamData(const PdfValue& stream, qsizetype limit) {
    if (stream.kind != PdfValue::Kind::Stream)
        throw PdfReadError("not a stream");
    const QByteArrayView raw = QByteArrayView(m_bytes).sliced(stream.streamStart, stream.streamLength);
    PdfValue filter = resolvedEntry(stream, "Filter");
    PdfValue parameters = resolvedEntry(stream, "DecodeParms");
    if (filter.kind == PdfValue::Kind::Array) {
        if (filter.items.size() > 1)
            throw PdfUnsupportedError("more than one filter");
        filter = filter.items.empty() ? PdfValue() : resolve(filter.items.front());
        if (parameters.kind == PdfValue::Kind::Array)
            parameters = parameters.items.empty() ? PdfValue() : resolve(parameters.items.front());
    }
    if (filter.kind == PdfValue::Kind::Null) {
        if (raw.size() > limit)
            throw PdfTooLargeError("stream past its limit");
        return raw.toByteArray();
    }
    if (filter.kind != PdfValue::Kind::Name || (filter.text != "FlateDecode" && filter.text != "Fl"))
        throw PdfUnsupportedError("filter other than FlateDecode");
    const QByteArray inflated = inflateBounded(raw, limit);
    if (!parameters.isDictionary())
        return inflated;
    const auto parameter = [&](const char* key, int fallback) {
        return integerOf(resolvedEntry(parameters, key), fallback);
    };
    return unpredict(inflated, parameter("Predictor", 1), parameter("Colors", 1),
                     parameter("BitsPerComponent", 8), parameter("Columns", 1));
}

} // namespace ventrale::pdf
