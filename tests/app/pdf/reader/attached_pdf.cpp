/*
 * Builds small PDF files in memory for tests and, where qpdf is installed, passes them through it.
 * Bodies are collected in order, the position in the list gives each its object number, and
 * offsets are worked out only when the whole file is put together, so a body can be replaced by a
 * longer or shorter one before that. References inside the bodies are plain text and are not
 * adjusted.
 */
#include "tests/app/pdf/reader/attached_pdf.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace ventrale {

int PdfObjects::add(const QByteArray& body) {
    m_bodies.append(body);
    return int(m_bodies.size());
}

// number counts from 1 and must have come from add, since nothing checks the index; object 5 is
// m_bodies[4].
void PdfObjects::replace(int number, const QByteArray& body) {
    m_bodies[number - 1] = body;
}

QByteArray PdfObjects::file(const QByteArray& trailerExtra) const {
    QByteArray out("%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < m_bodies.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + m_bodies.at(i) + "\nendobj\n";
    }
    const qsizetype table = out.size();
    // Object 0 heads the list of free entries, so five objects give "0 6" here and /Size 6 below.
    // Each row must be exactly 20 bytes long, which is why offsets are padded to ten digits and a
    // space stands before the line end.
    out += "xref\n0 " + QByteArray::number(m_bodies.size() + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(m_bodies.size() + 1) + " /Root 1 0 R" + trailerExtra +
           " >>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return out;
}

QByteArray streamObject(const QByteArray& entries, const QByteArray& data) {
    // /Length counts the data alone, without the line end before endstream; entries must not bring
    // a /Length of their own.
    return "<< " + entries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data +
           "\nendstream";
}

QByteArray deflated(const QByteArray& data) {
    // qCompress puts the length in four bytes before the zlib data.
    return qCompress(data, 6).mid(4);
}

PdfObjects pdfObjectsWithAttachment(const QByteArray& content) {
    PdfObjects objects;
    // The bodies refer to each other by fixed numbers, so the order of these calls must stay.
    objects.add(
        "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(proposal.json) 4 0 R] >> >> "
        "/AF [4 0 R] >>");
    objects.add("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    objects.add("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>");
    objects.add("<< /Type /Filespec /F (proposal.json) /UF (proposal.json) /AFRelationship /Source "
                "/EF << /F 5 0 R /UF 5 0 R >> >>");
    objects.add(streamObject(
        "/Type /EmbeddedFile /Subtype /application#2Fjson /Filter /FlateDecode /Params << /Size " +
            QByteArray::number(content.size()) + " >>",
        deflated(content)));
    return objects;
}

QByteArray pdfWithAttachment(const QByteArray& content) {
    return pdfObjectsWithAttachment(content).file();
}

bool haveQpdf() {
    return !QStandardPaths::findExecutable(QStringLiteral("qpdf")).isEmpty();
}

QByteArray qpdfRewritten(const QByteArray& input, const QStringList& arguments,
                         const QByteArray& attachment) {
    QTemporaryDir dir;
    QFile in(dir.filePath(QStringLiteral("in.pdf")));
    QFile attached(dir.filePath(QStringLiteral("proposal.json")));
    if (!haveQpdf() || !in.open(QIODevice::WriteOnly) || in.write(input) != input.size() ||
        !attached.open(QIODevice::WriteOnly) || attached.write(attachment) != attachment.size())
        return {};
    // Closing writes out what QFile still buffers, so that qpdf sees both files whole.
    in.close();
    attached.close();
    QProcess qpdf;
    qpdf.setWorkingDirectory(dir.path());
    qpdf.start(QStringLiteral("qpdf"),
               QStringList{QStringLiteral("in.pdf"), QStringLiteral("out.pdf")} + arguments);
    // Exit status 3 is success with warnings.
    if (!qpdf.waitForFinished(60000) || qpdf.exitStatus() != QProcess::NormalExit ||
        (qpdf.exitCode() != 0 && qpdf.exitCode() != 3))
        return {};
    QFile out(dir.filePath(QStringLiteral("out.pdf")));
    return out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
}

} // namespace ventrale
