#include "app/ui/save_file_dialog.h"

#include "app/base/translate.h"
#include "app/base/when_finished.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QPromise>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>
#include <stdexcept>

namespace ventrale {

namespace {

// Its title follows a change of language while it is open, as Qt's own texts in it do.
class SaveDialogWindow : public QFileDialog {
public:
    SaveDialogWindow() { retranslate(); }

protected:
    void changeEvent(QEvent* event) override {
        QFileDialog::changeEvent(event);
        if (event->type() == QEvent::LanguageChange)
            retranslate();
    }

private:
    void retranslate() { setWindowTitle(translate(QStringLiteral("Save File"))); }
};

} // namespace

QFuture<SaveOutcome> FileSaveDialog::save(const QString& suggestedName, const QByteArray& bytes) {
    auto promise = std::make_shared<QPromise<SaveOutcome>>();
    promise->start();
    QFuture<SaveOutcome> result = promise->future();

    QFileDialog* dialog = new SaveDialogWindow;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // An open dialog must not keep the process alive once the main window has closed.
    dialog->setAttribute(Qt::WA_QuitOnClose, false);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(QStringLiteral("All Files (*.*)"));
    dialog->setDefaultSuffix(QFileInfo(suggestedName).suffix());
    dialog->setSupportedSchemes({QStringLiteral("file")});
    dialog->selectFile(suggestedName);
    dialog->setWindowModality(Qt::NonModal);

    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, promise, bytes](int code) {
        const QStringList chosen = dialog->selectedFiles();
        if (code != QDialog::Accepted || chosen.isEmpty()) {
            promise->addResult(SaveOutcome::Cancelled);
            promise->finish();
            return;
        }
        const QString path = chosen.front();
        const QFuture<SaveOutcome> written = QtConcurrent::run([path, bytes] {
            writeFileAtomically(path, bytes);
            return SaveOutcome::Saved;
        });
        // The promise is kept whatever becomes of the dialog.
        whenFinished(written, qApp, [promise](QFuture<SaveOutcome> written) {
            try {
                promise->addResult(written.result());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
    });
    dialog->show();
    return result;
}

void writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error("the file could not be written");
}

} // namespace ventrale
