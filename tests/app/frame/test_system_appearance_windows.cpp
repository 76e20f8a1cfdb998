#include "app/frame/system_appearance.h"

#include <QSignalSpy>
#include <QTest>

#include <windows.h>

using namespace ventrale;

namespace {

const wchar_t* const personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t* const lightThemeValue = L"AppsUseLightTheme";

void setLightTheme(DWORD value) {
    QCOMPARE(
        RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_DWORD, &value, sizeof(value)),
        LSTATUS(ERROR_SUCCESS));
}

} // namespace

// Changes the user's "AppsUseLightTheme" value and puts the original back afterwards.
class TestSystemAppearanceWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        m_originalSize = sizeof(m_original);
        m_hadOriginal = RegGetValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, RRF_RT_ANY,
                                     &m_originalType, m_original, &m_originalSize) == ERROR_SUCCESS;
    }
    void cleanupTestCase() {
        if (m_hadOriginal)
            RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, m_originalType, m_original,
                            m_originalSize);
        else
            RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue);
    }

    // The first answer comes from the event loop, never from the constructor.
    void reportsTheRegistrySettingLater_data() {
        QTest::addColumn<DWORD>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << DWORD(0) << true;
        QTest::newRow("light") << DWORD(1) << false;
    }
    void reportsTheRegistrySettingLater() {
        QFETCH(DWORD, value);
        QFETCH(bool, dark);
        setLightTheme(value);
        SystemAppearance appearance;
        QSignalSpy reports(&appearance, &SystemAppearance::darkReported);
        QCOMPARE(reports.count(), 0);
        QVERIFY(reports.wait(5000));
        QCOMPARE(reports.count(), 1);
        QCOMPARE(reports.at(0).at(0).toBool(), dark);
    }

    void reportsNothingWithoutTheValue() {
        setLightTheme(0);
        QCOMPARE(RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue),
                 LSTATUS(ERROR_SUCCESS));
        SystemAppearance appearance;
        QSignalSpy reports(&appearance, &SystemAppearance::darkReported);
        QVERIFY(!reports.wait(300));
    }

private:
    bool m_hadOriginal = false;
    DWORD m_originalType = 0;
    BYTE m_original[256] = {};
    DWORD m_originalSize = 0;
};

QTEST_GUILESS_MAIN(TestSystemAppearanceWindows)
#include "test_system_appearance_windows.moc"
