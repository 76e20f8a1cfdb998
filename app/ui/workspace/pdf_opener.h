#pragma once

#include <QObject>
#include <QString>

class QMimeData;
class QWidget;

namespace ventrale {

class WorkspaceController;

// Opens the proposal that an exported PDF carries: a PDF chosen in the file dialog or dropped on
// the screen, anywhere on it, also over a text field, which would otherwise take the file's name
// as text. The file is read (at most PdfFile::maxFileSize bytes) and looked into on a worker;
// its proposal goes to the controller as a new one (openFromPdf), and a PDF without one, or one
// that cannot be read, gets a message in the screen's message bar. Of opens that overlap, the one
// started last wins.
class PdfOpener : public QObject {
    Q_OBJECT
public:
    PdfOpener(WorkspaceController& controller, QWidget* screen);

    // The system's open dialog for one PDF file; not waited for.
    void chooseFile();
    void openFile(const QString& path);

    // The local file a drag carries when it is one file named *.pdf; empty otherwise.
    static QString droppedPdf(const QMimeData* data);

Q_SIGNALS:
    // An open started by openFile has ended, whatever came of it.
    void openEnded();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    WorkspaceController& m_controller;
    QWidget* m_screen;
    int m_opensStarted = 0;
};

} // namespace ventrale
