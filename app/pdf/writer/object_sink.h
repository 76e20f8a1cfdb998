#pragma once

#include <QByteArray>

#include <vector>

namespace ventrale::pdf {

// "12 0 R": a reference to an indirect object.
QByteArray ref(int object);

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
    // The whole file: the objects, the cross-reference table, the trailer naming root and info,
    // and an /ID from the digest of everything before it.
    QByteArray finish(int root, int info);

private:
    void begin(int number);

    QByteArray m_out;
    std::vector<qsizetype> m_offsets;
};

} // namespace ventrale::pdf
