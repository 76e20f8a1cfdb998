#pragma once

#include <QByteArray>

namespace ventrale::pdf {

// zlib stream (FlateDecode).
QByteArray deflate(const QByteArray& data);

// The same, for streams that repeat from one build to the next (the pages before the one being
// edited, a font's ToUnicode map): the last few dozen results are kept, process-wide and locked.
QByteArray deflateRecent(const QByteArray& data);

} // namespace ventrale::pdf
