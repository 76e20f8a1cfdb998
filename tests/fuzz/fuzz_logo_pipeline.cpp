// Any bytes as a picked logo file: the pipeline gives nothing, or a PNG or JPEG within the stored
// limit whose longest side is at most the first step, and which the PDF's image decoder draws. The
// decoder also reads the picked bytes themselves, as it reads whatever a draft holds as its logo.

#include "fuzz_check.h"

#include "app/pdf/layout/image.h"
#include "app/ui/logo/logo_pipeline.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cstdint>

using namespace ventrale;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Qt finds its image plug-ins through the application.
    // libFuzzer ends with exit(): an application destroyed then would outlive Qt's own static
    // data and crash, so it stays until the process is gone.
    static QCoreApplication* app = new QCoreApplication(*argc, *argv);
    Q_UNUSED(app);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The picker refuses bigger files before the pipeline sees them.
    if (size > size_t(logoFileLimit))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto drawn = layout::decodeImage(bytes))
        fuzzCheck(drawn->width() > 0 && drawn->height() > 0 &&
                      qint64(drawn->width()) * drawn->height() <= layout::maxImagePixels,
                  "a drawable image is within the pixel limit");
    const std::optional<QByteArray> logo = processLogo(bytes);
    if (!logo)
        return 0;
    fuzzCheck(logo->size() <= logoStoredLimit, "the stored logo fits its limit");
    QBuffer buffer;
    buffer.setData(*logo);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    fuzzCheck(format == "png" || format == "jpeg", "the stored logo is PNG or JPEG");
    const QImage image = reader.read();
    fuzzCheck(!image.isNull(), "the stored logo decodes");
    fuzzCheck(std::max(image.width(), image.height()) <= logoSteps.front(), "the stored logo is resized");
    const auto drawn = layout::decodeImage(*logo);
    fuzzCheck(drawn && QSize(drawn->width(), drawn->height()) == image.size(),
              "the PDF draws the stored logo at its size");
    return 0;
}
