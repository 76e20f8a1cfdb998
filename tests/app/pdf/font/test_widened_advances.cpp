// A face's copy with wider advances: every glyph wider by the same units, drawn as before, and
// no copy where the face cannot be widened that way.

#include "app/pdf/font/widened_advances.h"
#include "assets/fallback_faces.h"

#include <QFile>
#include <QTest>

#include <hb-ot.h>

using namespace ventrale::font;

namespace {

std::shared_ptr<const FontProgram> face(const QString& file) {
    QFile font(u":/packages/korvani_core/fonts/"_qs + file);
    if (!font.open(QIODevice::ReadOnly))
        return nullptr;
    return FontProgram::fromBytes(font.readAll());
}

} // namespace

class TestWidenedAdvances : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyAdvanceIsWiderByTheSameUnits() {
        const auto program = face(u"PublicSans-ExtraBold.ttf"_qs);
        QVERIFY(program);
        const auto widened = withWidenedAdvances(*program, 150);
        QVERIFY(widened);
        QCOMPARE(widened->glyphCount(), program->glyphCount());
        QCOMPARE(widened->unitsPerEm(), program->unitsPerEm());
        for (unsigned glyph = 0; glyph < program->glyphCount(); ++glyph) {
            QCOMPARE(widened->advance(glyph), program->advance(glyph) + 150);
            hb_glyph_extents_t before{}, after{};
            hb_font_get_glyph_extents(program->font(), glyph, &before);
            hb_font_get_glyph_extents(widened->font(), glyph, &after);
            QCOMPARE(after.x_bearing, before.x_bearing);
            QCOMPARE(after.width, before.width);
            QCOMPARE(after.height, before.height);
        }
    }

    void facesThatCannotBeWidenedGiveNone() {
        const auto program = face(u"PublicSans-Regular.ttf"_qs);
        QVERIFY(program);
        QVERIFY(!withWidenedAdvances(*program, 70000)); // beyond what an advance holds
        QVERIFY(!withWidenedAdvances(*program, -70000));
        // The widths of PostScript outlines live in the glyphs' programs, which the PDF embeds alone.
        ventrale::initFallbackFaces();
        const auto cff = face(u"NotoSansCJKsc-Regular.otf"_qs);
        QVERIFY(cff && cff->hasCffOutlines());
        QVERIFY(!withWidenedAdvances(*cff, 100));
    }
};

QTEST_GUILESS_MAIN(TestWidenedAdvances)
#include "test_widened_advances.moc"
