#include "app/pdf/paint/same_items.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ventrale::paint {

namespace {

using namespace layout;

// QPointF and QRectF compare fuzzily; a number that differs at all may be written differently.
bool same(QPointF a, QPointF b) {
    return a.x() == b.x() && a.y() == b.y();
}

bool same(const QRectF& a, const QRectF& b) {
    return a.x() == b.x() && a.y() == b.y() && a.width() == b.width() && a.height() == b.height();
}

// Each comparison names every member of its type, so that a member added to one stops the build
// here until it is compared too.
bool same(const FillItem& a, const FillItem& b) {
    const auto& [rect, radius, color] = b;
    return same(a.rect, rect) && a.radius == radius && a.color == color;
}

bool same(const StrokeItem& a, const StrokeItem& b) {
    const auto& [rect, radius, color, width] = b;
    return same(a.rect, rect) && a.radius == radius && a.color == color && a.width == width;
}

bool same(const TextGlyph& a, const TextGlyph& b) {
    const auto& [id, rise, x, textStart, textLength] = b;
    return a.id == id && a.x == x && a.rise == rise && a.textStart == textStart && a.textLength == textLength;
}

bool same(const SharedList<TextGlyph>& a, const SharedList<TextGlyph>& b) {
    if (a.size() != b.size())
        return false;
    // Glyphs shared with the paragraph cache are the same list; glyphs of equal bytes are equal,
    // and most are: the members are compared where the bytes, padding among them, differ.
    if (a.begin() == b.begin() || std::memcmp(a.begin(), b.begin(), a.size() * sizeof(TextGlyph)) == 0)
        return true;
    return std::equal(a.begin(), a.end(), b.begin(),
                      [](const TextGlyph& x, const TextGlyph& y) { return same(x, y); });
}

bool same(const TextItem& a, const TextItem& b) {
    const auto& [face, size, color, letterSpacing, language, origin, text, glyphs, rightToLeft] = b;
    return a.face == face && a.size == size && a.color == color && a.letterSpacing == letterSpacing &&
           a.rightToLeft == rightToLeft && same(a.origin, origin) && a.language == language &&
           a.text == text && same(a.glyphs, glyphs);
}

bool same(const ImageItem& a, const ImageItem& b) {
    const auto& [rect, image] = b;
    return same(a.rect, rect) && a.image == image;
}

bool same(const TextSpanStart& a, const TextSpanStart& b) {
    const auto& [text] = b;
    return a.text == text;
}

bool same(const ElementStart& a, const ElementStart& b) {
    const auto& [key, tag] = b;
    [[maybe_unused]] const auto& [block, part] = key;
    const auto& [role, alternativeText, language, actualText] = tag;
    return a.key.part == part && a.tag.role == role && a.tag.alternativeText == alternativeText &&
           a.tag.language == language && a.tag.actualText == actualText;
}

bool same(const ArtifactStart& a, const ArtifactStart& b) {
    const auto& [kind] = b;
    return a.kind == kind;
}

bool same(const TextSpanEnd&, const TextSpanEnd&) {
    return true;
}

bool same(const MarkEnd&, const MarkEnd&) {
    return true;
}

} // namespace

bool sameText(const TextItem& a, const TextItem& b) {
    return same(a, b);
}

bool sameItems(std::span<const FrameItem> a, std::span<const FrameItem> b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].index() != b[i].index())
            return false;
        const bool equal = std::visit(
            [&b, i](const auto& item) { return same(item, std::get<std::decay_t<decltype(item)>>(b[i])); },
            a[i]);
        if (!equal)
            return false;
    }
    return true;
}

std::vector<int> keyPattern(std::span<const FrameItem> items) {
    // Sorted by key, then by position: the first of each run of one key is its first start.
    std::vector<std::pair<std::pair<const void*, int>, int>> keys;
    for (const FrameItem& item : items) {
        if (const auto* start = std::get_if<ElementStart>(&item))
            keys.push_back({{start->key.block, start->key.part}, int(keys.size())});
    }
    std::sort(keys.begin(), keys.end());
    std::vector<int> first(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        const bool repeated = i > 0 && keys[i].first == keys[i - 1].first;
        first[size_t(keys[i].second)] = repeated ? first[size_t(keys[i - 1].second)] : keys[i].second;
    }
    return first;
}

} // namespace ventrale::paint
