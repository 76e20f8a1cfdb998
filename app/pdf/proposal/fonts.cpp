#include "app/pdf/proposal/fonts.h"

#include "assets/fallback_faces.h"

#include <QFile>
#include <QResource>

#include <mutex>
#include <stdexcept>

namespace ventrale {

namespace {

const QString fontFolder = QStringLiteral(":/packages/korvani_core/fonts/");

layout::FaceHandle faceFrom(const QByteArray& bytes, const char* fileName) {
    try {
        return layout::FontFace::fromBytes(bytes);
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(std::string("not a font: ") + fileName);
    }
}

// A face read in place when its resource is stored uncompressed, as ours are: resources live as
// long as the program, so the face's bytes need no copy. A compressed one is read into a copy.
layout::FaceHandle readFace(const char* fileName) {
    const QString path = fontFolder + QLatin1String(fileName);
    const QResource resource(path);
    if (resource.isValid() && resource.compressionAlgorithm() == QResource::NoCompression &&
        resource.size() > 0)
        return faceFrom(QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                                qsizetype(resource.size())),
                        fileName);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read the font ") + fileName);
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw std::runtime_error(std::string("empty font ") + fileName);
    return faceFrom(bytes, fileName);
}

layout::FaceHandle readFallbackFace(const char* fileName) {
    initFallbackFaces();
    return readFace(fileName);
}

std::shared_ptr<const layout::FallbackFaces> fallbackFaces(bool bold) {
    auto entry = [bold](std::vector<hb_script_t> scripts, const char* regular, const char* boldFile) {
        const char* file = bold ? boldFile : regular;
        return layout::FallbackFaces::Entry{std::move(scripts), [file] { return readFallbackFace(file); }};
    };
    std::vector<layout::FallbackFaces::Entry> entries;
    entries.push_back(entry({HB_SCRIPT_CYRILLIC, HB_SCRIPT_GREEK, HB_SCRIPT_LATIN}, "NotoSans-Regular.ttf",
                            "NotoSans-Bold.ttf"));
    entries.push_back(entry({HB_SCRIPT_ARABIC}, "NotoSansArabic-Regular.ttf", "NotoSansArabic-Bold.ttf"));
    entries.push_back(entry({HB_SCRIPT_HEBREW}, "NotoSansHebrew-Regular.ttf", "NotoSansHebrew-Bold.ttf"));
    entries.push_back(
        entry({HB_SCRIPT_DEVANAGARI}, "NotoSansDevanagari-Regular.ttf", "NotoSansDevanagari-Bold.ttf"));
    entries.push_back(entry({HB_SCRIPT_BENGALI}, "NotoSansBengali-Regular.ttf", "NotoSansBengali-Bold.ttf"));
    entries.push_back(
        entry({HB_SCRIPT_HAN, HB_SCRIPT_HIRAGANA, HB_SCRIPT_KATAKANA, HB_SCRIPT_HANGUL, HB_SCRIPT_BOPOMOFO},
              "NotoSansCJKsc-Regular.otf", "NotoSansCJKsc-Bold.otf"));
    return std::make_shared<const layout::FallbackFaces>(std::move(entries));
}

} // namespace

std::shared_ptr<const ProposalFonts> loadProposalFonts() {
    // Read once per process; a failed read stores nothing, so the next call tries again.
    static std::mutex mutex;
    static std::shared_ptr<const ProposalFonts> loaded;
    std::lock_guard lock(mutex);
    if (!loaded) {
        auto fonts = std::make_shared<ProposalFonts>();
        fonts->regular = readFace("PublicSans-Regular.ttf");
        fonts->semiBold = readFace("PublicSans-SemiBold.ttf");
        fonts->bold = readFace("PublicSans-Bold.ttf");
        fonts->extraBold = readFace("PublicSans-ExtraBold.ttf");
        fonts->regularFallback = fallbackFaces(false);
        fonts->boldFallback = fallbackFaces(true);
        loaded = std::move(fonts);
    }
    return loaded;
}

} // namespace ventrale
