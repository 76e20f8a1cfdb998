#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace ventrale {

// A small PDF put together object by object, with a classic cross-reference table as our writer
// writes it: for tests that need a PDF with a file inside, or a PDF broken on purpose.
class PdfObjects {
public:
    // Adds an object's body ("<< ... >>", a stream, a number) and returns its number.
    int add(const QByteArray& body);
    void replace(int number, const QByteArray& body);
    // The whole file: header, objects, table, trailer with /Root 1 0 R and trailerExtra.
    QByteArray file(const QByteArray& trailerExtra = {}) const;

private:
    QList<QByteArray> m_bodies;
};

// A stream object's body: dictionary entries, the /Length, the data.
QByteArray streamObject(const QByteArray& entries, const QByteArray& data);
// zlib data, as a FlateDecode stream holds it.
QByteArray deflated(const QByteArray& data);

// The objects of a one-page PDF that carries content as "proposal.json", in the shape of the
// exported PDF: catalog 1, pages 2, page 3, file specification 4, embedded stream 5.
PdfObjects pdfObjectsWithAttachment(const QByteArray& content);
QByteArray pdfWithAttachment(const QByteArray& content);

// Runs qpdf on input ("in.pdf", written to "out.pdf") with arguments, in a folder that also holds
// attachment as "proposal.json"; returns its output file, or nothing when qpdf is missing or fails.
QByteArray qpdfRewritten(const QByteArray& input, const QStringList& arguments,
                         const QByteArray& attachment = {});
bool haveQpdf();

} // namespace ventrale
