#include "app/base/translate.h"
#include "app/chrome/header_bar.h"
#include "app/core/app_descriptor.h"
#include "app/core/workspace_controller.h"
#include "app/l10n/translator.h"
#include "app/model/defaults.h"
#include "app/model/json_text.h"
#include "app/preview/preview_page.h"
#include "app/storage/document_store.h"
#include "app/ui/form/form_date_field.h"
#include "app/ui/form/form_field_frame.h"
#include "app/ui/form/form_status_line.h"
#include "app/ui/form/proposal_form.h"
#include "app/ui/saved/medium_date.h"
#include "app/ui/saved/saved_sheet.h"
#include "app/ui/workspace/message_bar.h"
#include "app/ui/workspace/pdf_opener.h"
#include "app/ui/workspace/workspace.h"
#include "tests/app/pdf/reader/attached_pdf.h"
#include "tests/app/ui/save_dialog_double.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace ventrale;

namespace {

// Takes the keys of its sequences for itself through ShortcutOverride, as Qt's text fields do on
// Linux with Ctrl+E ("end of line").
class GreedyLineEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();
            return true;
        }
        return QLineEdit::event(event);
    }
};

struct WorkspaceFixture {
    QTemporaryDir folder;
    WorkspaceController controller{
        appDescriptor(), std::make_shared<DocumentStore>(QStringLiteral("ventrale"), folder.path())};
    SaveDialogDouble* dialog = new SaveDialogDouble;
    Workspace workspace{controller, std::unique_ptr<SaveFileDialog>(dialog)};

    explicit WorkspaceFixture(int width = 1280) {
        workspace.resize(width, 720);
        workspace.show();
    }

    ProposalForm* form() const { return workspace.findChild<ProposalForm*>(); }
    HeaderBar* header() const { return workspace.findChild<HeaderBar*>(); }
    QWidget* divider() const { return workspace.findChild<QWidget*>(QStringLiteral("workspaceDivider")); }
    QWidget* previewPane() const { return workspace.findChild<QWidget*>(QStringLiteral("workspacePreview")); }
    QStackedWidget* pages() const {
        return workspace.findChild<QStackedWidget*>(QStringLiteral("workspacePages"));
    }
    MessageBar* messageBar() const { return workspace.findChild<MessageBar*>(); }

    QList<QAbstractButton*> visibleButtons(const QString& text) const {
        QList<QAbstractButton*> found;
        for (QAbstractButton* button : workspace.findChildren<QAbstractButton*>())
            if (button->isVisibleTo(&workspace) &&
                (button->text() == text || button->toolTip() == text ||
                 button->toolTip().startsWith(text + QStringLiteral(" ("))))
                found.append(button);
        return found;
    }
};

// Stands in for a catalogue: every text that passes through translate comes back marked.
QString marked(const QString& source, const TranslateValues& values) {
    return QStringLiteral("\u00ab") + fillPlaceholders(source, values) + QStringLiteral("\u00bb");
}

struct ShownText {
    const QObject* owner;
    QString what;
    QString text;
};

// Every text a widget under root shows or hands to assistive technology, hidden widgets included:
// they show what they hold once they appear.
std::vector<ShownText> shownTexts(const QWidget* root) {
    std::vector<ShownText> texts;
    QList<const QWidget*> widgets{root};
    for (const QWidget* child : root->findChildren<QWidget*>())
        widgets.append(child);
    for (const QWidget* widget : widgets) {
        const auto add = [&](const char* what, const QString& text) {
            if (!text.isEmpty())
                texts.push_back({widget, QString::fromLatin1(what), text});
        };
        add("tool tip", widget->toolTip());
        add("accessible name", widget->accessibleName());
        add("accessible description", widget->accessibleDescription());
        if (widget->isWindow())
            add("window title", widget->windowTitle());
        if (auto* label = qobject_cast<const QLabel*>(widget))
            add("text", label->text());
        if (auto* button = qobject_cast<const QAbstractButton*>(widget))
            add("text", button->text());
        if (auto* line = qobject_cast<const QLineEdit*>(widget))
            add("placeholder", line->placeholderText());
        if (auto* multi = qobject_cast<const QTextEdit*>(widget))
            add("placeholder", multi->placeholderText());
        if (auto* field = qobject_cast<const FormFieldFrame*>(widget))
            add("label", field->label());
        if (auto* bar = qobject_cast<const MessageBar*>(widget))
            add("message", bar->message());
        for (const QAction* action : widget->actions())
            add("action", action->text());
    }
    return texts;
}

} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void wideOrNarrowByWidth_data();
    void wideOrNarrowByWidth();
    void narrowPreviewPageReturnsToTheFormAsItWas();
    void wideningLeavesThePreviewPage();
    void shortcutsWorkFromATextField_data();
    void shortcutsWorkFromATextField();
    void tooltipsNameTheKeys();
    void exportButtonsStayEnabledWhileTheDialogIsOpen();
    void messageBarShowsForItsDurationAtTheBottom();
    void everyTranslatedTextFollowsALanguageChange_data();
    void everyTranslatedTextFollowsALanguageChange();
    void aDroppedPdfOpensItsProposal_data();
    void aDroppedPdfOpensItsProposal();
    void onlyAPdfIsTakenFromADrag_data();
    void onlyAPdfIsTakenFromADrag();
};

void TestWorkspace::wideOrNarrowByWidth_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("979") << 979 << false;
    QTest::newRow("980") << 980 << true;
    QTest::newRow("1200") << 1200 << true;
}

void TestWorkspace::wideOrNarrowByWidth() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    // Start on the other side of the line, so the switch itself is what is tested.
    WorkspaceFixture fixture(wide ? 900 : 1280);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    fixture.workspace.resize(width, 720);
    QTRY_COMPARE(fixture.workspace.isWide(), wide);

    QCOMPARE(fixture.header()->isWide(), wide);
    QCOMPARE(fixture.previewPane()->isVisible(), wide);
    QCOMPARE(fixture.divider()->isVisible(), wide);
    QCOMPARE(fixture.visibleButtons(QStringLiteral("Sample")).size(), wide ? 1 : 0);
    QCOMPARE(fixture.visibleButtons(QStringLiteral("More")).size(), wide ? 0 : 1);
    if (wide) {
        QCOMPARE(fixture.form()->width(), 500);
        QCOMPARE(fixture.divider()->width(), 1);
        QCOMPARE(fixture.divider()->x(), 500);
        QCOMPARE(fixture.previewPane()->width(), width - 501);
    } else {
        QCOMPARE(fixture.form()->width(), width);
        QCOMPARE(fixture.visibleButtons(QStringLiteral("Preview")).size(), 1);
    }
}

void TestWorkspace::narrowPreviewPageReturnsToTheFormAsItWas() {
    WorkspaceFixture fixture(900);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    auto* field = fixture.form()->findChild<QLineEdit*>();
    QVERIFY(field);
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral(" kept"));
    const QString typed = field->text();
    auto* scroll = fixture.form()->findChild<QScrollArea*>();
    QVERIFY(scroll);
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum() / 2);
    const int scrolled = scroll->verticalScrollBar()->value();

    fixture.visibleButtons(QStringLiteral("Preview")).value(0)->click();
    QVERIFY(fixture.pages()->currentIndex() != 0);
    QVERIFY(!fixture.form()->isVisible());
    auto* back = fixture.pages()->currentWidget()->findChild<QToolButton*>();
    QVERIFY(back);
    back->click();

    QVERIFY(fixture.form()->isVisible());
    QCOMPARE(field->text(), typed);
    QCOMPARE(scroll->verticalScrollBar()->value(), scrolled);
}

void TestWorkspace::wideningLeavesThePreviewPage() {
    WorkspaceFixture fixture(900);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    fixture.workspace.showPreviewPage();
    QVERIFY(fixture.pages()->currentIndex() != 0);
    fixture.workspace.resize(1280, 720);
    QTRY_COMPARE(fixture.pages()->currentIndex(), 0);
    QVERIFY(fixture.previewPane()->isVisible());
}

void TestWorkspace::shortcutsWorkFromATextField_data() {
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<bool>("greedyField");
    const QKeySequence keys[] = {QKeySequence(Qt::CTRL | Qt::Key_N), QKeySequence(Qt::CTRL | Qt::Key_S),
                                 QKeySequence(Qt::CTRL | Qt::Key_E)};
    for (const QKeySequence& sequence : keys) {
        QTest::addRow("%s in a form field", qPrintable(sequence.toString())) << sequence << false;
        QTest::addRow("%s in a field that claims it", qPrintable(sequence.toString())) << sequence << true;
    }
}

void TestWorkspace::shortcutsWorkFromATextField() {
    QFETCH(QKeySequence, keys);
    QFETCH(bool, greedyField);
    WorkspaceFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    fixture.controller.loadSample();
    const QString number = fixture.controller.proposal().proposalNumber;

    QLineEdit* field =
        greedyField ? new GreedyLineEdit(fixture.form()) : fixture.form()->findChild<QLineEdit*>();
    QVERIFY(field);
    field->show();
    fixture.workspace.activateWindow();
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keySequence(field, keys);

    if (keys == QKeySequence(Qt::CTRL | Qt::Key_N)) {
        QVERIFY(fixture.controller.proposal().proposalNumber != number);
    } else if (keys == QKeySequence(Qt::CTRL | Qt::Key_S)) {
        QTRY_COMPARE(fixture.controller.history().size(), std::size_t(1));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog->isOpen(), 20000);
        QCOMPARE(fixture.dialog->lastName, QStringLiteral("%1.pdf").arg(number));
    }
}

void TestWorkspace::tooltipsNameTheKeys() {
    WorkspaceFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    const std::pair<QString, QKeySequence> commands[] = {
        {QStringLiteral("New"), QKeySequence(Qt::CTRL | Qt::Key_N)},
        {QStringLiteral("Save"), QKeySequence(Qt::CTRL | Qt::Key_S)},
        {QStringLiteral("Export PDF"), QKeySequence(Qt::CTRL | Qt::Key_E)},
    };
    for (const auto& [label, keys] : commands) {
        const QList<QAbstractButton*> buttons = fixture.visibleButtons(label);
        QVERIFY2(!buttons.isEmpty(), qPrintable(label));
        for (QAbstractButton* button : buttons)
            QCOMPARE(button->toolTip(),
                     label + QStringLiteral(" (") + keys.toString(QKeySequence::NativeText) + ')');
    }
}

void TestWorkspace::exportButtonsStayEnabledWhileTheDialogIsOpen() {
    WorkspaceFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    fixture.controller.loadSample();
    const QList<QAbstractButton*> buttons = fixture.visibleButtons(QStringLiteral("Export PDF"));
    QCOMPARE(buttons.size(), 2);

    buttons.front()->click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog->isOpen(), 20000);
    for (QAbstractButton* button : buttons)
        QVERIFY(button->isEnabled());

    // A second export may start while the first dialog is still open.
    buttons.back()->click();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.dialog->opened, 2, 20000);
    fixture.dialog->answer(SaveOutcome::Saved);
    QTRY_COMPARE(fixture.messageBar()->message(), QStringLiteral("PDF saved."));
}

void TestWorkspace::messageBarShowsForItsDurationAtTheBottom() {
    WorkspaceFixture fixture;
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    MessageBar* bar = fixture.messageBar();
    bar->setDuration(std::chrono::milliseconds(400));

    showTransientMessage(fixture.form(), QStringLiteral("PDF saved."));
    QCOMPARE(bar->message(), QStringLiteral("PDF saved."));
    QVERIFY(bar->isVisible());
    const QRect area = bar->geometry();
    QVERIFY(qAbs(area.center().x() - fixture.workspace.width() / 2) <= 1);
    QVERIFY(fixture.workspace.rect().contains(area));
    QVERIFY(area.top() > fixture.workspace.height() - 90);

    // Typing does not shorten it, and the bar follows the window's bottom edge.
    QTest::keyClicks(fixture.form()->findChild<QLineEdit*>(), QStringLiteral("abc"));
    fixture.workspace.resize(1100, 640);
    QTest::qWait(150);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->geometry().bottom(), area.bottom() + 640 - 720);
    QTRY_VERIFY_WITH_TIMEOUT(!bar->isVisible(), 2000);
    QCOMPARE(bar->message(), QString());
}

void TestWorkspace::everyTranslatedTextFollowsALanguageChange_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("wide") << 1280;
    QTest::newRow("narrow, on the preview page") << 800;
}

// Built in English, then switched: every text that comes from a translated source must now be the
// new language's, wherever it stands; only the texts that are never translated and the proposal's
// own values may stay as they were.
void TestWorkspace::everyTranslatedTextFollowsALanguageChange() {
    QFETCH(int, width);
    WorkspaceFixture fixture(width);
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.workspace));
    fixture.controller.loadSample();
    fixture.controller.saveToHistory();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.controller.history().size(), size_t(1), 20000);
    fixture.workspace.showSavedProposals();
    if (!fixture.workspace.isWide())
        fixture.workspace.showPreviewPage();
    fixture.workspace.exportPdf();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.dialog->isOpen(), 20000);
    fixture.dialog->answer(SaveOutcome::Saved);
    QTRY_COMPARE(fixture.messageBar()->message(), QStringLiteral("PDF saved."));

    installTranslateFunction(marked);
    const auto restore = qScopeGuard([] { installTranslateFunction({}); });
    QEvent change(QEvent::LanguageChange);
    for (QWidget* window : QApplication::topLevelWidgets())
        QCoreApplication::sendEvent(window, &change);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Never translated: the product's name and byline, the preview page's title, the narrow
    // layout's menu entries, the saved sheet's count line, the remove buttons' tooltips and the
    // swatches' colour texts.
    QStringList untranslated{
        QStringLiteral("Ventrale"),
        QStringLiteral("by korvani"),
        QStringLiteral("Load sample"),
        QStringLiteral("New proposal"),
        QStringLiteral("Save on this device"),
        QStringLiteral("Saved proposals"),
        QStringLiteral("Open PDF…"),
        QStringLiteral("The last 12 proposals you saved or exported."),
    };
    // The language menu names each language in its own words.
    for (const LanguageOption& language : supportedLanguages())
        untranslated.append(language.nativeName);
    const QRegularExpression untranslatedPattern(
        QStringLiteral("^(Remove deliverable \\d+|Remove pricing line \\d+|(Accent colour )?#[0-9a-f]{6})$"));
    // The proposal's own values: the saved entry's heading, date and amount, and the figures.
    const HistoryEntry& entry = fixture.controller.history().front();
    const QStringList values{
        savedEntryHeading(entry.data, fixture.controller.descriptor().itemWord),
        mediumDate(entry.savedAt.local.date(), QLocale()),
    };
    const QRegularExpression figure(QStringLiteral("^[^A-Za-z]*$"));
    QStringList unmarked;
    for (const ShownText& shown : shownTexts(&fixture.workspace)) {
        const bool pageTitle = shown.text == QStringLiteral("Preview") &&
                               qobject_cast<const QLabel*>(shown.owner) && shown.owner->parent() &&
                               qobject_cast<const PreviewPage*>(shown.owner->parent()->parent());
        // The status line shows the controller's messages, which are never translated.
        const bool status = qobject_cast<const FormStatusLine*>(shown.owner);
        const auto* date = qobject_cast<const FormDateField*>(shown.owner);
        const bool shownDate = date && shown.text == date->displayText();
        if (shown.text.contains(QStringLiteral("\u00ab")) || pageTitle || status || shownDate ||
            untranslated.contains(shown.text) || untranslatedPattern.match(shown.text).hasMatch() ||
            values.contains(shown.text) || figure.match(shown.text).hasMatch())
            continue;
        unmarked.append(
            QStringLiteral("%1 of %2: %3")
                .arg(shown.what, QString::fromLatin1(shown.owner->metaObject()->className()), shown.text));
    }
    for (const QString& text : unmarked)
        qWarning("untranslated: %s", qPrintable(text));
    QVERIFY2(unmarked.isEmpty(), "texts kept their old language (listed above)");
}

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QMimeData* filesDragged(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    data->setText(paths.join(u'\n'));
    return data;
}

} // namespace

void TestWorkspace::aDroppedPdfOpensItsProposal_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("overTextField");
    Proposal sent = sample();
    sent.proposalNumber = QStringLiteral("PROP-0777");
    sent.clientName = QStringLiteral("Last Year's Client");
    const QByteArray pdf = pdfWithAttachment(toJsonText(sent));
    PdfObjects bare = pdfObjectsWithAttachment({});
    bare.replace(1, "<< /Type /Catalog /Pages 2 0 R >>");
    const QString unreadable = QStringLiteral("This PDF could not be read.");

    QTest::newRow("over the form's text field") << pdf << QString() << true;
    QTest::newRow("over the workspace") << pdf << QString() << false;
    QTest::newRow("without a proposal")
        << bare.file()
        << QStringLiteral("This PDF has no proposal inside. Only PDFs exported from Ventrale can be opened.")
        << true;
    QTest::newRow("a proposal that is not an object") << pdfWithAttachment("[1, 2]") << unreadable << false;
    QTest::newRow("a proposal that is not UTF-8")
        << pdfWithAttachment("{\"clientName\": \"\xff\"}") << unreadable << false;
    QTest::newRow("not a PDF at all") << toJsonText(sent) << unreadable << false;
    QTest::newRow("a PDF cut short") << pdf.left(200) << unreadable << false;
}

// The proposal comes in as a new one: the form shows it, it belongs to no saved entry, and the
// entry the replaced proposal belonged to stays as it was. A file without one changes nothing.
void TestWorkspace::aDroppedPdfOpensItsProposal() {
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QFETCH(bool, overTextField);
    WorkspaceFixture fixture;
    fixture.controller.loadSample();
    fixture.controller.saveToHistory();
    QTRY_COMPARE_WITH_TIMEOUT(fixture.controller.history().size(), size_t(1), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fixture.folder.filePath(QStringLiteral("ventrale/current.json"))),
                             20000);
    const Proposal before = fixture.controller.proposal();
    QCOMPARE(fixture.controller.currentId(), fixture.controller.history().front().id);
    const QString path = fixture.folder.filePath(QStringLiteral("sent.pdf"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(file) == file.size());
    out.close();

    QWidget* target = &fixture.workspace;
    if (overTextField)
        target = fixture.form()->findChild<QLineEdit*>();
    const std::unique_ptr<QMimeData> data(filesDragged({path}));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QSignalSpy ended(&fixture.workspace.pdfOpener(), &PdfOpener::openEnded);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
    QVERIFY(ended.wait(20000));

    const Proposal& now = fixture.controller.proposal();
    QCOMPARE(fixture.messageBar()->message(), message);
    QCOMPARE(fixture.controller.history().size(), size_t(1));
    QCOMPARE(toJsonText(fixture.controller.history().front().data), toJsonText(before));
    if (message.isEmpty()) {
        QCOMPARE(now.proposalNumber, QStringLiteral("PROP-0777"));
        QCOMPARE(now.clientName, QStringLiteral("Last Year's Client"));
        QCOMPARE(fixture.controller.currentId(), std::nullopt);
        QCOMPARE(fixture.controller.status(), QStringLiteral("Proposal opened from the PDF, not saved yet."));
        if (overTextField)
            QCOMPARE(qobject_cast<QLineEdit*>(target)->text().contains(path), false);
        // On disk too the draft is the opened proposal and belongs to no entry, so that a save after
        // a restart does not put it over the entry of the proposal it replaced.
        const QDir store(fixture.folder.filePath(QStringLiteral("ventrale")));
        QTRY_VERIFY_WITH_TIMEOUT(readAll(store.filePath(QStringLiteral("draft.json"))).contains("PROP-0777"),
                                 20000);
        QVERIFY(!store.exists(QStringLiteral("current.json")));
        // Saving it makes an entry of its own.
        fixture.controller.saveToHistory();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.controller.history().size(), size_t(2), 20000);
        QCOMPARE(fixture.controller.history().front().data.proposalNumber, QStringLiteral("PROP-0777"));
    } else {
        QCOMPARE(toJsonText(now), toJsonText(before));
        QCOMPARE(fixture.controller.currentId(), fixture.controller.history().front().id);
    }
}

void TestWorkspace::onlyAPdfIsTakenFromADrag_data() {
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<bool>("taken");
    QTest::newRow("a PDF") << QStringList{QStringLiteral("sent.pdf")} << true;
    QTest::newRow("a PDF named in capitals") << QStringList{QStringLiteral("SENT.PDF")} << true;
    QTest::newRow("a text file") << QStringList{QStringLiteral("notes.txt")} << false;
    QTest::newRow("two PDFs") << QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.pdf")} << false;
}

void TestWorkspace::onlyAPdfIsTakenFromADrag() {
    QFETCH(QStringList, names);
    QFETCH(bool, taken);
    WorkspaceFixture fixture;
    QStringList paths;
    for (const QString& name : names)
        paths.append(fixture.folder.filePath(name));
    const std::unique_ptr<QMimeData> data(filesDragged(paths));
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    enter.ignore();
    QCoreApplication::sendEvent(&fixture.workspace, &enter);
    QCOMPARE(enter.isAccepted(), taken);
}

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
