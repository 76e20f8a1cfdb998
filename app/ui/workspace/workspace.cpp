#include "app/ui/workspace/workspace.h"

#include "app/base/translate.h"
#include "app/chrome/header_bar.h"
#include "app/core/workspace_controller.h"
#include "app/preview/preview_page.h"
#include "app/preview/preview_panel.h"
#include "app/theme/theme_manager.h"
#include "app/ui/export/pdf_export.h"
#include "app/ui/export/save_file_dialog.h"
#include "app/ui/form/proposal_form.h"
#include "app/ui/saved/saved_sheet.h"
#include "app/ui/workspace/message_bar.h"
#include "app/ui/workspace/pdf_opener.h"
#include "app/ui/workspace/shortcuts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ventrale {

namespace {

// The 1 px rule between the form column and the preview, in outlineVariant.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setFixedWidth(1);
        setAutoFillBackground(true);
        paintFromTheme();
        connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, [this] { paintFromTheme(); });
    }

private:
    void paintFromTheme() {
        QPalette colours = palette();
        colours.setColor(QPalette::Window, ThemeManager::instance().scheme().outlineVariant);
        setPalette(colours);
    }
};

} // namespace

Workspace::Workspace(WorkspaceController& controller, std::unique_ptr<SaveFileDialog> saveDialog,
                     QWidget* parent, ProposalForm::Build formBuild)
    : QWidget(parent)
    , m_controller(controller)
    , m_saveDialog(std::move(saveDialog))
    , m_pages(new QStackedWidget(this))
    , m_pdfOpener(new PdfOpener(controller, this)) {
    setObjectName(QStringLiteral("workspace"));
    m_pages->setObjectName(QStringLiteral("workspacePages"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pages);

    m_pages->addWidget(createHomePage(formBuild));
    createShortcuts();
    new MessageBar(this);
}

Workspace::~Workspace() = default;

void Workspace::exportPdf() {
    if (m_controller.exporting())
        return;
    ventrale::exportPdf(m_controller, this, *m_saveDialog);
}

void Workspace::showPreviewPage() {
    if (m_wide)
        return;
    if (!m_previewPage)
        createPreviewPage();
    m_pages->setCurrentWidget(m_previewPage);
}

void Workspace::showForm() {
    m_pages->setCurrentIndex(0);
}

void Workspace::showSavedProposals() {
    if (!m_savedSheet)
        m_savedSheet = new SavedSheet(m_controller, this);
}

// The header's labels arrive translated, so a new language brings a new set of actions.
void Workspace::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        m_header->setActions(headerActions());
}

void Workspace::resizeEvent(QResizeEvent* event) {
    setWide(event->size().width() >= wideFrom);
    QWidget::resizeEvent(event);
}

void Workspace::createHeaderBar() {
    m_header = new HeaderBar(QStringLiteral("Ventrale"), QStringLiteral("description"),
                             QStringLiteral("ventrale"), this);
    m_header->setActions(headerActions());
    m_header->setWide(m_wide);
}

// The commands are started and not waited for; their outcome shows in the status line.
std::vector<HeaderAction> Workspace::headerActions() {
    return {
        HeaderAction{translate(QStringLiteral("Sample")), [this] { m_controller.loadSample(); }, QString(),
                     QStringLiteral("Load sample"), QKeySequence()},
        HeaderAction{translate(QStringLiteral("New")), [this] { m_controller.newProposal(); },
                     QStringLiteral("note_add"), QStringLiteral("New proposal"), newProposalShortcut()},
        HeaderAction{translate(QStringLiteral("Save")), [this] { m_controller.saveToHistory(); },
                     QStringLiteral("save"), QStringLiteral("Save on this device"), saveShortcut()},
        HeaderAction{translate(QStringLiteral("Saved")), [this] { showSavedProposals(); },
                     QStringLiteral("history"), QStringLiteral("Saved proposals"), savedProposalsShortcut()},
        HeaderAction{translate(QStringLiteral("Open PDF…")), [this] { m_pdfOpener->chooseFile(); },
                     QStringLiteral("folder_open"), QStringLiteral("Open PDF…"), openPdfShortcut()},
    };
}

QWidget* Workspace::createHomePage(ProposalForm::Build formBuild) {
    auto* home = new QWidget(m_pages);
    auto* column = new QVBoxLayout(home);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    createHeaderBar();
    column->addWidget(m_header);

    auto* body = new QHBoxLayout();
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    m_form = new ProposalForm(m_controller, home, formBuild);
    m_form->setFixedWidth(formColumnWidth);
    m_divider = new Divider(home);
    m_divider->setObjectName(QStringLiteral("workspaceDivider"));
    m_preview = new PreviewPanel(m_controller, home);
    m_preview->setObjectName(QStringLiteral("workspacePreview"));
    body->addWidget(m_form);
    body->addWidget(m_divider);
    body->addWidget(m_preview, 1);
    column->addLayout(body, 1);

    m_form->setWide(m_wide);
    connect(m_form, &ProposalForm::exportRequested, this, &Workspace::exportPdf);
    connect(m_form, &ProposalForm::previewRequested, this, &Workspace::showPreviewPage);
    connect(m_preview, &PreviewPanel::exportRequested, this, &Workspace::exportPdf);
    m_form->setExportShortcut(exportShortcut());
    m_preview->setExportShortcut(exportShortcut());
    return home;
}

// Made when first asked for and dropped again when the window turns wide, so that only one pane
// renders pages while the preview stands beside the form.
void Workspace::createPreviewPage() {
    m_previewPage = new PreviewPage(m_controller, m_pages);
    m_previewPage->panel()->setExportShortcut(exportShortcut());
    m_pages->addWidget(m_previewPage);
    connect(m_previewPage, &PreviewPage::backRequested, this, &Workspace::showForm);
    connect(m_previewPage, &PreviewPage::exportRequested, this, &Workspace::exportPdf);
}

void Workspace::createShortcuts() {
    connect(new QShortcut(newProposalShortcut(), this), &QShortcut::activated, this,
            [this] { m_controller.newProposal(); });
    connect(new QShortcut(saveShortcut(), this), &QShortcut::activated, this,
            [this] { m_controller.saveToHistory(); });
    connect(new QShortcut(exportShortcut(), this), &QShortcut::activated, this, &Workspace::exportPdf);
    connect(new QShortcut(savedProposalsShortcut(), this), &QShortcut::activated, this,
            &Workspace::showSavedProposals);
    connect(new QShortcut(openPdfShortcut(), this), &QShortcut::activated, m_pdfOpener,
            &PdfOpener::chooseFile);
    new ShortcutClaim(this, {newProposalShortcut(), saveShortcut(), exportShortcut(),
                             savedProposalsShortcut(), openPdfShortcut()});
}

void Workspace::setWide(bool wide) {
    if (wide == m_wide)
        return;
    m_wide = wide;
    if (wide) {
        m_form->setFixedWidth(formColumnWidth);
        showForm();
        if (m_previewPage) {
            m_pages->removeWidget(m_previewPage);
            m_previewPage->deleteLater();
            m_previewPage = nullptr;
        }
    } else {
        m_form->setMinimumWidth(0);
        m_form->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    m_divider->setVisible(wide);
    m_preview->setVisible(wide);
    m_header->setWide(wide);
    m_form->setWide(wide);
}

} // namespace ventrale
