#include "app/pdf/writer/object_sink.h"

#include <QCryptographicHash>
#include <QString>

#include <cstdio>

namespace ventrale::pdf {

QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

ObjectSink::ObjectSink() {
    m_out.reserve(64 * 1024);
    m_out += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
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
    m_out += "\nendstream\nendobj\n";
}

QByteArray ObjectSink::finish(int root, int info) {
    const qsizetype xref = m_out.size();
    const int size = int(m_offsets.size());
    m_out += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (int i = 1; i < size; ++i) {
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(m_offsets[size_t(i)]));
        m_out += line;
    }
    const QByteArray id = QCryptographicHash::hash(m_out, QCryptographicHash::Md5).toHex().toUpper();
    m_out += "trailer\n<</Size " + QByteArray::number(size) + " /Root " + ref(root) + " /Info " + ref(info) +
             " /ID [<" + id + "> <" + id + ">]>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(m_out);
}

void ObjectSink::begin(int number) {
    m_offsets[size_t(number)] = m_out.size();
    m_out += QByteArray::number(number) + " 0 obj\n";
}

} // namespace ventrale::pdf
