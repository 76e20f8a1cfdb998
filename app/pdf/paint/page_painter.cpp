#include "app/pdf/paint/page_painter.h"

#include "app/pdf/layout/line_breaks.h"
#include "app/pdf/paint/pdf_images.h"
#include "app/pdf/writer/document_writer.h"

#include <algorithm>
#include <optional>

namespace ventrale::paint {

using namespace layout;

namespace {

// What copying text gives: the text without its break marks.
QString copiedText(QStringView text) {
    QString copied;
    copied.reserve(text.size());
    for (QChar c : text) {
        if (!isBreakMark(c))
            copied += c;
    }
    return copied;
}

QStringView glyphText(const TextItem& item, const TextGlyph& glyph) {
    return QStringView(item.text).mid(glyph.textStart, glyph.textLength);
}

// The characters the item's glyphs stand for.
QString itemText(const TextItem& item) {
    int start = item.glyphs.front().textStart;
    int end = start;
    for (const TextGlyph& glyph : item.glyphs) {
        start = std::min(start, glyph.textStart);
        end = std::max(end, glyph.textStart + glyph.textLength);
    }
    return copiedText(QStringView(item.text).mid(start, end - start));
}

// Gives every glyph the pages show its text before anything is painted, so that painting knows
// which glyphs copy as something else than what they stand for here.
void recordGlyphs(pdf::DocumentWriter& writer, const LaidOutPages& pages) {
    for (const Frame& page : pages.pages) {
        for (const FrameItem& frameItem : page.items) {
            const auto* item = std::get_if<TextItem>(&frameItem);
            if (!item)
                continue;
            writer.fontName(item->face->program());
            for (const TextGlyph& glyph : item->glyphs)
                writer.useGlyph(*item->face->program(), glyph.id, glyphText(*item, glyph));
        }
    }
}

class PagePainter {
public:
    PagePainter(pdf::DocumentWriter& writer, double pageHeight)
        : writer_(writer)
        , pageHeight_(pageHeight) {}

    void operator()(const FillItem& item) {
        fillColor(item.color);
        stream_.appendRoundedRectangle(toPdf(item.rect), item.radius);
        stream_.fill();
    }

    void operator()(const StrokeItem& item) {
        if (strokeColor_ != item.color) {
            stream_.setStrokeColor(item.color);
            strokeColor_ = item.color;
        }
        if (lineWidth_ != item.width) {
            stream_.setLineWidth(item.width);
            lineWidth_ = item.width;
        }
        stream_.appendRoundedRectangle(toPdf(item.rect), item.radius);
        stream_.stroke();
    }

    void operator()(const TextItem& item) {
        const font::FontProgram& program = *item.face->program();
        const QByteArray font = writer_.fontName(item.face->program());
        const double scale = item.size / program.unitsPerEm();
        glyphs_.clear();
        // Letter-spaced glyphs, glyphs the face lacks and glyphs that copy as other text than they
        // stand for here are marked with the text of the whole item.
        bool marked = item.letterSpacing > 0;
        for (const TextGlyph& glyph : item.glyphs) {
            marked = marked || !writer_.extractsAs(program, glyph.id, glyphText(item, glyph));
            glyphs_.push_back({glyph.id, glyph.x, program.advance(glyph.id) * scale});
        }
        marked = marked && !item.glyphs.empty();
        fillColor(item.color);
        if (marked)
            stream_.beginActualText(itemText(item));
        stream_.showGlyphs(font, item.size, item.letterSpacing, item.origin.x(),
                           pageHeight_ - item.origin.y(), glyphs_);
        if (marked)
            stream_.endMarkedContent();
    }

    void operator()(const ImageItem& item) {
        stream_.drawImage(writer_.imageName(pdfImage(item.image)), toPdf(item.rect));
    }

    const pdf::ContentStream& stream() const { return stream_; }

private:
    pdf::PdfRect toPdf(const QRectF& rect) const {
        return {rect.x(), pageHeight_ - rect.bottom(), rect.width(), rect.height()};
    }

    void fillColor(const QColor& color) {
        if (fillColor_ != color) {
            stream_.setFillColor(color);
            fillColor_ = color;
        }
    }

    pdf::DocumentWriter& writer_;
    double pageHeight_;
    pdf::ContentStream stream_;
    std::vector<pdf::PlacedGlyph> glyphs_;
    std::optional<QColor> fillColor_;
    std::optional<QColor> strokeColor_;
    std::optional<double> lineWidth_;
};

} // namespace

QByteArray paintPages(const LaidOutPages& pages, const pdf::DocumentInformation& info) {
    pdf::DocumentWriter writer(pages.width, pages.height);
    recordGlyphs(writer, pages);
    for (const Frame& page : pages.pages) {
        PagePainter painter(writer, pages.height);
        for (const FrameItem& item : page.items)
            std::visit(painter, item);
        writer.addPage(painter.stream());
    }
    for (const OutlineMark& mark : pages.outline)
        writer.addOutlineEntry(mark.title, mark.pageIndex, pages.height - mark.y);
    return writer.finish(info);
}

} // namespace ventrale::paint
