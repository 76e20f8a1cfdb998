#include "app/theme/interface_fonts.h"

#include "app/theme/opentype_scripts.h"
#include "assets/fallback_faces.h"

#include <QDirIterator>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QResource>
#include <QStringList>

namespace ventrale {

namespace {

constexpr auto interfaceFamily = "Public Sans";

} // namespace

// Public Sans is named for Devanagari and Bengali text too, so that Qt takes it first for them as
// for every other script and fills in the glyphs from the fallback faces, instead of refusing it
// with a message on standard error each time such text is laid out.
void registerInterfaceFonts() {
    for (const char* face : {"Regular", "SemiBold", "Bold", "ExtraBold"}) {
        QFile file(
            QStringLiteral(":/packages/korvani_core/fonts/PublicSans-%1.ttf").arg(QLatin1String(face)));
        if (file.open(QIODevice::ReadOnly))
            QFontDatabase::addApplicationFontFromData(
                withScriptsOfDefault(file.readAll(), {"deva", "dev2", "beng", "bng2"}));
    }
}

// Scripts Public Sans lacks are drawn with the faces the PDF uses, so that every language shows on a
// machine without fonts of its own. They are stored uncompressed and read in place.
void registerFallbackFaces() {
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    initFallbackFaces();
    QStringList families;
    QDirIterator faces(QStringLiteral(":/packages/korvani_core/fonts"), {QStringLiteral("Noto*")},
                       QDir::Files);
    while (faces.hasNext()) {
        const QResource face(faces.next());
        if (face.compressionAlgorithm() != QResource::NoCompression)
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(
            QByteArray::fromRawData(reinterpret_cast<const char*>(face.data()), qsizetype(face.size())));
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    families.removeDuplicates();
    QFont::insertSubstitutions(QString::fromLatin1(interfaceFamily), families);
}

bool interfaceFaceCovers(const QString& text) {
    const QRawFont face = QRawFont::fromFont(interfaceFont(14));
    for (const char32_t character : text.toUcs4())
        if (character > U' ' && !face.supportsCharacter(character))
            return false;
    return true;
}

QFont interfaceFont(int pixelSize, int weight) {
    QFont font(QString::fromLatin1(interfaceFamily));
    font.setPixelSize(pixelSize);
    font.setWeight(QFont::Weight(weight));
    return font;
}

} // namespace ventrale
