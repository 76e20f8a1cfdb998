#include "app/pdf/paint/page_painter.h"

#include "app/pdf/layout/break_opportunities.h"
#include "app/pdf/paint/content_marks.h"
#include "app/pdf/paint/line_text.h"
#include "app/pdf/paint/painted_pages.h"
#include "app/pdf/paint/pdf_images.h"
#include "app/pdf/paint/same_items.h"
#include "app/pdf/paint/spaced_faces.h"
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

// The characters of text in reverse order, in reversed.
QStringView reversedText(QStringView text, QString& reversed) {
    QList<uint> characters = text.toUcs4();
    std::reverse(characters.begin(), characters.end());
    reversed =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()), characters.size());
    return reversed;
}

// What copying the glyph gives. Readers turn the text of right-to-left glyphs around, taking it to
// be drawn in visual order, a ligature's characters with it; so the characters of a right-to-left
// cluster are given in visual order too (in reversed), and come back as typed.
inline QStringView glyphText(const TextItem& item, const TextGlyph& glyph, QString& reversed) {
    const QStringView text = QStringView(item.text).mid(glyph.textStart, glyph.textLength);
    return item.rightToLeft && text.size() > 1 ? reversedText(text, reversed) : text;
}

// What copying the item gives: the characters its glyphs stand for, in visual order when it reads
// right to left, since readers turn a marked text of right-to-left glyphs around as well.
QString itemText(const TextItem& item) {
    int start = item.glyphs.front().textStart;
    int end = start;
    for (const TextGlyph& glyph : item.glyphs) {
        start = std::min(start, glyph.textStart);
        end = std::max(end, glyph.textStart + glyph.textLength);
    }
    QString text = copiedText(QStringView(item.text).mid(start, end - start));
    if (!item.rightToLeft)
        return text;
    QString reversed;
    reversedText(text, reversed);
    return reversed;
}

// Gives every glyph the pages show its text before anything is painted, so that painting knows
// which glyphs copy as something else than what they stand for here.
void recordGlyphs(pdf::DocumentWriter& writer, const SpacedFaces& faces, const LaidOutPages& pages) {
    for (const Frame& page : pages.pages) {
        for (const FrameItem& frameItem : page.items) {
            const auto* item = std::get_if<TextItem>(&frameItem);
            if (!item)
                continue;
            const std::shared_ptr<const font::FontProgram> program = faces.face(*item).program;
            writer.fontName(program);
            pdf::UsedGlyphs& used = writer.usedGlyphs(*program);
            QString reversed;
            for (const TextGlyph& glyph : item->glyphs) {
                if (!used.hasText(glyph.id))
                    used.use(glyph.id, glyphText(*item, glyph, reversed));
            }
        }
    }
}

class PagePainter {
public:
    // Without painting, only the page's marked content is recorded in the structure tree and its
    // images named: for a page whose stream was written before.
    // With the page painted for the last document in a context alike, text items that stand where
    // they stood then, as they were, take the glyphs written for them.
    PagePainter(pdf::DocumentWriter& writer, const SpacedFaces& faces, StructureElements& elements,
                double pageHeight, bool painting, const PaintedPage* before = nullptr)
        : m_writer(writer)
        , m_faces(faces)
        , m_pageHeight(pageHeight)
        , m_painting(painting)
        , m_before(before)
        , m_marks(elements, writer, painting ? &m_stream : nullptr) {}

    void paint(std::span<const FrameItem> items) {
        m_items = items;
        m_texts.assign(items.size(), {});
        for (m_at = 0; m_at < items.size(); ++m_at) {
            if (const auto* span = std::get_if<TextSpanStart>(&items[m_at])) {
                size_t end = m_at + 1;
                while (end < items.size() && !std::holds_alternative<TextSpanEnd>(items[end]))
                    ++end;
                paintSpan(*span, end);
                continue;
            }
            std::visit(*this, items[m_at]);
        }
    }

    void operator()(const FillItem& item) {
        m_marks.decoration();
        if (!m_painting)
            return;
        fillColor(item.color);
        m_stream.appendRoundedRectangle(toPdf(item.rect), item.radius);
        m_stream.fill();
    }

    void operator()(const StrokeItem& item) {
        m_marks.decoration();
        if (!m_painting)
            return;
        if (m_strokeColor != item.color) {
            m_stream.setStrokeColor(item.color.red / 255.0, item.color.green / 255.0,
                                    item.color.blue / 255.0);
            m_strokeColor = item.color;
        }
        if (m_lineWidth != item.width) {
            m_stream.setLineWidth(item.width);
            m_lineWidth = item.width;
        }
        m_stream.appendRoundedRectangle(toPdf(item.rect), item.radius);
        m_stream.stroke();
    }

    void operator()(const TextItem& item) {
        if (!m_inSpan)
            m_marks.content();
        if (!m_painting)
            return;
        fillColor(item.color);
        PaintedText& painted = m_texts[m_at];
        painted = {m_stream.bytes().size(), -1, m_stream.letterSpacing(), 0, m_inSpan};
        if (const PaintedText* before = paintedBefore(item)) {
            m_stream.appendWritten(
                QByteArrayView(m_before->content).sliced(before->start, before->end - before->start),
                before->letterSpacingAfter);
        } else {
            paintGlyphs(item);
        }
        painted.end = m_stream.bytes().size();
        painted.letterSpacingAfter = m_stream.letterSpacing();
    }

    // The glyphs written for the same item at the same place in the page before, in the same
    // state of the text.
    const PaintedText* paintedBefore(const TextItem& item) const {
        if (!m_before || m_at >= m_before->texts.size())
            return nullptr;
        const PaintedText& before = m_before->texts[m_at];
        if (before.start < 0 || before.inSpan != m_inSpan ||
            before.letterSpacingBefore != m_stream.letterSpacing())
            return nullptr;
        const auto* text = std::get_if<TextItem>(&m_before->page.items[m_at]);
        return text && sameText(*text, item) ? &before : nullptr;
    }

    void paintGlyphs(const TextItem& item) {
        const SpacedFaces::Drawn drawn = m_faces.face(item);
        const font::FontProgram& program = *drawn.program;
        const QByteArray font = m_writer.fontName(drawn.program);
        const double scale = item.size / program.unitsPerEm();
        m_glyphs.clear();
        // Letter-spaced glyphs, glyphs the face lacks, glyphs that copy as other text than they
        // stand for here and the second and later glyphs of a cluster, which stand for no text of
        // their own, are marked with the text of the whole item (unless the line's text marks it).
        bool marked = !m_inSpan && item.letterSpacing > 0;
        const pdf::UsedGlyphs& used = m_writer.usedGlyphs(program);
        QString reversed;
        for (const TextGlyph& glyph : item.glyphs) {
            marked = marked || (!m_inSpan && (glyph.textLength == 0 ||
                                              !used.extractsAs(glyph.id, glyphText(item, glyph, reversed))));
            m_glyphs.push_back({glyph.id, glyph.x, program.advance(glyph.id) * scale, glyph.rise});
        }
        marked = marked && !item.glyphs.empty();
        if (!item.language.isEmpty())
            m_stream.beginLanguage(item.language);
        if (marked)
            m_stream.beginActualText(itemText(item));
        m_stream.showGlyphs(font, item.size, drawn.letterSpacing, item.origin.x(),
                            m_pageHeight - item.origin.y(), m_glyphs);
        if (marked)
            m_stream.endMarkedContent();
        if (!item.language.isEmpty())
            m_stream.endMarkedContent();
    }

    void operator()(const ImageItem& item) {
        m_marks.content();
        const auto image = pdfImage(item.image);
        m_imageNames.push_back(m_writer.imageName(image));
        if (m_painting)
            m_stream.drawImage(m_imageNames.back(), toPdf(item.rect), image->orientation);
    }

    // Spans are painted by paintSpan, with their items.
    void operator()(const TextSpanStart&) {}
    void operator()(const TextSpanEnd&) {}

    void operator()(const ElementStart& start) { m_marks.enter(start); }
    void operator()(const ArtifactStart& start) { m_marks.enter(start); }
    void operator()(const MarkEnd&) { m_marks.leave(); }

    // The page's stream, its marked content closed.
    const pdf::ContentStream& finish() {
        m_marks.close();
        return m_stream;
    }

    // The names of the images drawn, in order.
    const std::vector<QByteArray>& imageNames() const { return m_imageNames; }
    std::vector<PaintedText> takeTexts() { return std::move(m_texts); }
    bool ownRoles() const { return m_marks.ownRoles(); }

private:
    // The line's items with the line's text, in the forms poppler and PDFium turn back into it:
    // poppler reads the text of a Span, PDFium that of the innermost marked content, which is a
    // second one only where the two forms differ.
    // The span's items are those up to end, where m_at is left.
    void paintSpan(const TextSpanStart& span, size_t end) {
        const std::span<const FrameItem> items =
            m_items.subspan(m_at + 1, std::min(end, m_items.size()) - m_at - 1);
        const auto paintItems = [&] {
            m_inSpan = true;
            for (++m_at; m_at < end && m_at < m_items.size(); ++m_at)
                std::visit(*this, m_items[m_at]);
            m_inSpan = false;
        };
        m_marks.content();
        if (!m_painting) {
            paintItems();
            return;
        }
        const QString visual = visualLineText(items);
        const QString runOrder = runOrderLineText(span.text);
        m_stream.beginActualText(visual);
        if (runOrder != visual)
            m_stream.beginActualText(runOrder, "Line");
        paintItems();
        if (runOrder != visual)
            m_stream.endMarkedContent();
        m_stream.endMarkedContent();
    }

    pdf::PdfRect toPdf(const QRectF& rect) const {
        return {rect.x(), m_pageHeight - rect.bottom(), rect.width(), rect.height()};
    }

    void fillColor(const Color& color) {
        if (m_fillColor != color) {
            m_stream.setFillColor(color.red / 255.0, color.green / 255.0, color.blue / 255.0);
            m_fillColor = color;
        }
    }

    pdf::DocumentWriter& m_writer;
    const SpacedFaces& m_faces;
    double m_pageHeight;
    bool m_painting;
    const PaintedPage* m_before;
    std::span<const FrameItem> m_items;
    size_t m_at = 0;                  // the item being painted
    std::vector<PaintedText> m_texts; // of the items painted, by position
    pdf::ContentStream m_stream;
    std::vector<pdf::PlacedGlyph> m_glyphs;
    std::vector<QByteArray> m_imageNames;
    std::optional<Color> m_fillColor;
    std::optional<Color> m_strokeColor;
    std::optional<double> m_lineWidth;
    bool m_inSpan = false;
    ContentMarks m_marks; // after m_stream, which it writes to
};

// Whether the page painted for the last document can stand for this one's page: its items are
// the same, it was painted in a context alike, its images have the same names here, and the
// elements it marks have the roles they had (an element begun on an earlier page has the role
// given there). Names the page's images as painting it would.
bool paintsAsBefore(const PaintedPage& before, const Frame& page, pdf::DocumentWriter& writer,
                    const StructureElements& elements) {
    if (!before.ownRoles || !sameItems(before.page.items, page.items) ||
        keyPattern(page.items) != before.keyPattern)
        return false;
    size_t image = 0;
    for (const FrameItem& item : page.items) {
        if (const auto* start = std::get_if<ElementStart>(&item)) {
            if (!elements.keepsRole(*start))
                return false;
        } else if (const auto* drawn = std::get_if<ImageItem>(&item)) {
            if (writer.imageName(pdfImage(drawn->image)) != before.imageNames[image++])
                return false;
        }
    }
    return true;
}

} // namespace

QByteArray paintPages(LaidOutPages&& pages, const pdf::DocumentInformation& info) {
    pdf::DocumentWriter writer(pages.width, pages.height);
    const SpacedFaces faces(pages);
    recordGlyphs(writer, faces, pages);
    auto painted = std::make_shared<PaintedDocument>(PaintedDocument{paintContext(writer, pages.height), {}});
    const std::shared_ptr<const PaintedDocument> last = lastPaintedDocument();
    const bool alike = last && paintsAlike(last->context, painted->context);
    StructureElements elements(writer);
    for (size_t i = 0; i < pages.pages.size(); ++i) {
        Frame& page = pages.pages[i];
        const bool before = alike && i < last->pages.size();
        if (before && paintsAsBefore(*last->pages[i], page, writer, elements)) {
            PagePainter marks(writer, faces, elements, pages.height, false);
            marks.paint(page.items);
            marks.finish();
            writer.addPage(last->pages[i]->content);
            painted->pages.push_back(last->pages[i]);
            continue;
        }
        PagePainter painter(writer, faces, elements, pages.height, true,
                            before ? last->pages[i].get() : nullptr);
        painter.paint(page.items);
        const pdf::ContentStream& stream = painter.finish();
        writer.addPage(stream);
        std::vector<int> pattern = keyPattern(page.items);
        painted->pages.push_back(std::make_shared<const PaintedPage>(
            PaintedPage{std::move(page), std::move(pattern), stream.bytes(), painter.imageNames(),
                        painter.ownRoles(), painter.takeTexts()}));
    }
    keepPaintedDocument(painted);
    for (const OutlineMark& mark : pages.outline)
        writer.addOutlineEntry(mark.title, mark.pageIndex, pages.height - mark.y);
    return writer.finish(info);
}

} // namespace ventrale::paint
