#include "app/ui/workspace/pdf_opener.h"

#include "app/base/translate.h"
#include "app/base/when_finished.h"
#include "app/core/proposal_from_pdf.h"
#include "app/core/workspace_controller.h"
#include "app/pdf/reader/pdf_file.h"
#include "app/ui/workspace/message_bar.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtConcurrent>

namespace ventrale {

namespace {

using Opened = std::variant<Proposal, PdfProposalFailure>;

QString messageFor(PdfProposalFailure failure) {
    return failure == PdfProposalFailure::NoProposal
               ? translatable(QStringLiteral("This PDF has no proposal inside. Only PDFs exported from "
                                             "Ventrale can be opened."))
               : translatable(QStringLiteral("This PDF could not be read."));
}

// On a worker: the file's bytes, refused unread when the size tells they are too many.
Opened readPdf(const QString& path, ProposalReader fromJson) {
    QFile file(path);
    if (file.size() > pdf::PdfFile::maxFileSize || !file.open(QIODevice::ReadOnly))
        return PdfProposalFailure::Unreadable;
    // One byte more than allowed tells a file that grew after the size check.
    const QByteArray bytes = file.read(pdf::PdfFile::maxFileSize + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > pdf::PdfFile::maxFileSize)
        return PdfProposalFailure::Unreadable;
    return proposalFromPdf(bytes, fromJson);
}

} // namespace

PdfOpener::PdfOpener(WorkspaceController& controller, QWidget* screen)
    : QObject(screen)
    , m_controller(controller)
    , m_screen(screen) {
    // Drags reach the screen over any part of it, and the filter takes a PDF's before a child does.
    screen->setAcceptDrops(true);
    qApp->installEventFilter(this);
}

void PdfOpener::chooseFile() {
    auto* dialog = new QFileDialog(m_screen->window(), translate(QStringLiteral("Open PDF")), QString(),
                                   translate(QStringLiteral("PDF files")) + QStringLiteral(" (*.pdf *.PDF)"));
    dialog->setObjectName(QStringLiteral("openPdfDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &PdfOpener::openFile);
    // Window-modal and not waited for: the event loop keeps running behind it.
    dialog->open();
}

void PdfOpener::openFile(const QString& path) {
    const int generation = ++m_opensStarted;
    const QFuture<Opened> opened = QtConcurrent::run(
        [path, fromJson = m_controller.descriptor().fromJson] { return readPdf(path, fromJson); });
    whenResult(opened, this, [this, generation](const Opened& result) {
        if (generation == m_opensStarted) {
            if (const auto* proposal = std::get_if<Proposal>(&result))
                m_controller.openFromPdf(*proposal);
            else
                showTranslatedMessage(m_screen, messageFor(std::get<PdfProposalFailure>(result)));
        }
        Q_EMIT openEnded();
    });
}

bool PdfOpener::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || (widget != m_screen && !m_screen->isAncestorOf(widget)))
        return false;
    auto* drop = static_cast<QDropEvent*>(event);
    const QString path = droppedPdf(drop->mimeData());
    if (path.isEmpty())
        return false;
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop)
        openFile(path);
    return true;
}

QString PdfOpener::droppedPdf(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    if (!url.isLocalFile() || !url.toLocalFile().endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        return {};
    return url.toLocalFile();
}

} // namespace ventrale
