#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/storage/document_store.h"
#include "app/ui/workspace.h"
#include "host/main_window.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace ventrale;

class TestHost : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mainWindowHoldsTheWorkspaceAtItsPlace();
    void failedStartExitsWithOne();
};

void TestHost::mainWindowHoldsTheWorkspaceAtItsPlace() {
    QTemporaryDir folder;
    WorkspaceController controller(
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path()));
    MainWindow window(controller);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QCOMPARE(window.windowTitle(), QStringLiteral("Ventrale"));
    QCOMPARE(window.size(), QSize(1280, 720));
    QCOMPARE(window.pos(), QPoint(10, 10));
    auto* workspace = qobject_cast<Workspace*>(window.centralWidget());
    QVERIFY(workspace);
    QCOMPARE(workspace->width(), 1280);
    QVERIFY(workspace->isWide());
}

void TestHost::failedStartExitsWithOne() {
    QTemporaryDir data;
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(VENTRALE_BIN_DIR "/ventrale"), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 1);
}

QTEST_MAIN(TestHost)
#include "test_host.moc"
