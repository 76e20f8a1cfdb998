#pragma once

#include <QByteArray>

namespace ventrale::pdf {

// zlib stream (FlateDecode). Level 6 compresses our streams within a few percent of level 9 at a
// fraction of its time.
QByteArray deflate(const QByteArray& data, int level = 6);

} // namespace ventrale::pdf
