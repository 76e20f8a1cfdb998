#include "app/ui/workspace/shortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <algorithm>

namespace ventrale {

QKeySequence newProposalShortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_N);
}
QKeySequence saveShortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_S);
}
QKeySequence exportShortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_E);
}
QKeySequence savedProposalsShortcut() {
    return QKeySequence(Qt::CTRL | Qt::Key_O);
}
QKeySequence openPdfShortcut() {
    return QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
}

ShortcutClaim::ShortcutClaim(QWidget* owner, std::vector<QKeySequence> sequences)
    : QObject(owner)
    , m_owner(owner)
    , m_sequences(std::move(sequences)) {
    qApp->installEventFilter(this);
}

bool ShortcutClaim::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride || !m_owner)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != m_owner->window())
        return false;
    const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
    if (std::find(m_sequences.begin(), m_sequences.end(), pressed) == m_sequences.end())
        return false;
    // Left unaccepted, the override falls through to the shortcut map.
    event->ignore();
    return true;
}

} // namespace ventrale
