#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/model/defaults.h"
#include "app/model/validation.h"
#include "app/pdf/file_naming.h"
#include "app/storage/document_store.h"
#include "app/ui/message_bar.h"
#include "app/ui/pdf_export.h"
#include "app/ui/save_file_dialog.h"
#include "save_dialog_double.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ventrale;

namespace {

// A screen with its message bar, as the workspace has, and a controller with a store of its own.
struct ExportFixture {
    QTemporaryDir folder;
    WorkspaceController controller{
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path())};
    std::unique_ptr<QWidget> screen = std::make_unique<QWidget>();
    MessageBar* bar = new MessageBar(screen.get());
    SaveDialogDouble dialog;

    ExportFixture() {
        screen->resize(800, 600);
        screen->show();
    }

    QFuture<void> start() { return exportPdf(controller, screen.get(), dialog); }
};

bool waitFor(const QFuture<void>& future) {
    return QTest::qWaitFor([&] { return future.isFinished(); }, 20000);
}

QFileDialog* openFileDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestPdfExport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void invalidProposalShowsTheMessageAndOpensNoDialog_data();
    void invalidProposalShowsTheMessageAndOpensNoDialog();
    void validProposalOffersItsNameAndBytesThenConfirms();
    void dialogEndsWithoutConfirmation_data();
    void dialogEndsWithoutConfirmation();
    void screenGoneBeforeTheDialogStopsTheExport();
    void screenGoneWhileTheDialogIsOpenShowsNothing();
    void fileDialogIsTheSaveDialogOfTheProduct();
    void fileDialogWritesTheChosenFileOrNothing();
    void atomicWriteReplacesOrFails();
};

void TestPdfExport::invalidProposalShowsTheMessageAndOpensNoDialog_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    QTest::newRow("blank proposal") << QString() << QString();
    QTest::newRow("no client name") << QStringLiteral("clientName") << QStringLiteral("Add the client name.");
    QTest::newRow("no number") << QStringLiteral("proposalNumber")
                               << QStringLiteral("Add a proposal number.");
}

void TestPdfExport::invalidProposalShowsTheMessageAndOpensNoDialog() {
    QFETCH(QString, field);
    QFETCH(QString, expected);
    ExportFixture fixture;
    Proposal proposal = field.isEmpty() ? blank() : sample();
    if (field == QLatin1String("clientName"))
        proposal.clientName.clear();
    if (field == QLatin1String("proposalNumber"))
        proposal.proposalNumber.clear();
    const auto failure = validate(proposal);
    QVERIFY(failure.has_value());
    if (expected.isEmpty())
        expected = failure->message;
    fixture.controller.replaceProposal(proposal);

    QVERIFY(waitFor(fixture.start()));

    QCOMPARE(fixture.controller.errorMessage().value_or(QString()), expected);
    QCOMPARE(fixture.dialog.opened, 0);
    QVERIFY(fixture.controller.history().empty());
    QCOMPARE(fixture.bar->message(), QString());
}

void TestPdfExport::validProposalOffersItsNameAndBytesThenConfirms() {
    ExportFixture fixture;
    fixture.controller.loadSample();
    fixture.controller.proposal().proposalNumber = QStringLiteral("Q3 / 2025 #7");
    const QFuture<void> exported = fixture.start();

    QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog.isOpen(), 20000);
    QCOMPARE(fixture.dialog.lastName, QStringLiteral("Q3-2025-7.pdf"));
    QVERIFY(fixture.dialog.lastBytes.startsWith("%PDF-"));
    // Recorded before the dialog opened, and the buttons are usable again meanwhile.
    QCOMPARE(fixture.controller.history().size(), std::size_t(1));
    QVERIFY(!fixture.controller.exporting());
    QVERIFY(!fixture.controller.errorMessage().has_value());
    QVERIFY(!exported.isFinished());

    fixture.dialog.answer(SaveOutcome::Saved);
    QVERIFY(waitFor(exported));
    QCOMPARE(fixture.bar->message(), QStringLiteral("PDF saved."));
}

void TestPdfExport::dialogEndsWithoutConfirmation_data() {
    QTest::addColumn<bool>("writeFails");
    QTest::newRow("cancelled") << false;
    QTest::newRow("write failed") << true;
}

void TestPdfExport::dialogEndsWithoutConfirmation() {
    QFETCH(bool, writeFails);
    ExportFixture fixture;
    fixture.controller.loadSample();
    const QFuture<void> exported = fixture.start();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog.isOpen(), 20000);

    if (writeFails)
        fixture.dialog.failToWrite();
    else
        fixture.dialog.answer(SaveOutcome::Cancelled);
    QVERIFY(waitFor(exported));

    QCOMPARE(fixture.bar->message(), QString());
    QVERIFY(!fixture.controller.errorMessage().has_value());
    QCOMPARE(fixture.controller.history().size(), std::size_t(1));
    QCOMPARE(fixture.controller.history().front().data.proposalNumber,
             fixture.controller.proposal().proposalNumber);
}

void TestPdfExport::screenGoneBeforeTheDialogStopsTheExport() {
    ExportFixture fixture;
    fixture.controller.loadSample();
    const QFuture<void> exported = fixture.start();
    fixture.screen.reset();

    QVERIFY(waitFor(exported));
    QCOMPARE(fixture.dialog.opened, 0);
    QVERIFY(!fixture.controller.exporting());
}

void TestPdfExport::screenGoneWhileTheDialogIsOpenShowsNothing() {
    ExportFixture fixture;
    fixture.controller.loadSample();
    const QFuture<void> exported = fixture.start();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog.isOpen(), 20000);

    fixture.screen.reset();
    fixture.dialog.answer(SaveOutcome::Saved);
    QVERIFY(waitFor(exported));
}

void TestPdfExport::fileDialogIsTheSaveDialogOfTheProduct() {
    FileSaveDialog service;
    const QFuture<SaveOutcome> outcome = service.save(QStringLiteral("PROP-0001.pdf"), "%PDF-1.7");
    QFileDialog* dialog = openFileDialog();
    QVERIFY(dialog);

    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save File"));
    QCOMPARE(dialog->nameFilters(), QStringList{QStringLiteral("All Files (*.*)")});
    QCOMPARE(dialog->defaultSuffix(), QStringLiteral("pdf"));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->windowModality(), Qt::NonModal);
    QCOMPARE(dialog->parentWidget(), nullptr);
    QCOMPARE(QFileInfo(dialog->selectedFiles().value(0)).fileName(), QStringLiteral("PROP-0001.pdf"));

    dialog->reject();
    QTRY_VERIFY(outcome.isFinished());
    QCOMPARE(outcome.result(), SaveOutcome::Cancelled);
}

void TestPdfExport::fileDialogWritesTheChosenFileOrNothing() {
    QTemporaryDir folder;
    FileSaveDialog service;
    const QByteArray bytes("%PDF-1.7 bytes");
    const QFuture<SaveOutcome> outcome = service.save(QStringLiteral("PROP-0001.pdf"), bytes);
    QFileDialog* dialog = openFileDialog();
    QVERIFY(dialog);

    // A name typed without an extension gets ".pdf".
    dialog->setDirectory(folder.path());
    dialog->selectFile(folder.filePath(QStringLiteral("client offer")));
    static_cast<QDialog*>(dialog)->accept();
    QTRY_VERIFY_WITH_TIMEOUT(outcome.isFinished(), 10000);
    QCOMPARE(outcome.result(), SaveOutcome::Saved);

    QFile written(folder.filePath(QStringLiteral("client offer.pdf")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), bytes);
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("client offer.pdf")});
}

void TestPdfExport::atomicWriteReplacesOrFails() {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("offer.pdf"));
    writeFileAtomically(path, "old");
    writeFileAtomically(path, "new bytes");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("new bytes"));

    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             writeFileAtomically(folder.filePath(QStringLiteral("missing/offer.pdf")), "x"));
}

QTEST_MAIN(TestPdfExport)
#include "test_pdf_export.moc"
