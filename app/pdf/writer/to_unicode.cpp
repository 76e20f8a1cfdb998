#include "app/pdf/writer/to_unicode.h"

#include "app/pdf/writer/pdf_syntax.h"

#include <algorithm>
#include <utility>

namespace ventrale::pdf {

QByteArray toUnicodeCMap(const std::vector<uint16_t>& glyphs, const std::vector<QString>& texts) {
    std::vector<std::pair<uint16_t, const QString*>> mapped;
    for (size_t i = 0; i < glyphs.size(); ++i) {
        if (!texts[i].isEmpty())
            mapped.emplace_back(glyphs[i], &texts[i]);
    }
    QByteArray out = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                     "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                     "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    for (size_t start = 0; start < mapped.size(); start += 100) {
        const size_t end = std::min(mapped.size(), start + 100);
        out += QByteArray::number(qsizetype(end - start)) + " beginbfchar\n";
        // Written straight into the map: a font has a few hundred entries.
        for (size_t i = start; i < end; ++i) {
            const char16_t glyph = mapped[i].first;
            out += '<';
            appendUtf16Hex(out, QStringView(&glyph, 1));
            out += "> <";
            appendUtf16Hex(out, *mapped[i].second);
            out += ">\n";
        }
        out += "endbfchar\n";
    }
    out += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    return out;
}

} // namespace ventrale::pdf
