#pragma once

#include <QByteArray>
#include <QColor>
#include <QSizeF>

namespace ventrale::fixtures {

// A PDF of pageCount pages of pagePoints each, written with QPdfWriter. Each page carries a filled
// square of colour in its top-left quarter and leaves the rest unpainted (transparent to the
// rasteriser).
QByteArray makePdf(int pageCount, QSizeF pagePoints = QSizeF(595, 842), QColor colour = Qt::blue);

// A well-formed PDF whose page tree is empty.
QByteArray makePdfWithoutPages();

} // namespace ventrale::fixtures
