#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace ventrale::pdf {

// The zlib data of a FlateDecode stream inflated. Inflating stops as soon as the result would
// grow past limit bytes, with PdfTooLargeError; data that is not whole zlib data throws
// PdfReadError.
QByteArray inflateBounded(QByteArrayView data, qsizetype limit);

// Undoes a FlateDecode predictor (2, the TIFF one, or 10 to 15, the PNG ones) over rows of
// `columns` samples of `colours` components of bitsPerComponent bits; predictor 1 is none.
// Throws PdfReadError on rows that do not fit and PdfUnsupportedError on another predictor.
QByteArray unpredict(const QByteArray& data, int predictor, int colours, int bitsPerComponent, int columns);

} // namespace ventrale::pdf
