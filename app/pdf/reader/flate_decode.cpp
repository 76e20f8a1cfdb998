#include "app/pdf/reader/flate_decode.h"

#include "app/pdf/reader/pdf_value.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace ventrale::pdf {

QByteArray inflateBounded(QByteArrayView data, qsizetype limit) {
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        throw PdfReadError("zlib could not start");
    QByteArray out;
    char chunk[65536];
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    int status = Z_OK;
    qsizetype left = data.size();
    while (status != Z_STREAM_END) {
        if (stream.avail_in == 0) {
            const uInt piece = uInt(std::min<qsizetype>(left, 1 << 30));
            stream.avail_in = piece;
            left -= piece;
        }
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = sizeof(chunk);
        status = inflate(&stream, Z_NO_FLUSH);
        const qsizetype produced = qsizetype(sizeof(chunk) - stream.avail_out);
        if (status != Z_OK && status != Z_STREAM_END) {
            inflateEnd(&stream);
            throw PdfReadError("stream is not whole zlib data");
        }
        if (out.size() + produced > limit) {
            inflateEnd(&stream);
            throw PdfTooLargeError("stream inflates past its limit");
        }
        out.append(chunk, produced);
        if (status == Z_OK && produced == 0 && stream.avail_in == 0 && left == 0) {
            inflateEnd(&stream);
            throw PdfReadError("stream ends inside its zlib data");
        }
    }
    inflateEnd(&stream);
    return out;
}

QByteArray unpredict(const QByteArray& data, int predictor, int colours, int bitsPerComponent, int columns) {
    if (predictor == 1)
        return data;
    if (colours < 1 || colours > 32 ||
        (bitsPerComponent != 1 && bitsPerComponent != 2 && bitsPerComponent != 4 && bitsPerComponent != 8 &&
         bitsPerComponent != 16) ||
        columns < 1 || columns > (1 << 20))
        throw PdfReadError("predictor parameters out of range");
    const qsizetype rowBytes = (qsizetype(colours) * bitsPerComponent * columns + 7) / 8;
    const qsizetype pixelBytes = std::max(1, colours * bitsPerComponent / 8);
    if (predictor == 2) {
        if (bitsPerComponent != 8)
            throw PdfUnsupportedError("TIFF predictor on other than bytes");
        QByteArray out = data;
        for (qsizetype row = 0; row + rowBytes <= out.size(); row += rowBytes)
            for (qsizetype i = pixelBytes; i < rowBytes; ++i)
                out[row + i] = char(out[row + i] + out[row + i - pixelBytes]);
        return out;
    }
    if (predictor < 10 || predictor > 15)
        throw PdfUnsupportedError("unknown predictor");
    // Each row is its filter byte and rowBytes more: a row longer than the data is not there.
    if (!data.isEmpty() && rowBytes >= data.size())
        throw PdfReadError("predicted row cut short");
    QByteArray out;
    out.reserve(data.size());
    QByteArray previous(rowBytes, '\0');
    for (qsizetype at = 0; at < data.size(); at += rowBytes + 1) {
        if (at + 1 + rowBytes > data.size())
            throw PdfReadError("predicted row cut short");
        const int type = static_cast<unsigned char>(data[at]);
        QByteArray row = data.sliced(at + 1, rowBytes);
        for (qsizetype i = 0; i < rowBytes; ++i) {
            const int left = i >= pixelBytes ? static_cast<unsigned char>(row[i - pixelBytes]) : 0;
            const int up = static_cast<unsigned char>(previous[i]);
            const int upLeft = i >= pixelBytes ? static_cast<unsigned char>(previous[i - pixelBytes]) : 0;
            int add = 0;
            switch (type) {
            case 0:
                break;
            case 1:
                add = left;
                break;
            case 2:
                add = up;
                break;
            case 3:
                add = (left + up) / 2;
                break;
            case 4: {
                const int estimate = left + up - upLeft;
                const int toLeft = std::abs(estimate - left);
                const int toUp = std::abs(estimate - up);
                const int toUpLeft = std::abs(estimate - upLeft);
                add = toLeft <= toUp && toLeft <= toUpLeft ? left : toUp <= toUpLeft ? up : upLeft;
                break;
            }
            default:
                throw PdfReadError("unknown PNG row filter");
            }
            row[i] = char(static_cast<unsigned char>(row[i]) + add);
        }
        out.append(row);
        previous = std::move(row);
    }
    return out;
}

} // namespace ventrale::pdf
