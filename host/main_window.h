#pragma once

#include <QMainWindow>

namespace ventrale {

class WorkspaceController;

// The top-level window: "Ventrale", 1280 x 720 logical pixels at (10, 10), holding the workspace.
// Everything in it is built by the constructor, so the first frame it paints is complete; its icon
// follows that frame.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr QPoint initialPosition{10, 10};
    static constexpr QSize initialSize{1280, 720};

    explicit MainWindow(WorkspaceController& controller, QWidget* parent = nullptr);

    // Shows the window in front of the others, restored when it was minimised.
    void bringToFront();

Q_SIGNALS:
    // Once, when the first frame the window painted is on screen.
    void firstFrameShown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_painted = false;
};

} // namespace ventrale
