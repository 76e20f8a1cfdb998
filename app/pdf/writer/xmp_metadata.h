#pragma once

#include <QByteArray>
#include <QString>

namespace ventrale::pdf {

struct DocumentInformation;

// The document's XMP metadata packet, agreeing with its information dictionary: the title, the
// author as the one creator, the creator as the creating tool, the producer and the creation date;
// when archival, with the claim of an archival file (PDF/A-3, level B); when tagged, with that of an
// accessible one (PDF/UA-1), whose schema it describes as archival files require of schemas of
// their own.
QByteArray xmpMetadata(const DocumentInformation& info, bool archival, bool tagged);

// "2025-03-01T12:00:00Z" for the PDF date "D:20250301120000Z" (a time zone offset such as
// +01'00' becomes +01:00); empty for a text that is no PDF date.
QString xmpDate(const QString& pdfDate);

} // namespace ventrale::pdf
