#pragma once

#include "app/pdf/font/font_program.h"
#include "app/pdf/layout/frame.h"
#include "app/pdf/writer/document_writer.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// A page's content stream follows from its own items and from a little of the document around it.
// The pages of the last document painted are kept with what they followed from, so that the next
// build, which after a keystroke lays most pages out as before, takes the streams of the pages that
// did not change instead of painting them again.
namespace ventrale::paint {

// What a document's pages are painted with besides their items: the faces in the order of their
// resource names (letter-spaced text shows a widened copy of its face, made for one amount of
// widening, so the faces tell which), the page height, and for each face the glyphs the pages show
// (sorted) with the text each copies as, which decides what is marked with the text it stands for.
struct PaintContext {
    std::vector<std::shared_ptr<const font::FontProgram>> fonts;
    double pageHeight = 0;
    struct Texts {
        std::vector<uint16_t> glyphs;
        std::vector<QString> texts;
    };
    std::vector<Texts> texts; // by face, as in fonts
};

// The context of the document whose glyphs the writer has recorded.
PaintContext paintContext(const pdf::DocumentWriter& writer, double pageHeight);

// Whether items paint the same in both contexts: the same faces under the same names, the same
// page height, and every glyph that both show copying as the same text (a glyph that only one
// shows is on no page of the other).
bool paintsAlike(const PaintContext& a, const PaintContext& b);

// Where the glyphs of a text item, with the marked content around them that is the item's own, stand
// in its page's stream, and the state of the text they were written in and left: a page that
// changed in a few items takes the others' glyphs from the page before.
struct PaintedText {
    qsizetype start = -1; // none when the item is no text item
    qsizetype end = -1;
    double letterSpacingBefore = 0;
    double letterSpacingAfter = 0;
    bool inSpan = false;
};

struct PaintedPage {
    layout::Frame page;
    std::vector<int> keyPattern; // of its items
    QByteArray content;
    std::vector<QByteArray> imageNames; // of the images it draws, in order
    bool ownRoles = true;               // every element it marks has the role its own start gives
    std::vector<PaintedText> texts;     // by the position of the item
};

struct PaintedDocument {
    PaintContext context;
    std::vector<std::shared_ptr<const PaintedPage>> pages;
};

// The pages painted last, by any thread; null before the first.
std::shared_ptr<const PaintedDocument> lastPaintedDocument();
void keepPaintedDocument(std::shared_ptr<const PaintedDocument> document);

} // namespace ventrale::paint
