#pragma once

#include <QByteArray>

namespace ventrale::pdf {

// zlib stream (FlateDecode). Level 6 compresses our streams within a few percent of level 9 at a
// fraction of its time.
QByteArray deflate(const QByteArray& data, int level = 6);

// The same, for streams that repeat from one build to the next (the pages before the one being
// edited, a font's ToUnicode map): the last few dozen results are kept, process-wide and locked.
QByteArray deflateRecent(const QByteArray& data);

} // namespace ventrale::pdf
