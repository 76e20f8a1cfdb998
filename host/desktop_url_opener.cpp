#include "host/desktop_url_opener.h"

#include <QDesktopServices>

namespace ventrale {

void DesktopUrlOpener::open(const QUrl& address) {
    QDesktopServices::openUrl(address);
}

} // namespace ventrale
