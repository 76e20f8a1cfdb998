#include "app/pdf/font/widened_advances.h"

#include <algorithm>
#include <cstdint>
#include <optional>

namespace ventrale::font {

namespace {

uint32_t readUint(const QByteArray& bytes, qsizetype at, int size) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i)
        value = value << 8 | uint8_t(bytes[at + i]);
    return value;
}

struct Table {
    qsizetype offset = 0;
    qsizetype length = 0;
};

// The table of the font's table directory with the tag, when its bytes are all there.
std::optional<Table> findTable(const QByteArray& bytes, const char (&tag)[5]) {
    if (bytes.size() < 12 || bytes.startsWith("ttcf")) // a collection has a directory per font
        return std::nullopt;
    const uint32_t tables = readUint(bytes, 4, 2);
    for (uint32_t t = 0; t < tables; ++t) {
        const qsizetype record = 12 + qsizetype(t) * 16;
        if (record + 16 > bytes.size())
            return std::nullopt;
        if (bytes.mid(record, 4) != QByteArray(tag, 4))
            continue;
        const Table table{qsizetype(readUint(bytes, record + 8, 4)),
                          qsizetype(readUint(bytes, record + 12, 4))};
        if (table.offset + table.length > bytes.size())
            return std::nullopt;
        return table;
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<const FontProgram> withWidenedAdvances(const FontProgram& program, int extra) {
    // PostScript outlines are embedded without the font's other tables, their widths in the
    // glyphs' own programs.
    if (program.hasCffOutlines())
        return nullptr;
    QByteArray bytes = program.bytes();
    const std::optional<Table> hhea = findTable(bytes, "hhea");
    const std::optional<Table> hmtx = findTable(bytes, "hmtx");
    if (!hhea || !hmtx || hhea->length < 36)
        return nullptr;
    // The advances are the first half of each of the first numberOfHMetrics entries; the glyphs
    // after them take the last one's.
    const qsizetype metrics = readUint(bytes, hhea->offset + 34, 2);
    if (metrics * 4 > hmtx->length)
        return nullptr;
    uint32_t widest = 0;
    for (qsizetype m = 0; m < metrics; ++m) {
        const qsizetype at = hmtx->offset + m * 4;
        const int64_t advance = int64_t(readUint(bytes, at, 2)) + extra;
        if (advance < 0 || advance > UINT16_MAX)
            return nullptr;
        bytes[at] = char(advance >> 8);
        bytes[at + 1] = char(advance & 0xff);
        widest = std::max(widest, uint32_t(advance));
    }
    bytes[hhea->offset + 10] = char(widest >> 8); // advanceWidthMax
    bytes[hhea->offset + 11] = char(widest & 0xff);
    return FontProgram::fromBytes(bytes);
}

} // namespace ventrale::font
