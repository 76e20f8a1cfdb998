#include "app/frame/windows_light_theme.h"
#include "host/windows/title_bar_theme.h"

#include <QTest>

#include <optional>

#include <windows.h>

using namespace ventrale;

namespace {

const wchar_t* const personalizeKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";
const wchar_t* const lightThemeValue = L"AppsUseLightTheme";

} // namespace

// Changes the user's "AppsUseLightTheme" value and puts the original back afterwards.
class TestTitleBarTheme : public QObject {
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

    void readsTheRegistryValue() {
        setDword(0);
        QCOMPARE(appsUseLightTheme(), std::optional<bool>(false));
        setDword(1);
        QCOMPARE(appsUseLightTheme(), std::optional<bool>(true));
        setDword(7);
        QCOMPARE(appsUseLightTheme(), std::optional<bool>(true));
    }

    void absentValueIsNothing() {
        setDword(0);
        QCOMPARE(RegDeleteKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue),
                 LSTATUS(ERROR_SUCCESS));
        QCOMPARE(appsUseLightTheme(), std::optional<bool>());
    }

    void valueOfAnotherTypeIsNothing() {
        const wchar_t text[] = L"0";
        QCOMPARE(
            RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_SZ, text, sizeof(text)),
            LSTATUS(ERROR_SUCCESS));
        QCOMPARE(appsUseLightTheme(), std::optional<bool>());
        const quint64 wide = 0;
        QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_QWORD, &wide,
                                 sizeof(wide)),
                 LSTATUS(ERROR_SUCCESS));
        QCOMPARE(appsUseLightTheme(), std::optional<bool>());
    }

    void darkModeAttributeFollowsTheSetting() {
        QCOMPARE(immersiveDarkMode(false), std::optional<BOOL>(TRUE));
        QCOMPARE(immersiveDarkMode(true), std::optional<BOOL>(FALSE));
        QCOMPARE(immersiveDarkMode(std::nullopt), std::optional<BOOL>());
    }

private:
    static void setDword(DWORD value) {
        QCOMPARE(RegSetKeyValueW(HKEY_CURRENT_USER, personalizeKey, lightThemeValue, REG_DWORD, &value,
                                 sizeof(value)),
                 LSTATUS(ERROR_SUCCESS));
    }

    bool m_hadOriginal = false;
    DWORD m_originalType = 0;
    BYTE m_original[256] = {};
    DWORD m_originalSize = 0;
};

QTEST_GUILESS_MAIN(TestTitleBarTheme)
#include "test_title_bar_theme.moc"
