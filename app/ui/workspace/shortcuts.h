#pragma once

#include <QKeySequence>
#include <QObject>
#include <QPointer>
#include <QString>

#include <vector>

class QWidget;

namespace ventrale {

// The workspace's keyboard commands.
QKeySequence newProposalShortcut();
QKeySequence saveShortcut();
QKeySequence exportShortcut();
QKeySequence savedProposalsShortcut();
QKeySequence openPdfShortcut();

// Text fields take some of our keys for themselves (on Linux Ctrl+E moves to the end of the line)
// and so swallow the window's shortcut. Installed on the application, this claims the given keys
// for the window of owner: the focus widget is never offered them, so the shortcut runs instead.
class ShortcutClaim : public QObject {
    Q_OBJECT
public:
    ShortcutClaim(QWidget* owner, std::vector<QKeySequence> sequences);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_owner;
    std::vector<QKeySequence> m_sequences;
};

} // namespace ventrale
