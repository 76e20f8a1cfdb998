#pragma once

#include "app/pdf/font/font_program.h"
#include "app/pdf/writer/content_stream.h"
#include "app/pdf/writer/pdf_image.h"
#include "app/pdf/writer/structure_tree.h"
#include "app/pdf/writer/used_glyphs.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

namespace ventrale::pdf {

class ObjectSink;
struct FontSubset;

// The information dictionary holds these keys and no others. creationDate is a PDF date text such
// as "D:20250301120000Z". The language (a language tag such as "en" or "pt-BR") is the catalog's
// Lang, the natural language of the document's text; without one the catalog has none.
// A file carried inside the document: listed under its name among the embedded files and
// associated with the whole document (the catalog's AF), with its relationship to it ("Source",
// "Data", ...) and its media type ("application/json"). Its dates are the document's creation date.
struct AttachedFile {
    QString name;
    QByteArray mediaType;
    QByteArray relationship;
    QString description;
    QByteArray data;
};

// An ICC profile (of the RGB space the pages' colours are in, sRGB) makes the file an archival one
// (PDF/A-3, level B) through an output intent, which its XMP metadata claims. A tagged file (one
// with structure elements) has the metadata too, and claims to be an accessible one (PDF/UA-1).
struct DocumentInformation {
    QString title;
    QString author;
    QString creator;
    QString producer;
    QString creationDate;
    QString language{};
    QByteArray deflatedRgbProfile{}; // a zlib stream, which the file holds as it is
    std::vector<AttachedFile> attachments{};
};

// Collects pages, the fonts and images they name, and outline entries, then serialises the whole
// file at once: objects numbered in the order they are written, offsets recorded as they go, the
// cross-reference table last. Fonts are embedded as subsets of the glyphs the pages used.
class DocumentWriter {
public:
    DocumentWriter(double pageWidth, double pageHeight);
    DocumentWriter(const DocumentWriter&) = delete;
    DocumentWriter& operator=(const DocumentWriter&) = delete;

    // The resource name ("F1", "F2", ...) under which content streams show glyphs of this face.
    QByteArray fontName(const std::shared_ptr<const font::FontProgram>& font);
    // The glyphs of a face registered with fontName that the pages show, to be recorded as they are
    // met, one face looked up for all the glyphs of a run.
    UsedGlyphs& usedGlyphs(const font::FontProgram& font);
    const UsedGlyphs& usedGlyphs(const font::FontProgram& font) const;
    // The faces given a name, in the order of their names.
    std::vector<std::shared_ptr<const font::FontProgram>> fonts() const;

    // The resource name ("Im1", ...) of an image.
    QByteArray imageName(const std::shared_ptr<const PdfImage>& image);

    void addPage(const ContentStream& content) { addPage(content.bytes()); }
    // A page whose content stream was written before, for another document whose pages were alike.
    void addPage(const QByteArray& content);

    // The document's logical structure, which makes it a tagged PDF. Marked content of an element
    // is numbered on the page the next addPage adds.
    int addStructureElement(StructureElement element) { return m_structure.add(std::move(element)); }
    int markContent(int element) { return m_structure.mark(element, int(m_pages.size())); }
    const QByteArray& structureRole(int element) const { return m_structure.role(element); }

    // An entry of the document outline that opens the page (from 0) with y (PDF user space) at the top.
    void addOutlineEntry(const QString& title, int pageIndex, double y);

    // The whole file. Throws std::invalid_argument when no page has been added.
    QByteArray finish(const DocumentInformation& info) const;

private:
    struct FontUse {
        std::shared_ptr<const font::FontProgram> program;
        QByteArray name;
        UsedGlyphs glyphs;
    };
    struct ImageUse {
        std::shared_ptr<const PdfImage> image;
        QByteArray name;
    };
    struct OutlineEntry {
        QString title;
        int pageIndex;
        double y;
    };

    void emitCatalog(ObjectSink& sink, int catalog, int pageTree, int outlineRoot, const QString& language,
                     const QByteArray& archive) const;
    // The metadata, the output intent, the structure tree and the attached files: the catalog's
    // entries for them.
    QByteArray emitArchive(ObjectSink& sink, const DocumentInformation& info,
                           const std::vector<int>& pages) const;
    QByteArray pageEntries(size_t page) const;
    void emitPageTree(ObjectSink& sink, int pageTree, const std::vector<int>& pages) const;
    void emitInformation(ObjectSink& sink, int number, const DocumentInformation& info) const;
    // The pages with their content streams, then the fonts they show; gives the fonts' resource
    // entries.
    std::vector<QByteArray> emitPagesAndFonts(ObjectSink& sink, int pageTree, int resources,
                                              const std::vector<int>& pages) const;
    // The Type0 font, its CIDFont, descriptor, subset and ToUnicode map; gives its resource entry.
    QByteArray emitFont(ObjectSink& sink, const FontUse& use, const FontSubset& subset,
                        const QByteArray& toUnicodeMap) const;
    std::vector<QByteArray> emitImages(ObjectSink& sink) const;
    void emitResources(ObjectSink& sink, int resources, const std::vector<QByteArray>& fonts,
                       const std::vector<QByteArray>& images) const;
    void emitOutline(ObjectSink& sink, int outlineRoot, const std::vector<int>& pages) const;

    double m_pageWidth;
    double m_pageHeight;
    std::deque<FontUse> m_fonts; // a deque: what usedGlyphs gives stays where it is
    std::vector<ImageUse> m_images;
    std::vector<QByteArray> m_pages; // content streams, deflated when the file is written
    std::vector<bool> m_pageBlends;  // whether the page draws an image with a soft mask
    bool m_blending = false;         // of the page being painted
    StructureTree m_structure;
    std::vector<OutlineEntry> m_outline;
};

} // namespace ventrale::pdf
