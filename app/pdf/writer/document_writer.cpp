/*
 * Gathers what the pages of a PDF use and turns it into the bytes of the whole file. While pages
 * are painted, fonts and images get resource names and glyph use is recorded; addPage then closes
 * the page, and finish serialises everything through an ObjectSink. Images must be named before
 * the addPage of the page that draws them, because the transparency flag they raise is handed to
 * the next page added. Inside finish, object numbers are reserved first so that objects can refer
 * forward, and the emit functions return dictionary fragments that the catalog and the resource
 * dictionary splice in.
 */
#include "app/pdf/writer/document_writer.h"

#include "app/pdf/writer/deflate.h"
#include "app/pdf/writer/font_subset.h"
#include "app/pdf/writer/glyph_widths.h"
#include "app/pdf/writer/object_sink.h"
#include "app/pdf/writer/pdf_syntax.h"
#include "app/pdf/writer/xmp_metadata.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace ventrale::pdf {

DocumentWriter::DocumentWriter(double pageWidth, double pageHeight)
    : m_pageWidth(pageWidth)
    , m_pageHeight(pageHeight) {}

// Faces are matched by pointer, so the same font file loaded twice gets two names and two subsets.
// Names count from the current size: the first face is F1, the second F2.
QByteArray DocumentWriter::fontName(const std::shared_ptr<const font::FontProgram>& font) {
    for (const FontUse& use : m_fonts) {
        if (use.program == font)
            return use.name;
    }
    // The glyph record is created for the face's full glyph count, before any glyph of it is
    // shown.
    m_fonts.push_back(
        {font, "F" + QByteArray::number(qsizetype(m_fonts.size() + 1)), UsedGlyphs(font->glyphCount())});
    return m_fonts.back().name;
}

// Reuses the const overload's lookup. Without std::as_const the call would pick this overload
// again and recurse forever; casting const away is valid because this object is not const here.
UsedGlyphs& DocumentWriter::usedGlyphs(const font::FontProgram& font) {
    return const_cast<UsedGlyphs&>(std::as_const(*this).usedGlyphs(font));
}

const UsedGlyphs& DocumentWriter::usedGlyphs(const font::FontProgram& font) const {
    for (const FontUse& use : m_fonts) {
        if (use.program.get() == &font)
            return use.glyphs;
    }
    // Reached when fontName was not called first for this very instance.
    throw std::invalid_argument("glyphs of a face that was never given a name");
}

std::vector<std::shared_ptr<const font::FontProgram>> DocumentWriter::fonts() const {
    std::vector<std::shared_ptr<const font::FontProgram>> fonts;
    fonts.reserve(m_fonts.size());
    for (const FontUse& use : m_fonts)
        fonts.push_back(use.program);
    return fonts;
}

QByteArray DocumentWriter::imageName(const std::shared_ptr<const PdfImage>& image) {
    // Set before the lookup, so that a page drawing an image already named on an earlier page is
    // flagged as well. The image is dereferenced here and must not be null.
    m_blending = m_blending || !image->softMask.isEmpty();
    for (const ImageUse& use : m_images) {
        if (use.image == image)
            return use.name;
    }
    m_images.push_back({image, "Im" + QByteArray::number(qsizetype(m_images.size() + 1))});
    return m_images.back().name;
}

// Moves the flag gathered since the previous addPage to this page and clears it for the next.
// m_pages and m_pageBlends grow together, so one index serves both.
void DocumentWriter::addPage(const QByteArray& content) {
    m_pages.push_back(content);
    m_pageBlends.push_back(m_blending);
    m_blending = false;
}

// The page index is not checked here, so an entry may be added before its page exists; emitOutline
// limits it to the pages there are.
void DocumentWriter::addOutlineEntry(const QString& title, int pageIndex, double y) {
    m_outline.push_back({title, pageIndex, y});
}

namespace {

// In bytes. An attachment of exactly 8192 bytes is still stored plain; one of 8193 is deflated.
constexpr qsizetype smallAttachment = 8 * 1024;

// The object numbers reserved before anything is written, so that every object can name the
// others.
struct Numbers {
    int catalog = 0;
    int pageTree = 0;
    int info = 0;
    int resources = 0;
    // Indexed like m_pages: pages[i] is the object of page i.
    std::vector<int> pages;
    int outlineRoot = 0; // zero without an outline
};

} // namespace

// Changes nothing in the writer and starts a fresh sink each time, so it can be called again, with
// other information for instance.
QByteArray DocumentWriter::finish(const DocumentInformation& info) const {
    // emitOutline relies on this check too: without pages, the upper bound of its clamp would be
    // -1, below the lower one.
    if (m_pages.empty())
        throw std::invalid_argument("a PDF needs at least one page");
    ObjectSink sink;
    Numbers numbers;
    numbers.catalog = sink.reserve();
    numbers.pageTree = sink.reserve();
    numbers.info = sink.reserve();
    numbers.resources = sink.reserve();
    for (size_t i = 0; i < m_pages.size(); ++i)
        numbers.pages.push_back(sink.reserve());
    numbers.outlineRoot = m_outline.empty() ? 0 : sink.reserve();

    // Comes before the catalog because the entries it returns are part of the catalog's
    // dictionary. It needs the page numbers for the structure tree.
    const QByteArray archive = emitArchive(sink, info, numbers.pages);
    emitCatalog(sink, numbers.catalog, numbers.pageTree, numbers.outlineRoot, info.language, archive);
    emitPageTree(sink, numbers.pageTree, numbers.pages);
    emitInformation(sink, numbers.info, info);
    // Fonts and images are written before the resource dictionary, which lists the entries they
    // return. The pages already point to that dictionary by its reserved number.
    const std::vector<QByteArray> fontEntries =
        emitPagesAndFonts(sink, numbers.pageTree, numbers.resources, numbers.pages);
    const std::vector<QByteArray> imageEntries = emitImages(sink);
    emitResources(sink, numbers.resources, fontEntries, imageEntries);
    if (numbers.outlineRoot)
        emitOutline(sink, numbers.outlineRoot, numbers.pages);
    return sink.finish(numbers.catalog, numbers.info);
}

// The archive text is spliced in as it stands, so each of its entries brings its own leading
// space. The outline and the language are left out altogether when there are none.
void DocumentWriter::emitCatalog(ObjectSink& sink, int catalog, int pageTree, int outlineRoot,
                                 const QString& language, const QByteArray& archive) const {
    QByteArray body = "<</Type /Catalog /Pages " + ref(pageTree) + archive;
    if (outlineRoot)
        body += " /Outlines " + ref(outlineRoot) + " /PageMode /UseOutlines";
    if (!language.isEmpty())
        body += " /Lang " + textString(language);
    sink.object(catalog, body + ">>");
}

// A flat tree: every page is a direct child of the one root, so Count is simply the number of
// kids.
void DocumentWriter::emitPageTree(ObjectSink& sink, int pageTree, const std::vector<int>& pages) const {
    QByteArray kids;
    for (int page : pages)
        kids += (kids.isEmpty() ? "" : " ") + ref(page);
    sink.object(pageTree, "<</Type /Pages /Kids [" + kids + "] /Count " +
                              QByteArray::number(qsizetype(pages.size())) + ">>");
}

void DocumentWriter::emitInformation(ObjectSink& sink, int number, const DocumentInformation& info) const {
    sink.object(number, "<</Title " + textString(info.title) + " /Author " + textString(info.author) +
                            " /Creator " + textString(info.creator) + " /Producer " +
                            textString(info.producer) + " /CreationDate " + textString(info.creationDate) +
                            ">>");
}

std::vector<QByteArray> DocumentWriter::emitPagesAndFonts(ObjectSink& sink, int pageTree, int resources,
                                                          const std::vector<int>& pages) const {
    // Each face's glyph list is taken once and used for the subset, its widths, the texts and the
    // ToUnicode map, which have to agree on the glyphs and their order.
    std::vector<SubsetRequest> requests;
    for (const FontUse& use : m_fonts)
        requests.push_back(SubsetRequest{use.program.get(), use.glyphs.glyphs()});
    std::vector<QByteArray> deflatedPages;
    std::vector<QByteArray> toUnicodeMaps;
    std::vector<std::shared_ptr<const FontSubset>> subsets;
    for (const QByteArray& page : m_pages)
        deflatedPages.push_back(deflateRecent(page));
    for (size_t f = 0; f < m_fonts.size(); ++f) {
        // Holding the shared pointer keeps the subset alive until its font is written, even if the
        // process-wide cache is emptied meanwhile by another build.
        subsets.push_back(fontSubset(*requests[f].program, requests[f].glyphs));
        // Cached subsets are keyed by face and glyphs alone, but the same glyphs can stand for
        // other texts in another document, so the map is asked for with this document's texts.
        toUnicodeMaps.push_back(deflatedToUnicode(*subsets.back(), requests[f].glyphs,
                                                  m_fonts[f].glyphs.texts(requests[f].glyphs)));
    }

    const QByteArray mediaBox = "[0 0 " + number(m_pageWidth) + ' ' + number(m_pageHeight) + ']';
    for (size_t i = 0; i < m_pages.size(); ++i) {
        const int contents = sink.reserve();
        // All pages share one size and one resource dictionary; only the contents and the extra
        // entries from pageEntries differ.
        sink.object(pages[i], "<</Type /Page /Parent " + ref(pageTree) + " /MediaBox " + mediaBox +
                                  " /Resources " + ref(resources) + " /Contents " + ref(contents) +
                                  pageEntries(i) + ">>");
        sink.stream(contents, "/Filter /FlateDecode", deflatedPages[i]);
    }

    std::vector<QByteArray> entries;
    for (size_t f = 0; f < m_fonts.size(); ++f)
        entries.push_back(emitFont(sink, m_fonts[f], *subsets[f], toUnicodeMaps[f]));
    return entries;
}

// The objects form a chain: the Type0 font names the CIDFont, that names the descriptor, and that
// the font file. All five numbers are reserved up front because each object refers to one written
// after it.
QByteArray DocumentWriter::emitFont(ObjectSink& sink, const FontUse& use, const FontSubset& subset,
                                    const QByteArray& toUnicodeMap) const {
    const font::FontProgram& program = *use.program;
    // The six-letter tag and the plus sign mark the font as a subset, as in /ABCDEF+Name. The same
    // name has to appear in the Type0 font, the CIDFont and the descriptor.
    const QByteArray baseFont = '/' + subset.tag + '+' + program.postScriptName();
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
    // PostScript outlines are embedded as a bare CFF whose CIDs are the face's glyph ids.
    const bool cff = program.hasCffOutlines();
    // Content streams write glyph ids as codes. TrueType subsets keep their glyph ids, so the
    // identity map finds the outlines; a CFF font is looked up by CID and takes no such map. With
    // a default width of 0, a glyph missing from the W array would not advance the pen.
    sink.object(cidFont, "<</Type /Font /Subtype /" + QByteArray(cff ? "CIDFontType0" : "CIDFontType2") +
                             " /BaseFont " + baseFont +
                             " /CIDSystemInfo <</Registry (Adobe) /Ordering (Identity) /Supplement 0>>"
                             " /FontDescriptor " +
                             ref(descriptor) + (cff ? "" : " /CIDToGIDMap /Identity") + " /DW 0 /W " +
                             subset.widths + ">>");
    // Font descriptors measure in thousandths of the em whatever the face's own units: 1536 units
    // in a face of 2048 per em are 750. The key's last digit follows the outlines: FontFile3 for
    // the bare CFF, FontFile2 for TrueType.
    sink.object(descriptor, "<</Type /FontDescriptor /FontName " + baseFont + " /Flags 32 /FontBBox [" +
                                number(thousandths(box[0], upem)) + ' ' + number(thousandths(box[1], upem)) +
                                ' ' + number(thousandths(box[2], upem)) + ' ' +
                                number(thousandths(box[3], upem)) + "] /ItalicAngle 0 /Ascent " +
                                number(thousandths(program.ascender(), upem)) + " /Descent " +
                                number(thousandths(program.descender(), upem)) + " /CapHeight " +
                                number(thousandths(program.capHeight(), upem)) + " /StemV 80 /FontFile" +
                                (cff ? "3 " : "2 ") + ref(fontFile) + ">>");
    // Length1 is the size of the TrueType data before deflation, not of the stream. A CFF stream
    // is identified by its Subtype instead.
    sink.stream(fontFile,
                cff ? QByteArray("/Filter /FlateDecode /Subtype /CIDFontType0C")
                    : "/Filter /FlateDecode /Length1 " + QByteArray::number(subset.length),
                subset.deflated);
    sink.stream(toUnicode, "/Filter /FlateDecode", toUnicodeMap);
    return '/' + use.name + ' ' + ref(type0);
}

std::vector<QByteArray> DocumentWriter::emitImages(ObjectSink& sink) const {
    std::vector<QByteArray> entries;
    for (const ImageUse& use : m_images) {
        const PdfImage& image = *use.image;
        const int xobject = sink.reserve();
        // Zero stands for no mask. The number is taken before the image is written, since the
        // image's dictionary refers to a mask that follows it.
        const int mask = image.softMask.isEmpty() ? 0 : sink.reserve();
        const QByteArray size = " /Width " + QByteArray::number(image.width) + " /Height " +
                                QByteArray::number(image.height) + " /BitsPerComponent 8";
        QByteArray dictionary = "/Type /XObject /Subtype /Image" + size + " /ColorSpace /" +
                                image.colorSpace + " /Filter /" + image.filter;
        // One pair per CMYK component. Each pair runs from 1 to 0 instead of 0 to 1, so a sample
        // of 0 reads as full ink and 255 as none.
        if (image.invertedCmyk)
            dictionary += " /Decode [1 0 1 0 1 0 1 0]";
        if (mask)
            dictionary += " /SMask " + ref(mask);
        // The data goes in unchanged and must already be encoded as image.filter says. Likewise
        // the soft mask must already be a zlib stream of 8-bit grey samples, with the image's
        // width and height.
        sink.stream(xobject, dictionary, image.data);
        if (mask)
            sink.stream(mask,
                        "/Type /XObject /Subtype /Image" + size +
                            " /ColorSpace /DeviceGray /Filter /FlateDecode",
                        image.softMask);
        entries.push_back('/' + use.name + ' ' + ref(xobject));
    }
    return entries;
}

// A category without entries is omitted, so a document with neither fonts nor images gets an empty
// dictionary, which the pages can still refer to.
void DocumentWriter::emitResources(ObjectSink& sink, int resources, const std::vector<QByteArray>& fonts,
                                   const std::vector<QByteArray>& images) const {
    const auto join = [](const std::vector<QByteArray>& entries) {
        QByteArray joined;
        for (const QByteArray& entry : entries)
            joined += (joined.isEmpty() ? "" : " ") + entry;
        return joined;
    };
    QByteArray body = "<<";
    if (!fonts.empty())
        body += "/Font <<" + join(fonts) + ">>";
    if (!images.empty())
        body += " /XObject <<" + join(images) + ">>";
    sink.object(resources, body + ">>");
}

// Must not be called with an empty outline, as it takes the first and last item; finish reserves a
// root only when there are entries. All items are siblings under the root, linked both ways, so
// their numbers are reserved before any is written.
void DocumentWriter::emitOutline(ObjectSink& sink, int outlineRoot, const std::vector<int>& pages) const {
    std::vector<int> items;
    for (size_t i = 0; i < m_outline.size(); ++i)
        items.push_back(sink.reserve());
    sink.object(outlineRoot, "<</Type /Outlines /First " + ref(items.front()) + " /Last " +
                                 ref(items.back()) + " /Count " +
                                 QByteArray::number(qsizetype(items.size())) + ">>");
    for (size_t i = 0; i < m_outline.size(); ++i) {
        const OutlineEntry& entry = m_outline[i];
        // With three pages, an index of 7 leads to the last page and -1 to the first.
        const int page = pages.at(size_t(std::clamp(entry.pageIndex, 0, int(pages.size()) - 1)));
        QByteArray body = "<</Title " + textString(entry.title) + " /Parent " + ref(outlineRoot);
        if (i > 0)
            body += " /Prev " + ref(items[i - 1]);
        if (i + 1 < items.size())
            body += " /Next " + ref(items[i + 1]);
        // The null leaves the reader's zoom as it is.
        body += " /Dest [" + ref(page) + " /XYZ 0 " + number(entry.y) + " null]>>";
        sink.object(items[i], body);
    }
}

QByteArray DocumentWriter::pageEntries(size_t page) const {
    QByteArray entries;
    // Zero is a valid key; only a negative one means that the page has none.
    if (const int key = m_structure.parentKey(int(page)); key >= 0)
        entries += " /StructParents " + QByteArray::number(key);
    // Soft masks blend in the page's own colour space.
    if (m_pageBlends[page])
        entries += " /Group <</Type /Group /S /Transparency /CS /DeviceRGB>>";
    return entries;
}

// Writes the objects at once and returns only the catalog entries that point to them. The
// conditions are independent: attachments are written even if the file is neither archival nor
// tagged.
QByteArray DocumentWriter::emitArchive(ObjectSink& sink, const DocumentInformation& info,
                                       const std::vector<int>& pages) const {
    const bool archival = !info.deflatedRgbProfile.isEmpty();
    const bool tagged = !m_structure.isEmpty();
    QByteArray entries;
    if (archival || tagged) {
        const int metadata = sink.reserve();
        sink.stream(metadata, "/Type /Metadata /Subtype /XML", xmpMetadata(info, archival, tagged));
        entries += " /Metadata " + ref(metadata);
    }
    if (tagged) {
        entries += " /MarkInfo <</Marked true>> /StructTreeRoot " + ref(m_structure.emit(sink, pages)) +
                   " /ViewerPreferences <</DisplayDocTitle true>>";
    }
    if (archival) {
        const int profile = sink.reserve();
        // Three components, for RGB. The filter is declared without deflating here because the
        // profile arrives as a zlib stream.
        sink.stream(profile, "/N 3 /Filter /FlateDecode", info.deflatedRgbProfile);
        const int intent = sink.reserve();
        sink.object(intent, "<</Type /OutputIntent /S /GTS_PDFA1 /OutputConditionIdentifier (sRGB "
                            "IEC61966-2.1) /Info (sRGB IEC61966-2.1) /DestOutputProfile " +
                                ref(profile) + ">>");
        entries += " /OutputIntents [" + ref(intent) + ']';
    }
    if (!info.attachments.empty()) {
        QByteArray names;
        QByteArray specs;
        for (const AttachedFile& file : info.attachments) {
            const int stream = sink.reserve();
            const int spec = sink.reserve();
            const QByteArray date = textString(info.creationDate);
            // A small file goes in as it is: deflating a few kilobytes takes more of a build than
            // the bytes it saves are worth.
            const bool deflated = file.data.size() > smallAttachment;
            // Size is the length of the file itself, whether or not the stream is deflated. A
            // media type contains a slash, which would end a PDF name if written raw, hence
            // name().
            sink.stream(stream,
                        "/Type /EmbeddedFile /Subtype " + name(file.mediaType) + " /Params <</Size " +
                            QByteArray::number(file.data.size()) + " /CreationDate " + date + " /ModDate " +
                            date + ">>" + (deflated ? " /Filter /FlateDecode" : ""),
                        deflated ? deflate(file.data) : file.data);
            const QByteArray fileName = textString(file.name);
            // The relationship follows its slash unescaped, so it has to be a valid PDF name
            // already.
            sink.object(spec, "<</Type /Filespec /F " + fileName + " /UF " + fileName + " /Desc " +
                                  textString(file.description) + " /AFRelationship /" + file.relationship +
                                  " /EF <</F " + ref(stream) + " /UF " + ref(stream) + ">>>>");
            // The name tree takes pairs of file name and reference, while AF takes the references
            // alone; both lead to the same file specifications.
            names += (names.isEmpty() ? "" : " ") + fileName + ' ' + ref(spec);
            specs += (specs.isEmpty() ? "" : " ") + ref(spec);
        }
        entries += " /Names <</EmbeddedFiles <</Names [" + names + "]>>>> /AF [" + specs + ']';
    }
    return entries;
}

} // namespace ventrale::pdf
