/*
 * Pins down how the proposal PDF picks its accent colour, builds its text styles and loads its
 * fonts. Accent text is checked twice: as the string that accentHexOrDefault returns and as the
 * RGB value that resolveAccentColor makes from it, with #036efc standing in for invalid input in
 * both. The style and font tests obtain their faces from loadProposalFonts and compare handles, so
 * they rely on repeated calls giving the same loaded set. Each slot ending in _data supplies the
 * rows for the slot of the same name without that ending.
 */
#include "app/pdf/proposal/fonts.h"
#include "app/pdf/proposal/styles.h"

#include <QTest>

using namespace ventrale;

class TestStyles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void accentHex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hex");
        QTest::newRow("default itself") << "#036efc"
                                        << "#036efc";
        // Valid text comes back exactly as typed; normalising its case would fail this row and the
        // next.
        QTest::newRow("upper case kept") << "#ABCDEF"
                                         << "#ABCDEF";
        QTest::newRow("mixed case kept") << "#aBc0E9"
                                         << "#aBc0E9";
        QTest::newRow("five digits") << "#12345"
                                     << "#036efc";
        QTest::newRow("seven digits") << "#1234567"
                                      << "#036efc";
        // QColor would read this as #AARRGGBB, and "blue" below as a name, so its parser alone
        // accepts more than these rows allow.
        QTest::newRow("eight digits") << "#11223344"
                                      << "#036efc";
        QTest::newRow("no hash") << "036efc"
                                 << "#036efc";
        QTest::newRow("colour name") << "blue"
                                     << "#036efc";
        QTest::newRow("empty") << ""
                               << "#036efc";
        QTest::newRow("not hex") << "#12345g"
                                 << "#036efc";
        QTest::newRow("surrounding space") << " #123456"
                                           << "#036efc";
        // U+FF11 counts as a digit in Unicode, and the text has the right seven characters, so
        // only a check limited to ASCII hex digits rejects it.
        QTest::newRow("full-width digit") << QString::fromUtf8("#12345\uFF11") << "#036efc";
    }
    void accentHex() {
        QFETCH(QString, text);
        QFETCH(QString, hex);
        QCOMPARE(accentHexOrDefault(text), hex);
    }

    void accentColour_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("red");
        QTest::addColumn<int>("green");
        QTest::addColumn<int>("blue");
        // The default split into bytes: 0x03 = 3, 0x6e = 110, 0xfc = 252.
        QTest::newRow("default") << "#036efc" << 3 << 110 << 252;
        QTest::newRow("upper case") << "#ABCDEF" << 0xAB << 0xCD << 0xEF;
        QTest::newRow("lower case") << "#abcdef" << 0xAB << 0xCD << 0xEF;
        QTest::newRow("black") << "#000000" << 0 << 0 << 0;
        QTest::newRow("white") << "#ffffff" << 255 << 255 << 255;
        QTest::newRow("invalid gives the default") << "#12345" << 3 << 110 << 252;
    }
    void accentColour() {
        QFETCH(QString, text);
        QFETCH(int, red);
        QFETCH(int, green);
        QFETCH(int, blue);
        QCOMPARE(resolveAccentColor(text), layout::Color(red, green, blue));
    }

    void textStyleDefaults() {
        const auto fonts = loadProposalFonts();
        const layout::TextStyle style = pdfTextStyle({*fonts}, 15);
        QCOMPARE(style.size, 15.0);
        QCOMPARE(style.face, fonts->regular);
        QCOMPARE(style.color, pdfColor(0x152931));
        // QCOMPARE's tolerance for doubles is relative, so against 0.0 it accepts nothing but
        // zero.
        QCOMPARE(style.letterSpacing, 0.0);
        QCOMPARE(style.lineHeight, 1.4);
    }

    void textStyleFaces_data() {
        QTest::addColumn<int>("face");
        QTest::newRow("regular") << int(FontFace::Regular);
        QTest::newRow("semi-bold") << int(FontFace::SemiBold);
        QTest::newRow("bold") << int(FontFace::Bold);
        QTest::newRow("extra-bold") << int(FontFace::ExtraBold);
    }
    void textStyleFaces() {
        QFETCH(int, face);
        const auto fonts = loadProposalFonts();
        // Indexed by the enum's integer value, so FontFace must number its faces from 0 in this
        // order; reordering either side breaks the lookup.
        const layout::FaceHandle* expected[] = {&fonts->regular, &fonts->semiBold, &fonts->bold,
                                                &fonts->extraBold};
        const layout::TextStyle style =
            pdfTextStyle({*fonts}, 8.5, FontFace(face), pdfColor(0x5F6D80), -0.3, 1.72);
        // The very face loaded, so that every build shares its caches.
        QCOMPARE(style.face, *expected[face]);
        // The packed 0x5F6D80 splits into red, green and blue from the highest byte down.
        QCOMPARE(style.color, layout::Color(0x5F, 0x6D, 0x80));
        QCOMPARE(style.letterSpacing, -0.3);
        QCOMPARE(style.lineHeight, 1.72);
    }

    void fontsAreTheFourTrueTypeFaces() {
        const auto fonts = loadProposalFonts();
        // The explicit length is needed because the literal starts with a zero byte, where a
        // length-less constructor would stop and give an empty array.
        const QByteArray trueType("\x00\x01\x00\x00", 4);
        const QList<QByteArray> faces{fonts->regular->program()->bytes(), fonts->semiBold->program()->bytes(),
                                      fonts->bold->program()->bytes(), fonts->extraBold->program()->bytes()};
        for (const QByteArray& face : faces) {
            QVERIFY(face.size() > 10000);
            QCOMPARE(face.left(4), trueType);
        }
        // Four different files, in the order regular, semi-bold, bold, extra-bold.
        for (qsizetype i = 0; i < faces.size(); ++i) {
            // Starting at i + 1 compares each pair once, six for four faces, and never a face with
            // itself.
            for (qsizetype j = i + 1; j < faces.size(); ++j)
                QVERIFY(faces[i] != faces[j]);
        }
    }

    void fontsAreReadOncePerProcess() {
        const auto first = loadProposalFonts();
        const auto second = loadProposalFonts();
        // Compares addresses, so a second set with equal contents would still fail.
        QCOMPARE(first.get(), second.get());
        QCOMPARE(first->bold, second->bold);
    }
};

// Runs on QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestStyles)
#include "test_styles.moc"
