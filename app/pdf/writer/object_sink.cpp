/*
 * Builds a whole PDF in one growing buffer. reserve adds an offset slot for a number; object and
 * stream go through begin, which stores the buffer's current size as the object's offset before
 * writing its header. Packed objects collect in two side buffers, index and bodies, that are
 * joined only at the end. finish then writes a plain table or, when something was packed, leaves
 * to finishWithStreams, which writes both streams as numbered objects of their own. Either way the
 * buffer is moved out, so a sink serves for one file.
 */
#include "app/pdf/writer/object_sink.h"

#include "app/pdf/writer/deflate.h"
#include "app/pdf/writer/pdf_syntax.h"

#include <QString>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ventrale::pdf {

namespace {

// Shifts and odd multipliers can each be undone, so two different inputs never give the same
// result.
uint64_t mixed(uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}

// 32 hex digits that follow every byte of the file. They identify it and guard nothing, so a digest
// of eight bytes at a time in two lanes does, where MD5 cost several per cent of a build.
QByteArray fileIdentifier(const QByteArray& bytes) {
    uint64_t a = 0x9E3779B97F4A7C15ull;
    uint64_t b = 0xD6E8FEB86659FD93ull;
    const char* data = bytes.constData();
    const qsizetype words = bytes.size() / 8;
    for (qsizetype i = 0; i < words; ++i) {
        uint64_t word = 0;
        std::memcpy(&word, data + i * 8, 8);
        a = (a ^ word) * 0x100000001B3ull;
        b = ((b + word) << 31 | (b + word) >> 33) * 0x9E3779B97F4A7C15ull;
    }
    // The top byte carries the length modulo 256. On a little-endian machine the copy below fills
    // at most the seven bytes under it, so a file ending in zero bytes still differs from a
    // shorter one.
    uint64_t tail = uint64_t(bytes.size()) << 56;
    std::memcpy(&tail, data + words * 8, size_t(bytes.size() - words * 8));
    a = mixed(a ^ tail);
    b = mixed(b + tail + a);
    char hex[33];
    std::snprintf(hex, sizeof hex, "%016llX%016llX", static_cast<unsigned long long>(a),
                  static_cast<unsigned long long>(b));
    return QByteArray(hex, 32);
}

} // namespace

QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

void appendRef(QByteArray& out, int object) {
    static constexpr char generation[] = " 0 R";
    char buffer[maxNumberLength + sizeof generation];
    char* end = std::to_chars(buffer, buffer + maxNumberLength, object).ptr;
    std::memcpy(end, generation, sizeof generation - 1);
    appendBytes(out, std::string_view(buffer, size_t(end - buffer) + sizeof generation - 1));
}

ObjectSink::ObjectSink() {
    m_out.reserve(64 * 1024);
    // The comment line of bytes above 127 tells programs that move the file that it is binary.
    m_out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    // Slot 0 stands for object 0, the head of the free list, so the first number reserved is 1.
    m_offsets.push_back(0);
}

int ObjectSink::reserve() {
    m_offsets.push_back(0);
    return int(m_offsets.size()) - 1;
}

void ObjectSink::object(int number, const QByteArray& body) {
    begin(number);
    m_out += body;
    m_out += "\nendobj\n";
}

void ObjectSink::stream(int number, const QByteArray& dictionary, const QByteArray& data) {
    begin(number);
    m_out += "<<" + dictionary + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n";
    m_out += data;
    // /Length counts the data alone, not the line break before endstream.
    m_out += "\nendstream\nendobj\n";
}

QByteArray& ObjectSink::beginPacked(int number) {
    if (!m_packedNumbers.empty())
        appendBytes(m_packedBodies, "\n");
    // The separator has to be in place before the size is taken, since the offset must point at
    // the object's first byte.
    appendInteger(m_packedIndex, number);
    appendBytes(m_packedIndex, " ");
    appendInteger(m_packedIndex, m_packedBodies.size());
    appendBytes(m_packedIndex, " ");
    m_packedNumbers.push_back(number);
    // The same buffer is returned for every packed object: finish one body before starting the
    // next, or its bytes land in the wrong object.
    return m_packedBodies;
}

QByteArray ObjectSink::finish(int root, int info) {
    if (!m_packedNumbers.empty())
        return finishWithStreams(root, info);
    const qsizetype xref = m_out.size();
    const int size = int(m_offsets.size());
    m_out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (int i = 1; i < size; ++i) {
        // An entry must be exactly 20 bytes, because readers find entry i by multiplication: ten
        // digits, a space, five digits, a space, the letter, a space and the line feed.
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(m_offsets[size_t(i)]));
        m_out += line;
    }
    const QByteArray id = fileIdentifier(m_out);
    m_out += "trailer\n<</Size " + QByteArray::number(size) + " /Root " + ref(root) + " /Info " + ref(info) +
             " /ID [<" + id + "> <" + id + ">]>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(m_out);
}

QByteArray ObjectSink::finishWithStreams(int root, int info) {
    const int objectStream = reserve();
    stream(objectStream,
           "/Type /ObjStm /N " + QByteArray::number(qsizetype(m_packedNumbers.size())) + " /First " +
               QByteArray::number(m_packedIndex.size()) + " /Filter /FlateDecode",
           deflateRecent(m_packedIndex + m_packedBodies));
    const int xrefStream = reserve();
    const qsizetype xref = m_out.size();
    // The table lists its own stream too, so the offset is set before the table is built. begin
    // stores the same value again, as nothing is written in between.
    m_offsets[size_t(xrefStream)] = xref;

    // Each entry: its type (0 free, 1 at an offset, 2 in the object stream), then an offset or the
    // object stream's number, and the index in it, in as few bytes as they need. Left as it is:
    // a thousand bytes or so, which take longer to deflate than they save.
    std::vector<int> packedAt(m_offsets.size(), -1);
    for (size_t i = 0; i < m_packedNumbers.size(); ++i)
        packedAt[size_t(m_packedNumbers[i])] = int(i);
    // The fewest bytes that hold the value, at least one: 70000 takes three, since 70000 >> 16 is
    // still 1.
    const auto bytesFor = [](quint64 value) {
        int bytes = 1;
        while (bytes < 8 && (value >> (8 * bytes)) != 0)
            ++bytes;
        return bytes;
    };
    // The cross-reference stream is the last object, so no offset in the table is larger than this
    // one.
    const int first = bytesFor(quint64(xref));
    // Never under two bytes, because entry 0 carries 65535 in this field.
    const int second = bytesFor(std::max<quint64>(0xFFFF, m_packedNumbers.size()));
    QByteArray table(qsizetype(m_offsets.size()) * (1 + first + second), Qt::Uninitialized);
    char* at = table.data();
    const auto put = [&at](quint64 value, int bytes) {
        // Most significant byte first, as cross-reference streams require.
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8)
            *at++ = char((value >> shift) & 0xFF);
    };
    const auto entry = [&](int type, quint64 field, quint64 index) {
        *at++ = char(type);
        put(field, first);
        put(index, second);
    };
    entry(0, 0, 0xFFFF);
    for (size_t i = 1; i < m_offsets.size(); ++i) {
        if (packedAt[i] >= 0)
            entry(2, quint64(objectStream), quint64(packedAt[i]));
        else
            entry(1, quint64(m_offsets[i]), 0);
    }
    const QByteArray id = fileIdentifier(m_out);
    begin(xrefStream);
    m_out += "<</Type /XRef /Size " + QByteArray::number(qsizetype(m_offsets.size())) + " /W [1 " +
             QByteArray::number(first) + ' ' + QByteArray::number(second) + "] /Root " + ref(root) +
             " /Info " + ref(info) + " /ID [<" + id + "> <" + id + ">] /Length " +
             QByteArray::number(table.size()) + ">>\nstream\n" + table + "\nendstream\nendobj\n";
    m_out += "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(m_out);
}

void ObjectSink::begin(int number) {
    m_offsets[size_t(number)] = m_out.size();
    appendInteger(m_out, number);
    appendBytes(m_out, " 0 obj\n");
}

} // namespace ventrale::pdf
