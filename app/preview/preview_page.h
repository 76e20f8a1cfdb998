#pragma once

#include <QWidget>

class QToolButton;

namespace ventrale {

class PreviewPanel;
class WorkspaceController;

// The narrow layout's full-window preview: a flat top bar with a back arrow and "Preview", and the
// preview pane below it.
class PreviewPage : public QWidget {
    Q_OBJECT
public:
    explicit PreviewPage(WorkspaceController& controller, QWidget* parent = nullptr);

    PreviewPanel* panel() const { return m_panel; }

Q_SIGNALS:
    // The back arrow, Escape or the platform's back key.
    void backRequested();
    void exportRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    QWidget* createTopBar();
    void updateIcons();

    QToolButton* m_backButton = nullptr;
    PreviewPanel* m_panel = nullptr;
};

} // namespace ventrale
