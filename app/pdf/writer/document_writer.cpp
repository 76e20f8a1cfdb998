#include "app/pdf/writer/document_writer.h"

#include "app/pdf/writer/deflate.h"
#include "app/pdf/writer/font_subset.h"
#include "app/pdf/writer/pdf_syntax.h"

#include <QCryptographicHash>

#include <cmath>

namespace ventrale::pdf {

namespace {

QByteArray ref(int object) {
    return QByteArray::number(object) + " 0 R";
}

// Writes numbered objects and remembers where each one starts.
class ObjectSink {
public:
    ObjectSink() {
        out_.reserve(64 * 1024);
        out_ += "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
        offsets_.push_back(0);
    }

    int reserve() {
        offsets_.push_back(0);
        return int(offsets_.size()) - 1;
    }

    void object(int number, const QByteArray& body) {
        begin(number);
        out_ += body;
        out_ += "\nendobj\n";
    }

    // dictionary holds the entries besides /Length.
    void stream(int number, const QByteArray& dictionary, const QByteArray& data) {
        begin(number);
        out_ += "<<" + dictionary + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n";
        out_ += data;
        out_ += "\nendstream\nendobj\n";
    }

    QByteArray finish(int root, int info) {
        const qsizetype xref = out_.size();
        const int size = int(offsets_.size());
        out_ += "xref\n0 " + QByteArray::number(size) + "\n0000000000 65535 f \n";
        char line[32];
        for (int i = 1; i < size; ++i) {
            std::snprintf(line, sizeof line, "%010lld 00000 n \n",
                          static_cast<long long>(offsets_[size_t(i)]));
            out_ += line;
        }
        const QByteArray id = QCryptographicHash::hash(out_, QCryptographicHash::Md5).toHex().toUpper();
        out_ += "trailer\n<</Size " + QByteArray::number(size) + " /Root " + ref(root) + " /Info " +
                ref(info) + " /ID [<" + id + "> <" + id + ">]>>\nstartxref\n" + QByteArray::number(xref) +
                "\n%%EOF\n";
        return std::move(out_);
    }

private:
    void begin(int number) {
        offsets_[size_t(number)] = out_.size();
        out_ += QByteArray::number(number) + " 0 obj\n";
    }

    QByteArray out_;
    std::vector<qsizetype> offsets_;
};

double thousandths(double value, unsigned unitsPerEm) {
    return std::round(value * 1000.0 / unitsPerEm * 100) / 100;
}

QByteArray widthArray(const font::FontProgram& program, const std::vector<uint16_t>& glyphs) {
    QByteArray out = "[";
    int previous = -2;
    for (uint16_t glyph : glyphs) {
        if (glyph != previous + 1) {
            if (previous >= 0)
                out += "] ";
            out += QByteArray::number(glyph) + " [";
        } else {
            out += ' ';
        }
        appendNumber(out, thousandths(program.advance(glyph), program.unitsPerEm()));
        previous = glyph;
    }
    if (previous >= 0)
        out += ']';
    out += ']';
    return out;
}

QByteArray toUnicodeCMap(const std::vector<uint16_t>& glyphs, const std::vector<QString>& texts) {
    std::vector<std::pair<uint16_t, const QString*>> mapped;
    for (uint16_t glyph : glyphs) {
        if (!texts[glyph].isEmpty())
            mapped.emplace_back(glyph, &texts[glyph]);
    }
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        out += QByteArray::number(qsizetype(end - start)) + " beginbfchar\n";
        for (size_t i = start; i < end; ++i)
            out +=
                '<' + utf16Hex(QString(QChar(mapped[i].first))) + "> <" + utf16Hex(*mapped[i].second) + ">\n";
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace

DocumentWriter::DocumentWriter(double pageWidth, double pageHeight)
    : pageWidth_(pageWidth)
    , pageHeight_(pageHeight) {}

QByteArray DocumentWriter::fontName(const std::shared_ptr<const font::FontProgram>& font) {
    for (const FontUse& use : fonts_) {
        if (use.program == font)
            return use.name;
    }
    fonts_.push_back({font, "F" + QByteArray::number(qsizetype(fonts_.size() + 1)),
                      std::vector<bool>(font->glyphCount(), false),
                      std::vector<QString>(font->glyphCount())});
    lastFont_ = nullptr;
    return fonts_.back().name;
}

void DocumentWriter::useGlyph(const font::FontProgram& font, uint16_t glyph, QStringView text) {
    if (!lastFont_ || lastFont_->program.get() != &font) {
        lastFont_ = nullptr;
        for (FontUse& use : fonts_) {
            if (use.program.get() == &font)
                lastFont_ = &use;
        }
    }
    if (!lastFont_ || glyph >= lastFont_->used.size())
        return;
    lastFont_->used[glyph] = true;
    if (glyph != 0 && lastFont_->texts[glyph].isEmpty() && !text.isEmpty())
        lastFont_->texts[glyph] = text.toString();
}

bool DocumentWriter::extractsAs(const font::FontProgram& font, uint16_t glyph, QStringView text) const {
    for (const FontUse& use : fonts_) {
        if (use.program.get() == &font)
            return glyph < use.texts.size() && use.texts[glyph] == text;
    }
    return text.isEmpty();
}

QByteArray DocumentWriter::imageName(const std::shared_ptr<const PdfImage>& image) {
    for (const ImageUse& use : images_) {
        if (use.image == image)
            return use.name;
    }
    images_.push_back({image, "Im" + QByteArray::number(qsizetype(images_.size() + 1))});
    return images_.back().name;
}

void DocumentWriter::addPage(const ContentStream& content) {
    pages_.push_back(content.bytes());
}

void DocumentWriter::addOutlineEntry(const QString& title, int pageIndex, double y) {
    outline_.push_back({title, pageIndex, y});
}

QByteArray DocumentWriter::finish(const DocumentInformation& info) const {
    ObjectSink sink;
    const int catalog = sink.reserve();
    const int pageTree = sink.reserve();
    const int infoObject = sink.reserve();
    const int resources = sink.reserve();

    std::vector<int> pageObjects;
    for (size_t i = 0; i < pages_.size(); ++i)
        pageObjects.push_back(sink.reserve());
    const int outlineRoot = outline_.empty() ? 0 : sink.reserve();

    QByteArray catalogBody = "<</Type /Catalog /Pages " + ref(pageTree);
    if (outlineRoot)
        catalogBody += " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines";
    sink.object(catalog, catalogBody + ">>");

    QByteArray kids;
    for (int page : pageObjects)
        kids += (kids.isEmpty() ? "" : " ") + ref(page);
    sink.object(pageTree, "<</Type /Pages /Kids [" + kids + "] /Count " +
                              QByteArray::number(qsizetype(pages_.size())) + ">>");

    sink.object(infoObject, "<</Title " + textString(info.title) + " /Author " + textString(info.author) +
                                " /Creator " + textString(info.creator) + " /Producer " +
                                textString(info.producer) + " /CreationDate " +
                                textString(info.creationDate) + ">>");

    std::vector<SubsetRequest> requests;
    for (const FontUse& use : fonts_) {
        SubsetRequest& request = requests.emplace_back(SubsetRequest{use.program.get(), {}});
        for (size_t glyph = 0; glyph < use.used.size(); ++glyph) {
            if (use.used[glyph])
                request.glyphs.push_back(uint16_t(glyph));
        }
    }
    // The streams that do not wait for a subset are deflated while the subsets are made.
    std::vector<QByteArray> deflatedPages;
    std::vector<QByteArray> toUnicodeMaps;
    const auto subsets = fontSubsets(requests, [&] {
        for (const QByteArray& page : pages_)
            deflatedPages.push_back(deflateRecent(page));
        for (size_t f = 0; f < fonts_.size(); ++f)
            toUnicodeMaps.push_back(deflateRecent(toUnicodeCMap(requests[f].glyphs, fonts_[f].texts)));
    });

    const QByteArray mediaBox = "[0 0 " + number(pageWidth_) + ' ' + number(pageHeight_) + ']';
    for (size_t i = 0; i < pages_.size(); ++i) {
        const int contents = sink.reserve();
        sink.object(pageObjects[i], "<</Type /Page /Parent " + ref(pageTree) + " /MediaBox " + mediaBox +
                                        " /Resources " + ref(resources) + " /Contents " + ref(contents) +
                                        ">>");
        sink.stream(contents, "/Filter /FlateDecode", deflatedPages[i]);
    }

    QByteArray fontEntries;
    for (size_t f = 0; f < fonts_.size(); ++f) {
        const FontUse& use = fonts_[f];
        const font::FontProgram& program = *use.program;
        const std::vector<uint16_t>& glyphs = requests[f].glyphs;
        const auto& subset = subsets[f];
        const QByteArray baseFont = '/' + subset->tag + '+' + program.postScriptName();
        const unsigned upem = program.unitsPerEm();
        const auto& box = program.boundingBox();

        const int type0 = sink.reserve();
        const int cidFont = sink.reserve();
        const int descriptor = sink.reserve();
        const int fontFile = sink.reserve();
        const int toUnicode = sink.reserve();
        sink.object(type0, "<</Type /Font /Subtype /Type0 /BaseFont " + baseFont +
                               " /Encoding /Identity-H /DescendantFonts [" + ref(cidFont) + "] /ToUnicode " +
                               ref(toUnicode) + ">>");
        sink.object(cidFont, "<</Type /Font /Subtype /CIDFontType2 /BaseFont " + baseFont +
                                 " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                                 " /FontDescriptor " +
                                 ref(descriptor) + " /CIDToGIDMap /Identity /DW 0 /W " +
                                 widthArray(program, glyphs) + ">>");
        sink.object(descriptor,
                    "<</Type /FontDescriptor /FontName " + baseFont + " /Flags 32 /FontBBox [" +
                        number(thousandths(box[0], upem)) + ' ' + number(thousandths(box[1], upem)) + ' ' +
                        number(thousandths(box[2], upem)) + ' ' + number(thousandths(box[3], upem)) +
                        "] /ItalicAngle 0 /Ascent " + number(thousandths(program.ascender(), upem)) +
                        " /Descent " + number(thousandths(program.descender(), upem)) + " /CapHeight " +
                        number(thousandths(program.capHeight(), upem)) + " /StemV 80 /FontFile2 " +
                        ref(fontFile) + ">>");
        sink.stream(fontFile, "/Filter /FlateDecode /Length1 " + QByteArray::number(subset->length),
                    subset->deflated);
        sink.stream(toUnicode, "/Filter /FlateDecode", toUnicodeMaps[f]);
        fontEntries += '/' + use.name + ' ' + ref(type0) + ' ';
    }

    QByteArray imageEntries;
    for (const ImageUse& use : images_) {
        const PdfImage& image = *use.image;
        const int xobject = sink.reserve();
        const int mask = image.softMask.isEmpty() ? 0 : sink.reserve();
        const QByteArray size = " /Width " + QByteArray::number(image.width) + " /Height " +
                                QByteArray::number(image.height) + " /BitsPerComponent 8";
        QByteArray dictionary = "/Type /XObject /Subtype /Image" + size + " /ColorSpace /" +
                                image.colorSpace + " /Filter /" + image.filter;
        if (image.invertedCmyk)
            dictionary += " /Decode [1 0 1 0 1 0 1 0]";
        if (mask)
            dictionary += " /SMask " + ref(mask);
        sink.stream(xobject, dictionary, image.data);
        if (mask)
            sink.stream(mask,
                        "/Type /XObject /Subtype /Image" + size +
                            " /ColorSpace /DeviceGray /Filter /FlateDecode",
                        image.softMask);
        imageEntries += '/' + use.name + ' ' + ref(xobject) + ' ';
    }

    QByteArray resourceBody = "<<";
    if (!fontEntries.isEmpty())
        resourceBody += "/Font <<" + fontEntries.trimmed() + ">>";
    if (!imageEntries.isEmpty())
        resourceBody += " /XObject <<" + imageEntries.trimmed() + ">>";
    sink.object(resources, resourceBody + ">>");

    if (outlineRoot) {
        std::vector<int> items;
        for (size_t i = 0; i < outline_.size(); ++i)
            items.push_back(sink.reserve());
        sink.object(outlineRoot, "<</Type /Outlines /First " + ref(items.front()) + " /Last " +
                                     ref(items.back()) + " /Count " +
                                     QByteArray::number(qsizetype(items.size())) + ">>");
        for (size_t i = 0; i < outline_.size(); ++i) {
            const OutlineEntry& entry = outline_[i];
            const int page =
                pageObjects.at(size_t(std::clamp(entry.pageIndex, 0, int(pageObjects.size()) - 1)));
            QByteArray body = "<</Title " + textString(entry.title) + " /Parent " + ref(outlineRoot);
            if (i > 0)
                body += " /Prev " + ref(items[i - 1]);
            if (i + 1 < items.size())
                body += " /Next " + ref(items[i + 1]);
            body += " /Dest [" + ref(page) + " /XYZ 0 " + number(entry.y) + " null]>>";
            sink.object(items[i], body);
        }
    }
    return sink.finish(catalog, infoObject);
}

} // namespace ventrale::pdf
