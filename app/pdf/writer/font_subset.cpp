#include "app/pdf/writer/font_subset.h"

#include "app/pdf/writer/deflate.h"

#include <future>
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
        font::HbFace face(hb_subset_or_fail(program.face(), input.get()));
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

std::vector<std::shared_ptr<const FontSubset>> fontSubsets(const std::vector<SubsetRequest>& requests,
                                                           const std::function<void()>& meanwhile) {
    std::vector<std::shared_ptr<const FontSubset>> subsets(requests.size());
    std::vector<size_t> missing;
    for (size_t i = 0; i < requests.size(); ++i) {
        subsets[i] = subsetCache().find(*requests[i].program, requests[i].glyphs);
        if (!subsets[i])
            missing.push_back(i);
    }
    if (missing.size() < 2) {
        if (meanwhile)
            meanwhile();
        for (size_t i : missing)
            subsets[i] = fontSubset(*requests[i].program, requests[i].glyphs);
        return subsets;
    }
    // A first build makes every face's subset at once, all but one on threads of their own.
    std::vector<std::future<std::shared_ptr<const FontSubset>>> others;
    for (size_t m = 1; m < missing.size(); ++m) {
        const SubsetRequest& request = requests[missing[m]];
        others.push_back(std::async(std::launch::async,
                                    [&request] { return fontSubset(*request.program, request.glyphs); }));
    }
    if (meanwhile)
        meanwhile();
    subsets[missing[0]] = fontSubset(*requests[missing[0]].program, requests[missing[0]].glyphs);
    for (size_t m = 1; m < missing.size(); ++m)
        subsets[missing[m]] = others[m - 1].get();
    return subsets;
}

} // namespace ventrale::pdf
