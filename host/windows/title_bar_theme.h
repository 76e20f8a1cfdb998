#pragma once

#include <QAbstractNativeEventFilter>

#include <optional>

#include <windows.h>

namespace ventrale {

// The value of the window's immersive-dark-mode attribute for the user's "AppsUseLightTheme"
// setting: 1 (dark) when it is 0, 0 otherwise, nothing when it could not be read.
std::optional<BOOL> immersiveDarkMode(std::optional<bool> appsUseLightTheme);

// Sets the title bar of a top-level window dark or light as the user's setting says; leaves it
// alone when the setting cannot be read.
void applyTitleBarTheme(HWND window);

// Applies the title-bar theme to a window again whenever the system's colours change.
class TitleBarThemeFilter : public QAbstractNativeEventFilter {
public:
    explicit TitleBarThemeFilter(HWND window)
        : m_window(window) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    HWND m_window;
};

} // namespace ventrale
