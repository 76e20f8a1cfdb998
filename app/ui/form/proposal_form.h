#pragma once

#include "app/core/workspace_controller.h"
#include "app/ui/form/form_text_field.h"

#include <QKeySequence>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace ventrale {

class ErrorBanner;
class FocusKeeper;
class FormSection;
class FormStatusLine;
struct Proposal;

// The scrolling form in which the whole proposal is written. Every edit goes straight into the
// controller's proposal through its edit. Editors keep their own text across the
// controller's notifications and re-read the proposal only when its revision changes, so typing
// never loses text or caret. While the saved state loads, the form takes no input.
class ProposalForm : public QWidget {
    Q_OBJECT
public:
    enum class Build {
        // Every part of the form is there once the constructor returns.
        Whole,
        // The constructor builds the parts that the height of the form's screen can show, the
        // form's first frame on screen the others: the window's first frame comes sooner. Until
        // then the parts below are not there to be found. A window taller than its screen when
        // the form is made gets it whole.
        VisibleFirst,
    };

    explicit ProposalForm(WorkspaceController& controller, QWidget* parent = nullptr,
                          Build build = Build::Whole);
    ~ProposalForm() override;

    // Whether every part of the form is built.
    bool isComplete() const;

    // On a wide window the preview stands beside the form and "Preview" is not offered.
    void setWide(bool wide);
    // The key that also runs "Export PDF", named in the button's tooltip.
    void setExportShortcut(const QKeySequence& shortcut);

Q_SIGNALS:
    void exportRequested();
    void previewRequested();

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    using Part = void (ProposalForm::*)(QVBoxLayout*);
    // The parts from top to bottom.
    static const std::vector<Part>& parts();
    // Builds the next part; false when there was none left.
    bool buildNextPart();
    // Builds the parts still missing, each at its place in the keyboard's order.
    void complete();
    // The bottom of the parts built so far, at the least: measured at the width of the screen,
    // wider than the form ever is, so that no text wraps more than it will.
    int builtHeight() const;

    void createHeading(QVBoxLayout* layout);
    void createProposalSection(QVBoxLayout* layout);
    void createFromSection(QVBoxLayout* layout);
    void createPreparedForSection(QVBoxLayout* layout);
    void createContentSection(QVBoxLayout* layout);
    void createDeliverablesSection(QVBoxLayout* layout);
    void createInvestmentSection(QVBoxLayout* layout);
    void createTermsSection(QVBoxLayout* layout);
    void createStyleSection(QVBoxLayout* layout);
    void createFoot(QVBoxLayout* layout);
    FormSection* addSection(QVBoxLayout* layout, const QString& title, const QString& subtitle = {});
    FormTextField* addTextField(FormSection* section, const QString& label, QString Proposal::*member,
                                int maxChars, int lines = 1, InputKind kind = InputKind::Text,
                                const QString& hint = {});
    void addDateField(FormSection* section, const QString& label, QString Proposal::*member);
    // The change handler of an editor of member: the edit goes into the controller's proposal.
    std::function<void(const QString&)> writerOf(QString Proposal::*member);
    // Puts editor into section under name and has it re-read member when the revision moves on.
    template <typename Editor>
    Editor* placeEditor(FormSection* section, const QString& name, QString Proposal::*member, Editor* editor);
    void updateButtonIcons();
    void retranslate();
    void refresh();
    // The error banner, the progress and the buttons at the foot.
    void refreshFoot();

    WorkspaceController& m_controller;
    int m_revision = 0;
    bool m_shownOnce = false;
    // Between the first show and the window's first paint, while parts wait to be built.
    bool m_completeAtFirstPaint = false;
    bool m_wide = false;
    QKeySequence m_exportShortcut;
    // One per editor: sets its value again from the proposal.
    std::vector<std::function<void(const Proposal&)>> m_reloads;
    // Holds the form's input away while the saved state loads.
    std::unique_ptr<QObject> m_inputHold;

    QScrollArea* m_scrollArea = nullptr;
    QVBoxLayout* m_layout = nullptr;
    size_t m_partsBuilt = 0;
    FocusKeeper* m_focusKeeper = nullptr;
    QLabel* m_heading = nullptr;
    FormStatusLine* m_statusLine = nullptr;
    FormTextField* m_titleField = nullptr;
    ErrorBanner* m_errorBanner = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_exportButton = nullptr;
    QLabel* m_closing = nullptr;
};

} // namespace ventrale
