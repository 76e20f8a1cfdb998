#pragma once

#include <QByteArray>

namespace ventrale::pdf {

// zlib stream (FlateDecode). On our pages and font subsets level 2 takes a third less time than
// level 6 for streams about 6 % larger.
QByteArray deflate(const QByteArray& data);

// The same, for streams that repeat from one build to the next (the pages before the one being
// edited, a font's ToUnicode map): the last few dozen results are kept, process-wide and locked.
QByteArray deflateRecent(const QByteArray& data);

} // namespace ventrale::pdf
