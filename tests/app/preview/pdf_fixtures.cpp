/*
 * Builds small PDFs in memory for the preview tests, one painted through Qt's PDF writer and one
 * put together as text, with its byte offsets measured while it grows.
 */
#include "pdf_fixtures.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace ventrale::fixtures {

QByteArray makePdf(int pageCount, QSizeF pagePoints, QColor colour) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one painter unit is one point, so page sizes in points serve
        // directly as paint coordinates.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(pagePoints, QPageSize::Point), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        QPainter painter(&writer);
        for (int page = 0; page < pageCount; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRectF(0, 0, pagePoints.width() / 2, pagePoints.height() / 2), colour);
        }
    }
    // Read after the inner scope has ended the painter and then the writer, which completes the
    // PDF in the buffer.
    return buffer.data();
}

QByteArray makePdfWithoutPages() {
    const QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [] /Count 0 >>",
    };
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets.append(pdf.size());
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Offsets are padded to the table's fixed ten digits; the first object follows the nine-byte
    // header, giving 0000000009.
    for (qsizetype offset : offsets)
        pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace ventrale::fixtures
