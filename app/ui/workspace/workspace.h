#pragma once

#include "app/ui/form/proposal_form.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <vector>

class QStackedWidget;

namespace ventrale {

class HeaderBar;
class PdfOpener;
struct HeaderAction;
class PreviewPage;
class PreviewPanel;
class SaveFileDialog;
class SavedSheet;
class WorkspaceController;

// The main screen: the header bar with the workspace actions over the form and the preview. At
// 980 logical pixels and wider the form stands in a 500 px column beside the preview; narrower,
// the form is alone and its "Preview" button opens the preview as a page of its own. Messages of
// showTransientMessage appear in the bar at the bottom, over whatever page is showing.
class Workspace : public QWidget {
    Q_OBJECT
public:
    static constexpr int wideFrom = 980;
    static constexpr int formColumnWidth = 500;

    // formBuild says when the form's parts are built (ProposalForm::Build).
    Workspace(WorkspaceController& controller, std::unique_ptr<SaveFileDialog> saveDialog,
              QWidget* parent = nullptr, ProposalForm::Build formBuild = ProposalForm::Build::Whole);
    ~Workspace() override;

    bool isWide() const { return m_wide; }

    void exportPdf();
    void showPreviewPage();
    void showForm();
    // Opens the saved proposals over the workspace; nothing when they are open already.
    void showSavedProposals();
    // Opens the proposal a PDF carries, chosen or dropped on the workspace.
    PdfOpener& pdfOpener() { return *m_pdfOpener; }

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void createHeaderBar();
    std::vector<HeaderAction> headerActions();
    QWidget* createHomePage(ProposalForm::Build formBuild);
    void createPreviewPage();
    void createShortcuts();
    void setWide(bool wide);

    WorkspaceController& m_controller;
    std::unique_ptr<SaveFileDialog> m_saveDialog;
    bool m_wide = true;

    QStackedWidget* m_pages = nullptr;
    PdfOpener* m_pdfOpener = nullptr;
    HeaderBar* m_header = nullptr;
    ProposalForm* m_form = nullptr;
    QWidget* m_divider = nullptr;
    PreviewPanel* m_preview = nullptr;
    PreviewPage* m_previewPage = nullptr;
    QPointer<SavedSheet> m_savedSheet;
};

} // namespace ventrale
