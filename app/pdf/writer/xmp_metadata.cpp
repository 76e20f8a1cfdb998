#include "app/pdf/writer/xmp_metadata.h"

#include "app/pdf/writer/document_writer.h"

#include <algorithm>

namespace ventrale::pdf {

namespace {

// The text as XML character data: markup escaped, and the control characters XML cannot hold left out.
QString escaped(const QString& text) {
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            kept += c;
    }
    return kept.toHtmlEscaped();
}

} // namespace

QString xmpDate(const QString& pdfDate) {
    // D:YYYYMMDDHHmmSS, then Z, an offset as +HH'mm or +HH'mm', or nothing (UTC). Read by hand: a
    // regular expression cost a tenth of a cold build to compile.
    const QStringView text(pdfDate);
    const auto digitsAt = [text](qsizetype from, qsizetype count) {
        if (from + count > text.size())
            return false;
        const QStringView part = text.mid(from, count);
        return std::all_of(part.begin(), part.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    if (!text.startsWith(u"D:") || !digitsAt(2, 14))
        return {};
    const QStringView zone = text.mid(16);
    const bool utc = zone.isEmpty() || zone == u"Z";
    const bool offset = (zone.size() == 6 || (zone.size() == 7 && zone.back() == u'\'')) &&
                        (zone.front() == u'+' || zone.front() == u'-') && digitsAt(17, 2) &&
                        zone.at(3) == u'\'' && digitsAt(20, 2);
    if (!utc && !offset)
        return {};
    QString date;
    date.reserve(25);
    date.append(text.mid(2, 4)).append(u'-').append(text.mid(6, 2)).append(u'-').append(text.mid(8, 2));
    date.append(u'T').append(text.mid(10, 2)).append(u':').append(text.mid(12, 2)).append(u':');
    date.append(text.mid(14, 2));
    if (utc)
        return date.append(u'Z');
    return date.append(zone.first(3)).append(u':').append(zone.mid(4, 2));
}

QByteArray xmpMetadata(const DocumentInformation& info, bool archival, bool tagged) {
    QString rdf;
    const QString date = xmpDate(info.creationDate);
    rdf += QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                          "<dc:format>application/pdf</dc:format><dc:title><rdf:Alt><rdf:li "
                          "xml:lang=\"x-default\">") +
           escaped(info.title) +
           QStringLiteral("</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>") +
           escaped(info.author) + QStringLiteral("</rdf:li></rdf:Seq></dc:creator></rdf:Description>\n");
    rdf += QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\">"
                          "<xmp:CreatorTool>") +
           escaped(info.creator) + QStringLiteral("</xmp:CreatorTool>");
    if (!date.isEmpty())
        rdf += QStringLiteral("<xmp:CreateDate>") + date + QStringLiteral("</xmp:CreateDate>");
    rdf += QStringLiteral("</rdf:Description>\n<rdf:Description rdf:about=\"\" "
                          "xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\"><pdf:Producer>") +
           escaped(info.producer) + QStringLiteral("</pdf:Producer></rdf:Description>\n");
    if (archival)
        rdf +=
            QStringLiteral("<rdf:Description rdf:about=\"\" xmlns:pdfaid=\"http://www.aiim.org/pdfa/ns/id/\">"
                           "<pdfaid:part>3</pdfaid:part><pdfaid:conformance>B</pdfaid:conformance>"
                           "</rdf:Description>\n");
    if (tagged) {
        rdf += QStringLiteral(
            "<rdf:Description rdf:about=\"\" xmlns:pdfuaid=\"http://www.aiim.org/pdfua/ns/id/\">"
            "<pdfuaid:part>1</pdfuaid:part></rdf:Description>\n"
            "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"http://www.aiim.org/pdfa/ns/extension/\" "
            "xmlns:pdfaSchema=\"http://www.aiim.org/pdfa/ns/schema#\" "
            "xmlns:pdfaProperty=\"http://www.aiim.org/pdfa/ns/property#\"><pdfaExtension:schemas><rdf:Bag>"
            "<rdf:li rdf:parseType=\"Resource\"><pdfaSchema:schema>PDF/UA Universal Accessibility Schema"
            "</pdfaSchema:schema><pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/"
            "</pdfaSchema:namespaceURI><pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix><pdfaSchema:property>"
            "<rdf:Seq><rdf:li rdf:parseType=\"Resource\"><pdfaProperty:name>part</pdfaProperty:name>"
            "<pdfaProperty:valueType>Integer</pdfaProperty:valueType><pdfaProperty:category>internal"
            "</pdfaProperty:category><pdfaProperty:description>Indicates, which part of ISO 14289 standard "
            "is followed</pdfaProperty:description></rdf:li></rdf:Seq></pdfaSchema:property></rdf:li>"
            "</rdf:Bag></pdfaExtension:schemas></rdf:Description>\n");
    }
    return "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
           "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
           "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n" +
           rdf.toUtf8() + "</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"w\"?>";
}

} // namespace ventrale::pdf
