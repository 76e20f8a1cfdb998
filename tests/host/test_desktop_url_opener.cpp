#include "host/desktop_url_opener.h"

#include <QDesktopServices>
#include <QtTest>

using namespace ventrale;

// Stands in for the browser: the desktop hands web addresses to it instead.
class Browser : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    void open(const QUrl& address) { opened.append(address); }
};

class TestDesktopUrlOpener : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void handsTheAddressToTheDesktop();
};

void TestDesktopUrlOpener::handsTheAddressToTheDesktop() {
    Browser browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const QUrl installer(QStringLiteral("https://downloads.example.com/downloads/ventrale-setup.exe"));
    DesktopUrlOpener().open(installer);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.opened, QList<QUrl>{installer});
}

QTEST_MAIN(TestDesktopUrlOpener)
#include "test_desktop_url_opener.moc"
