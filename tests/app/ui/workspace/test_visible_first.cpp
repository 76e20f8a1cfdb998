#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/storage/document_store.h"
#include "app/ui/form/proposal_form.h"
#include "app/ui/workspace/workspace.h"
#include "tests/app/theme/styled_test_main.h"
#include "tests/app/ui/save_dialog_double.h"

#include <QApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace ventrale;

namespace {

// What the first frame of a window showed on screen: taken once the window's first exposure has
// painted and shown it, before anything posted while it painted runs.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* window)
        : m_window(window) {
        qApp->installEventFilter(this);
    }

    QImage image;
    bool formCompleteWhenTaken = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Expose || m_seen || watched != m_window->windowHandle())
            return false;
        m_seen = true;
        QTimer::singleShot(0, this, [this] {
            formCompleteWhenTaken = m_window->findChild<ProposalForm*>()->isComplete();
            image = m_window->screen()->grabWindow(m_window->winId()).toImage();
        });
        return false;
    }

private:
    QWidget* m_window;
    bool m_seen = false;
};

// A workspace in a window sized before the workspace is made in it, as the main window does.
struct ShownWorkspace {
    QTemporaryDir folder;
    WorkspaceController controller{
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path())};
    QWidget window;
    FirstFrame firstFrame{&window};
    Workspace* workspace = nullptr;

    ShownWorkspace(QSize size, ProposalForm::Build formBuild) {
        window.resize(size);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        workspace = new Workspace(controller, std::make_unique<SaveDialogDouble>(), &window, formBuild);
        layout->addWidget(workspace);
        window.show();
    }

    ProposalForm* form() const { return workspace->findChild<ProposalForm*>(); }
    QWidget* field(const QString& name) const { return form()->findChild<QWidget*>(name); }

    // What the keyboard reaches with Tab from the focused widget until it is back there.
    QStringList tabWalk() const {
        QWidget* start = window.focusWidget();
        QStringList walked;
        for (QWidget* at = start; at && walked.size() < 500;) {
            walked.append(QString::fromLatin1(at->metaObject()->className()) + u' ' + at->accessibleName());
            QTest::keyClick(at, Qt::Key_Tab);
            at = window.focusWidget();
            if (at == start)
                break;
        }
        return walked;
    }
};

} // namespace

class TestVisibleFirst : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstFrameAndKeyboardAreThoseOfAWholeForm_data();
    void firstFrameAndKeyboardAreThoseOfAWholeForm();
};

void TestVisibleFirst::firstFrameAndKeyboardAreThoseOfAWholeForm_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide") << QSize(1280, 720);
    QTest::newRow("narrow") << QSize(640, 720);
}

// The parts below what the screen shows come after the first frame, which shows what a form built
// whole shows; then the form is whole, its fields in the keyboard's order of a whole one, before
// what the window holds beside the form.
void TestVisibleFirst::firstFrameAndKeyboardAreThoseOfAWholeForm() {
    QFETCH(QSize, size);
    QImage wholeFrame;
    QStringList wholeWalk;
    {
        ShownWorkspace whole(size, ProposalForm::Build::Whole);
        QVERIFY(whole.form()->isComplete());
        QTRY_VERIFY(!whole.firstFrame.image.isNull());
        wholeFrame = whole.firstFrame.image;
        wholeWalk = whole.tabWalk();
    }
    QVERIFY(wholeWalk.contains(QStringLiteral("QPushButton Export PDF")));
    QVERIFY(wholeWalk.size() > 40);

    ShownWorkspace first(size, ProposalForm::Build::VisibleFirst);
    QVERIFY(first.field(QStringLiteral("Proposal title")));
    QVERIFY(!first.form()->isComplete());
    QVERIFY(!first.field(QStringLiteral("Terms")));
    QTRY_VERIFY(!first.firstFrame.image.isNull());
    QVERIFY(!first.firstFrame.formCompleteWhenTaken);
    QCOMPARE(first.firstFrame.image, wholeFrame);

    QTRY_VERIFY(first.form()->isComplete());
    QWidget* terms = first.field(QStringLiteral("Terms"));
    QVERIFY(terms);
    QVERIFY(terms->isVisible());
    QCOMPARE(first.tabWalk(), wholeWalk);
}

VENTRALE_STYLED_TEST_MAIN(TestVisibleFirst)
#include "test_visible_first.moc"
