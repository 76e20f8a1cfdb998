#include "app/pdf/writer/font_subset.h"

#include "app/pdf/writer/deflate.h"

#include <map>
#include <mutex>

namespace ventrale::pdf {

namespace {

// Tables a PDF reader never looks at in an embedded CIDFontType2.
constexpr hb_tag_t droppedTables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('S', 'T', 'A', 'T'),
    HB_TAG('g', 'a', 's', 'p'), HB_TAG('m', 'e', 't', 'a'),
};

constexpr std::size_t cacheLimit = 64;

QByteArray subsetTag(const FontProgram& program, const std::vector<uint16_t>& glyphs) {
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

std::shared_ptr<const FontSubset> makeSubset(const FontProgram& program,
                                             const std::vector<uint16_t>& glyphs) {
    auto subset = std::make_shared<FontSubset>();
    subset->tag = subsetTag(program, glyphs);
    QByteArray file;
    HbSubsetInput input(hb_subset_input_create_or_fail());
    if (input) {
        hb_set_t* glyphSet = hb_subset_input_glyph_set(input.get());
        hb_set_add(glyphSet, 0);
        for (uint16_t glyph : glyphs)
            hb_set_add(glyphSet, glyph);
        hb_set_t* dropped = hb_subset_input_set(input.get(), HB_SUBSET_SETS_DROP_TABLE_TAG);
        for (hb_tag_t tag : droppedTables)
            hb_set_add(dropped, tag);
        hb_subset_input_set_flags(input.get(), HB_SUBSET_FLAGS_RETAIN_GIDS | HB_SUBSET_FLAGS_NO_HINTING);
        HbFace face(hb_subset_or_fail(program.face(), input.get()));
        if (face) {
            HbBlob blob(hb_face_reference_blob(face.get()));
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob.get(), &length);
            file = QByteArray(data, qsizetype(length));
        }
    }
    // A face HarfBuzz cannot subset is embedded whole rather than not at all.
    if (file.isEmpty())
        file = program.bytes();
    subset->length = file.size();
    subset->deflated = deflate(file);
    return subset;
}

} // namespace

std::shared_ptr<const FontSubset> fontSubset(const FontProgram& program,
                                             const std::vector<uint16_t>& glyphs) {
    // Keyed by the storage of the face's bytes; each entry holds a reference to those bytes, so the
    // storage cannot be freed and reused by another face while the entry exists.
    using Key = std::pair<const char*, std::vector<uint16_t>>;
    struct Entry {
        QByteArray faceBytes;
        std::shared_ptr<const FontSubset> subset;
    };
    static std::mutex mutex;
    static std::map<Key, Entry> cache;

    Key key{program.bytes().constData(), glyphs};
    {
        std::lock_guard lock(mutex);
        if (auto it = cache.find(key); it != cache.end())
            return it->second.subset;
    }
    // Subsetting runs unlocked so two builds never wait for each other's faces.
    auto subset = makeSubset(program, glyphs);
    std::lock_guard lock(mutex);
    if (cache.size() >= cacheLimit)
        cache.clear();
    return cache.emplace(std::move(key), Entry{program.bytes(), subset}).first->second.subset;
}

} // namespace ventrale::pdf
