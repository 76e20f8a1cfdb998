#include "app/pdf/writer/font_subset.h"

#include "app/pdf/writer/deflate.h"
#include "app/pdf/writer/glyph_widths.h"
#include "app/pdf/writer/to_unicode.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>

namespace ventrale::pdf {

namespace {

// Tables a PDF reader never looks at in an embedded font.
constexpr hb_tag_t droppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('S', 'T', 'A', 'T'),
    HB_TAG('g', 'a', 's', 'p'), HB_TAG('m', 'e', 't', 'a'),
};

constexpr std::size_t cacheLimit = 64;

bool isDropped(hb_tag_t tag) {
    return std::find(std::begin(droppedTables), std::end(droppedTables), tag) != std::end(droppedTables);
}

// A PostScript face as the subsetter sees it: without its character map and the tables dropped
// anyway. Only the subset's CFF table is embedded, which depends on neither, but the subsetter reads
// a character map in full for every subset: for a CJK face that was most of the work.
font::HbFace cffSubsetView(hb_face_t* face) {
    font::HbFace view(hb_face_create_for_tables(
        [](hb_face_t*, hb_tag_t tag, void* source) -> hb_blob_t* {
            if (tag == HB_TAG('c', 'm', 'a', 'p') || isDropped(tag))
                return hb_blob_get_empty();
            return hb_face_reference_table(static_cast<hb_face_t*>(source), tag);
        },
        hb_face_reference(face), [](void* source) { hb_face_destroy(static_cast<hb_face_t*>(source)); }));
    hb_face_set_index(view.get(), hb_face_get_index(face));
    hb_face_set_upem(view.get(), hb_face_get_upem(face));
    hb_face_set_glyph_count(view.get(), hb_face_get_glyph_count(face));
    return view;
}

QByteArray subsetTag(const font::FontProgram& program, const std::vector<uint16_t>& glyphs) {
    uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (char c : program.postScriptName())
        mix(uint8_t(c));
    for (uint16_t glyph : glyphs) {
        mix(uint8_t(glyph >> 8));
        mix(uint8_t(glyph));
    }
    QByteArray tag(6, 'A');
    for (char& c : tag) {
        c = char('A' + hash % 26);
        hash /= 26;
    }
    return tag;
}

std::shared_ptr<const FontSubset> makeSubset(const font::FontProgram& program,
                                             const std::vector<uint16_t>& glyphs) {
    auto subset = std::make_shared<FontSubset>();
    subset->tag = subsetTag(program, glyphs);
    QByteArray file;
    font::HbSubsetInput input(hb_subset_input_create_or_fail());
    if (input) {
        hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
        hb_set_add(glyphSet, 0);
        for (uint16_t glyph : glyphs)
            hb_set_add(glyphSet, glyph);
        hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (hb_tag_t tag : droppedTables)
            hb_set_add(dropped, tag);
        // TrueType glyphs keep their ids. PostScript outlines are renumbered and freed of their
        // subroutines, most of which a subset's few glyphs never call; content streams name them
        // by CID, which the subset keeps, and the CIDs of the faces we ship equal their glyph ids.
        // The missing-glyph box keeps its outline when a character is drawn with it, so that the
        // character shows as missing instead of as a blank.
        const bool cff = program.hasCffOutlines();
        const bool drawsNotdef = !glyphs.empty() && glyphs.front() == 0;
        hb_subset_input_set_flags(input.get(),
                                  HB_SUBSET_FLAGS_NO_HINTING |
                                      (cff ? HB_SUBSET_FLAGS_DESUBROUTINIZE : HB_SUBSET_FLAGS_RETAIN_GIDS) |
                                      (drawsNotdef ? HB_SUBSET_FLAGS_NOTDEF_OUTLINE : 0));
        const font::HbFace view = cff ? cffSubsetView(program.face()) : nullptr;
        font::HbFace face(hb_subset_or_fail(cff ? view.get() : program.face(), input.get()));
        if (face) {
            font::HbBlob blob(cff ? hb_face_reference_table(face.get(), HB_TAG('C', 'F', 'F', ' '))
                                  : hb_face_reference_blob(face.get()));
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob.get(), &length);
            file = QByteArray(data, qsizetype(length));
        }
    }
    // A face HarfBuzz cannot subset is embedded whole rather than not at all.
    if (file.isEmpty()) {
        font::HbBlob cff(hb_face_reference_table(program.face(), HB_TAG('C', 'F', 'F', ' ')));
        unsigned length = 0;
        const char* data = hb_blob_get_data(cff.get(), &length);
        file = program.hasCffOutlines() ? QByteArray(data, qsizetype(length)) : program.bytes();
    }
    subset->length = file.size();
    subset->deflated = deflate(file);
    subset->widths = widthArray(program, glyphs);
    return subset;
}

} // namespace

namespace {

// Keyed by the face's id, which no other face ever has, and the glyph set.
class SubsetCache {
public:
    std::shared_ptr<const FontSubset> find(const font::FontProgram& program,
                                           const std::vector<uint16_t>& glyphs) {
        std::lock_guard lock(m_mutex);
        auto it = m_entries.find(Key{program.id(), glyphs});
        return it == m_entries.end() ? nullptr : it->second;
    }

    void insert(const font::FontProgram& program, const std::vector<uint16_t>& glyphs,
                std::shared_ptr<const FontSubset> subset) {
        std::lock_guard lock(m_mutex);
        if (m_entries.size() >= cacheLimit)
            m_entries.clear();
        m_entries.try_emplace(Key{program.id(), glyphs}, std::move(subset));
    }

private:
    using Key = std::pair<uint64_t, std::vector<uint16_t>>;
    std::mutex m_mutex;
    std::map<Key, std::shared_ptr<const FontSubset>> m_entries;
};

SubsetCache& subsetCache() {
    static SubsetCache cache;
    return cache;
}

} // namespace

std::shared_ptr<const FontSubset> fontSubset(const font::FontProgram& program,
                                             const std::vector<uint16_t>& glyphs) {
    if (auto subset = subsetCache().find(program, glyphs))
        return subset;
    // Subsetting runs unlocked so two builds never wait for each other's faces.
    auto subset = makeSubset(program, glyphs);
    subsetCache().insert(program, glyphs, subset);
    return subset;
}

QByteArray deflatedToUnicode(const FontSubset& subset, const std::vector<uint16_t>& glyphs,
                             const std::vector<QString>& texts) {
    FontSubset::ToUnicode& toUnicode = *subset.toUnicode;
    std::lock_guard lock(toUnicode.mutex);
    if (toUnicode.deflated.isNull() || toUnicode.texts != texts) {
        toUnicode.deflated = deflate(toUnicodeCMap(glyphs, texts));
        toUnicode.texts = texts;
    }
    return toUnicode.deflated;
}

} // namespace ventrale::pdf
