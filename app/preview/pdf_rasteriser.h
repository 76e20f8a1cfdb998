#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace ventrale {

// The platform's rasteriser could not be loaded or initialised: no document opens in this
// process, now or later.
class RasteriserUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Asked when a document is protected; nothing means that no password is offered and the document
// does not open.
using PasswordCallback = std::function<std::optional<QByteArray>()>;

// One document open in the platform's rasteriser (QtPdf on Linux, PDFium's DLL on Windows),
// closed when the object goes. Used by one thread at a time; documents of several threads may be
// open at once.
class RasterDocument {
public:
    virtual ~RasterDocument() = default;

    virtual int pageCount() const = 0;
    // Width and height in PDF points; empty when the page cannot be read.
    virtual QSizeF pageSize(int index) const = 0;
    // The whole page scaled to pixels, drawn on opaque white (0xFFFFFFFF) into a new bitmap of 32
    // bits a pixel, blue-green-red-alpha in memory on a little-endian machine: a QImage of
    // Format_RGB32, ready for the screen as it is. A null image when the page cannot be drawn.
    virtual QImage renderPage(int index, QSize pixels) = 0;
};

// Initialises the rasteriser the first time it is called in the process, on whichever thread
// that is, and opens a copy of bytes. Nothing when the bytes do not open as a document; throws
// RasteriserUnavailable when the rasteriser itself cannot be had.
std::unique_ptr<RasterDocument> openRasterDocument(const QByteArray& bytes, const PasswordCallback& password);

} // namespace ventrale
