#include "app/frame/system_appearance.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariant>

#include <functional>

#ifdef Q_OS_WIN
#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QSettings>
#include <qt_windows.h>
#endif

namespace ventrale {

namespace {

constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto portalInterface = "org.freedesktop.portal.Settings";
constexpr auto appearanceGroup = "org.freedesktop.appearance";
constexpr auto colourSchemeKey = "color-scheme";

// The portal wraps the value in one variant ("ReadOne") or two ("Read").
QVariant unwrapped(QVariant value) {
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = qvariant_cast<QDBusVariant>(value).variant();
    return value;
}

#ifdef Q_OS_WIN
constexpr auto personalizeKey =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Themes\\Personalize";

// Windows announces a change of the app theme with WM_SETTINGCHANGE and "ImmersiveColorSet".
class ColourSetFilter : public QAbstractNativeEventFilter {
public:
    explicit ColourSetFilter(std::function<void()> onChange)
        : m_onChange(std::move(onChange)) {}

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam &&
            QString::fromWCharArray(reinterpret_cast<const wchar_t*>(msg->lParam)) == "ImmersiveColorSet")
            m_onChange();
        return false;
    }

private:
    std::function<void()> m_onChange;
};
#endif

} // namespace

SystemAppearance::SystemAppearance(QObject* parent)
    : QObject(parent) {
#ifdef Q_OS_WIN
    watchRegistry();
#else
    watchPortal();
#endif
}

SystemAppearance::~SystemAppearance() = default;

std::optional<bool> SystemAppearance::darkFromPortalValue(uint value) {
    switch (value) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

void SystemAppearance::watchPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, portalInterface, "SettingChanged", this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    readPortal("ReadOne");
}

void SystemAppearance::readPortal(const char* method) {
    QDBusMessage call = QDBusMessage::createMethodCall(portalService, portalPath, portalInterface, method);
    call << QString(appearanceGroup) << QString(colourSchemeKey);
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    const bool readOne = qstrcmp(method, "ReadOne") == 0;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, readOne](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QVariant> reply = *w;
        if (!reply.isError())
            reportPortalValue(reply.value());
        else if (readOne) // older portals only know "Read"
            readPortal("Read");
    });
}

void SystemAppearance::reportPortalValue(const QVariant& value) {
    const QVariant plain = unwrapped(value);
    bool ok = false;
    const uint number = plain.toUInt(&ok);
    if (!ok)
        return;
    if (const std::optional<bool> dark = darkFromPortalValue(number))
        Q_EMIT darkReported(*dark);
}

void SystemAppearance::onPortalSettingChanged(const QString& group, const QString& key,
                                              const QDBusVariant& value) {
    if (group == appearanceGroup && key == colourSchemeKey)
        reportPortalValue(value.variant());
}

#ifdef Q_OS_WIN
void SystemAppearance::watchRegistry() {
    m_filter = std::make_unique<ColourSetFilter>([this] { readRegistry(); });
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(m_filter.get());
    // Reported from the event loop, like the portal's answer, so start-up never waits on it.
    QMetaObject::invokeMethod(this, &SystemAppearance::readRegistry, Qt::QueuedConnection);
}

void SystemAppearance::readRegistry() {
    const QSettings settings(personalizeKey, QSettings::NativeFormat);
    const QVariant value = settings.value("AppsUseLightTheme");
    if (value.isValid())
        Q_EMIT darkReported(value.toInt() == 0);
}
#endif

} // namespace ventrale
