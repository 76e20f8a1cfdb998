#include "host/main_window.h"

#include "app/theme/icons.h"
#include "app/ui/export/save_file_dialog.h"
#include "app/ui/workspace/workspace.h"

#include <QTimer>

namespace ventrale {

MainWindow::MainWindow(WorkspaceController& controller, QWidget* parent)
    : QMainWindow(parent) {
    setWindowTitle(QStringLiteral("Ventrale"));
    // Decoding the icon in all its sizes for the platform takes longer than a third of the window:
    // the window manager gets it right after the first frame.
    connect(this, &MainWindow::firstFrameShown, this, [this] { setWindowIcon(applicationIcon()); });
    move(initialPosition);
    resize(initialSize);
    // The form's parts below what the window and its screen show follow the first frame.
    setCentralWidget(new Workspace(controller, std::make_unique<FileSaveDialog>(), this,
                                   ProposalForm::Build::VisibleFirst));
}

void MainWindow::bringToFront() {
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

// The window paints before its children, and the frame goes to the screen once they all have.
void MainWindow::paintEvent(QPaintEvent* event) {
    QMainWindow::paintEvent(event);
    if (m_painted)
        return;
    m_painted = true;
    QTimer::singleShot(0, this, &MainWindow::firstFrameShown);
}

} // namespace ventrale
