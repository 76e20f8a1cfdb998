#pragma once

#include "app/pdf/layout/blocks.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <functional>
#include <stdexcept>
#include <vector>

// What the engine is given: a page flow and the document's information. paint::writeDocument lays it
// out, paginates it and writes the PDF.
//
//     layout::Document doc;
//     doc.info = {.title = title, .author = author, .creator = creator, .producer = producer,
//                 .creationDate = QStringLiteral("D:20250301120000Z")};
//     doc.flow.content = {masthead, client, meta, sections...};
//     doc.flow.footer = [](int page, int count) { return layout::Blocks{footerBox(page, count)}; };
//     doc.flow.background = [](int page, int) {
//         std::vector<layout::PlacedBlock> placed;
//         if (page == 1)
//             placed.push_back({{0, 0}, bar});
//         return placed;
//     };
//     QByteArray pdf = paint::writeDocument(doc); // throws layout::UnplaceableBlockError
//
// Blocks with a structure tag (see StructureTag) make the document a tagged PDF, whose structure
// elements are read in the order of the flow; the footers, the backgrounds and all decoration are
// artifacts.
//
// Layout is pure: the same document gives the same pages. Safe to run from several threads at once;
// the caches shared between calls (shaped words, decoded images) are locked.
namespace ventrale::layout {

struct PageGeometry {
    double width = 595.2756;
    double height = 841.8898;
    Edges margins{50, 48, 50, 56};
};

// A block placed at page coordinates (origin top-left, y down), ignoring the margins.
struct PlacedBlock {
    QPointF position{};
    Block block{};
};

struct PageFlow {
    PageGeometry geometry{};
    // Flowing content, top to bottom, each block against the left edge of the content area.
    Blocks content{};
    // Built per page (page from 1) and stacked at the bottom of the margin box, full content width.
    std::function<Blocks(int page, int pageCount)> footer{};
    // Painted under the page's content, at page coordinates.
    std::function<std::vector<PlacedBlock>(int page, int pageCount)> background{};
};

// A file the document carries: its name, media type ("application/json"), its relationship to the
// document ("Source": what the document was made from), a description and the bytes.
struct Attachment {
    QString name{};
    QByteArray mediaType{};
    QByteArray relationship{};
    QString description{};
    QByteArray data{};
};

// The information dictionary; these keys and no others. creationDate is the PDF date text, for
// example "D:20250301120000Z". The language tag ("en", "ar", ...) names the natural language of the
// document's text for readers (the catalog's Lang); empty for none. With an ICC profile of sRGB, the
// space of every colour and image, the file is an archival one (PDF/A-3b); it carries the
// attachments either way.
struct DocumentInfo {
    QString title{};
    QString author{};
    QString creator{};
    QString producer{};
    QString creationDate{};
    QString language{};
    QByteArray deflatedRgbProfile{}; // a zlib stream
    std::vector<Attachment> attachments{};
};

struct Document {
    DocumentInfo info{};
    PageFlow flow{};
};

// A block that cannot be split and is taller than a page's content height. The message states the
// block's height and the page's content height. The source is that of the block's tallest part: a
// part with a source of its own counts whole, any other leaf by itself, and a part without a source
// takes that of the nearest block around it that has one. Empty when that is none.
class UnplaceableBlockError : public std::runtime_error {
public:
    UnplaceableBlockError(double blockHeight, double contentHeight, QString source = {});

    double blockHeight() const { return m_blockHeight; }
    double contentHeight() const { return m_contentHeight; }
    const QString& source() const { return m_source; }

private:
    double m_blockHeight;
    double m_contentHeight;
    QString m_source;
};

// Whether an ImageBlock with these bytes is drawn (the bytes decode within the pixel limit); lets a
// caller leave out what belongs with the image, such as the gap beside it.
bool isDrawableImage(const QByteArray& data);

} // namespace ventrale::layout
