#include "app/pdf/fonts.h"

#include <QFile>

#include <mutex>
#include <stdexcept>

namespace ventrale {

namespace {

layout::FaceHandle readFace(const char* fileName) {
    QFile file(QStringLiteral(":/packages/korvani_core/fonts/") + QLatin1String(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(std::string("cannot read the font ") + fileName);
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        throw std::runtime_error(std::string("empty font ") + fileName);
    try {
        return layout::FontFace::fromBytes(bytes);
    } catch (const std::invalid_argument&) {
        throw std::runtime_error(std::string("not a font: ") + fileName);
    }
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
        loaded = std::move(fonts);
    }
    return loaded;
}

} // namespace ventrale
