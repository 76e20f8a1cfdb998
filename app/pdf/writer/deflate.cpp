#include "app/pdf/writer/deflate.h"

#include <zlib.h>

#include <stdexcept>

namespace ventrale::pdf {

QByteArray deflate(const QByteArray& data, int level) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    const int result = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                                 reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), level);
    if (result != Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(qsizetype(size));
    return out;
}

} // namespace ventrale::pdf
