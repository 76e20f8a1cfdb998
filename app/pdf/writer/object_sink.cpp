#include "app/pdf/writer/object_sink.h"

#include <QCryptographicHash>
#include <QString>

#include <cstdio>

namespace ventrale::pdf {

QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

ObjectSink::ObjectSink() {
    out_.reserve(64 * 1024);
    out_ += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    offsets_.push_back(0);
}

int ObjectSink::reserve() {
    offsets_.push_back(0);
    return int(offsets_.size()) - 1;
}

void ObjectSink::object(int number, const QByteArray& body) {
    begin(number);
    out_ += body;
    out_ += "\nendobj\n";
}

void ObjectSink::stream(int number, const QByteArray& dictionary, const QByteArray& data) {
    begin(number);
    out_ += "<<" + dictionary + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n";
    out_ += data;
    out_ += "\nendstream\nendobj\n";
}

QByteArray ObjectSink::finish(int root, int info) {
    const qsizetype xref = out_.size();
    const int size = int(offsets_.size());
    out_ += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
    char line[32];
    for (int i = 1; i < size; ++i) {
        std::snprintf(line, sizeof line, "%010lld 00000 n \n", static_cast<long long>(offsets_[size_t(i)]));
        out_ += line;
    }
    const QByteArray id = QCryptographicHash::hash(out_, QCryptographicHash::Md5).toHex().toUpper();
    out_ += "trailer\n<</Size " + QByteArray::number(size) + " /Root " + ref(root) + " /Info " + ref(info) +
            " /ID [<" + id + "> <" + id + ">]>>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return std::move(out_);
}

void ObjectSink::begin(int number) {
    offsets_[size_t(number)] = out_.size();
    out_ += QByteArray::number(number) + " 0 obj\n";
}

} // namespace ventrale::pdf
