#pragma once

#include <QByteArray>

#include <vector>

namespace ventrale::pdf {

// "12 0 R": a reference to an indirect object.
QByteArray ref(int object);
void appendRef(QByteArray& out, int object);

// Writes a file's numbered objects, remembering where each one starts, and ends it with the
// cross-reference table and the trailer. Numbers are handed out by reserve, so an object can be
// referred to before it is written; every reserved number must be written before finish.
class ObjectSink {
public:
    ObjectSink();
    ObjectSink(const ObjectSink&) = delete;
    ObjectSink& operator=(const ObjectSink&) = delete;

    int reserve();
    void object(int number, const QByteArray& body);
    // dictionary holds the entries besides /Length.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data);
    // Starts an object (not a stream) that goes into one object stream with the others packed,
    // deflated together: for the many small dictionaries of a structure tree. Its body is what is
    // appended to the buffer given, up to the next beginPacked.
    QByteArray& beginPacked(int number);
    // The whole file: the objects, the cross-reference table, the trailer naming root and info,
    // and an /ID from the digest of everything before it. With packed objects the table and the
    // trailer are a cross-reference stream, after the object stream.
    QByteArray finish(int root, int info);

private:
    void begin(int number);
    QByteArray finishWithStreams(int root, int info);

    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
    std::vector<int> m_packedNumbers;
    QByteArray m_packedIndex;  // "number offset" pairs
    QByteArray m_packedBodies; // the objects themselves
};

} // namespace ventrale::pdf
