#include "app/ui/form/proposal_form.h"

#include "app/base/text.h"
#include "app/base/translate.h"
#include "app/chrome/error_banner.h"
#include "app/chrome/shortcut_tooltip.h"
#include "app/chrome/transient_scroll_bar.h"
#include "app/model/proposal.h"
#include "app/theme/icons.h"
#include "app/theme/style.h"
#include "app/theme/theme_manager.h"
#include "app/ui/form/currency_chooser.h"
#include "app/ui/form/focus_keeper.h"
#include "app/ui/form/form_date_field.h"
#include "app/ui/form/form_label_style.h"
#include "app/ui/form/form_section.h"
#include "app/ui/form/form_status_line.h"
#include "app/ui/form/wrapped_label.h"
#include "app/ui/logo/logo_row.h"
#include "app/ui/rows/deliverables_editor.h"
#include "app/ui/rows/investment_editor.h"
#include "app/ui/style/accent_swatches.h"
#include "app/ui/style/document_language_chooser.h"
#include "app/ui/style/template_chooser.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace ventrale {

namespace {

constexpr int formPadding = 24;
constexpr int headingToStatus = 4;
constexpr int headingToCards = 24;
constexpr int cardGap = 16;
constexpr int footGap = 12;
constexpr int progressHeight = 4;
// The heading and the first section, whose title field takes the keyboard, are always built first.
constexpr size_t firstParts = 2;

QString idleStatus() {
    return QStringLiteral("Everything is saved on this device as you type.");
}

// Keeps every keyboard, pointer, input-method and drop event away from a widget and everything in
// it for as long as it lives. The widget keeps its look and the keyboard focus, and the window's
// shortcuts still run.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* widget)
        : m_widget(widget) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool input = (event->isInputEvent() && type != QEvent::ShortcutOverride) ||
                           type == QEvent::InputMethod || type == QEvent::DragEnter ||
                           type == QEvent::DragMove || type == QEvent::Drop;
        if (!input || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        return widget == m_widget || m_widget->isAncestorOf(widget);
    }

private:
    QWidget* m_widget;
};

} // namespace

ProposalForm::ProposalForm(WorkspaceController& controller, QWidget* parent, Build build)
    : QWidget(parent)
    , m_controller(controller)
    , m_revision(controller.revision()) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The fields take the keyboard; the list scrolls to whichever has it.
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    TransientScrollBar::install(m_scrollArea);
    outer->addWidget(m_scrollArea);

    // Every widget is made under its final parent: moving a finished part of the tree to another
    // parent would restyle each widget in it again.
    auto* content = new QWidget(m_scrollArea->viewport());
    content->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(formPadding, formPadding, formPadding, formPadding);
    layout->setSpacing(0);
    m_scrollArea->setWidget(content);
    m_layout = layout;

    // A window taller than its screen, seldom as it is, is built whole.
    const int screenHeight = screen()->availableGeometry().height();
    const bool whole = build == Build::Whole || window()->height() > screenHeight;
    while (buildNextPart())
        if (!whole && m_partsBuilt >= firstParts && builtHeight() >= screenHeight)
            break;
    m_scrollArea->verticalScrollBar()->installEventFilter(this);
    m_focusKeeper = new FocusKeeper(m_scrollArea);

    retranslate();
    updateButtonIcons();
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, &ProposalForm::updateButtonIcons);
    connect(&m_controller, &WorkspaceController::changed, this, &ProposalForm::refresh);
    refresh();
}

ProposalForm::~ProposalForm() {
    // It watches the whole application: gone before the widgets it looks at start to go.
    delete m_focusKeeper;
}

const std::vector<ProposalForm::Part>& ProposalForm::parts() {
    static const std::vector<Part> all{
        &ProposalForm::createHeading,           &ProposalForm::createProposalSection,
        &ProposalForm::createFromSection,       &ProposalForm::createPreparedForSection,
        &ProposalForm::createContentSection,    &ProposalForm::createDeliverablesSection,
        &ProposalForm::createInvestmentSection, &ProposalForm::createTermsSection,
        &ProposalForm::createStyleSection,      &ProposalForm::createFoot,
    };
    return all;
}

bool ProposalForm::isComplete() const {
    return m_partsBuilt == parts().size();
}

bool ProposalForm::buildNextPart() {
    if (isComplete())
        return false;
    (this->*parts()[m_partsBuilt])(m_layout);
    ++m_partsBuilt;
    return true;
}

int ProposalForm::builtHeight() const {
    QWidget* content = m_scrollArea->widget();
    // The style's rules set sizes too; the widgets are polished as their showing would.
    content->ensurePolished();
    const int width = screen()->availableGeometry().width();
    return content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
}

void ProposalForm::complete() {
    if (isComplete())
        return;
    QWidget* content = m_scrollArea->widget();
    const QObjectList before = content->children();
    while (buildNextPart()) {
    }
    retranslate();
    updateButtonIcons();
    setWide(m_wide);
    refresh();
    // Widgets made inside a widget on screen show only when told; those meant to be hidden are.
    for (QObject* child : content->children())
        if (child->isWidgetType() && !before.contains(child) &&
            !static_cast<QWidget*>(child)->testAttribute(Qt::WA_WState_ExplicitShowHide))
            static_cast<QWidget*>(child)->show();
    // A widget made later joins the keyboard's order at the end of its window, after what the
    // window made beside the form meanwhile: that goes back behind the form.
    std::vector<QWidget*> beside;
    QWidget* lastOfForm = nullptr;
    size_t besideBeforeLast = 0;
    for (QWidget* widget = content->nextInFocusChain(); widget != content;
         widget = widget->nextInFocusChain()) {
        if (widget->focusPolicy() == Qt::NoFocus)
            continue;
        if (content->isAncestorOf(widget)) {
            lastOfForm = widget;
            besideBeforeLast = beside.size();
        } else {
            beside.push_back(widget);
        }
    }
    QWidget* previous = lastOfForm;
    for (size_t i = 0; i < besideBeforeLast; ++i) {
        QWidget::setTabOrder(previous, beside[i]);
        previous = beside[i];
    }
}

void ProposalForm::createHeading(QVBoxLayout* layout) {
    m_heading = new WrappedLabel(layout->parentWidget());
    applyLabelStyle(m_heading, 28, QFont::ExtraBold, 36);
    QFont headingFont = m_heading->font();
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, -0.4);
    m_heading->setFont(headingFont);
    layout->addWidget(m_heading);
    layout->addSpacing(headingToStatus);
    m_statusLine = new FormStatusLine(layout->parentWidget());
    layout->addWidget(m_statusLine);
    layout->addSpacing(headingToCards);
}

FormSection* ProposalForm::addSection(QVBoxLayout* layout, const QString& title, const QString& subtitle) {
    if (layout->count() > 0 && qobject_cast<FormSection*>(layout->itemAt(layout->count() - 1)->widget()))
        layout->addSpacing(cardGap);
    auto* section = new FormSection(title, subtitle, layout->parentWidget());
    layout->addWidget(section);
    return section;
}

FormTextField* ProposalForm::addTextField(FormSection* section, const QString& label,
                                          QString Proposal::*member, int maxChars, int lines, InputKind kind,
                                          const QString& hint) {
    FormTextOptions options;
    options.maxChars = maxChars;
    options.lines = lines;
    options.kind = kind;
    options.hint = hint;
    return placeEditor(
        section, label, member,
        new FormTextField(label, m_controller.proposal().*member, writerOf(member), options, section));
}

void ProposalForm::addDateField(FormSection* section, const QString& label, QString Proposal::*member) {
    placeEditor(section, label, member,
                new FormDateField(label, m_controller.proposal().*member, writerOf(member), section));
}

std::function<void(const QString&)> ProposalForm::writerOf(QString Proposal::*member) {
    return [this, member](const QString& text) {
        m_controller.edit([&](Proposal& proposal) { proposal.*member = text; });
    };
}

template <typename Editor>
Editor* ProposalForm::placeEditor(FormSection* section, const QString& name, QString Proposal::*member,
                                  Editor* editor) {
    editor->setObjectName(name);
    section->addChild(editor);
    m_reloads.push_back([editor, member](const Proposal& proposal) { editor->reload(proposal.*member); });
    return editor;
}

void ProposalForm::createProposalSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Proposal")));
    m_titleField =
        addTextField(section, translatable(QStringLiteral("Proposal title")), &Proposal::proposalTitle, 140,
                     1, InputKind::Text, translatable(QStringLiteral("Website redesign & implementation")));
    addTextField(section, translatable(QStringLiteral("Proposal number")), &Proposal::proposalNumber, 60);
    placeEditor(
        section, QStringLiteral("Currency"), &Proposal::currency,
        new CurrencyChooser(m_controller.proposal().currency, writerOf(&Proposal::currency), section));
    addDateField(section, translatable(QStringLiteral("Issue date")), &Proposal::issueDate);
    addDateField(section, translatable(QStringLiteral("Valid until")), &Proposal::validUntil);
    addTextField(section, translatable(QStringLiteral("Reference (optional)")), &Proposal::reference, 80);
}

void ProposalForm::createFromSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("From")));
    addTextField(section, translatable(QStringLiteral("Business name")), &Proposal::businessName, 120);
    addTextField(section, translatable(QStringLiteral("Email")), &Proposal::businessEmail, 120, 1,
                 InputKind::Email);
    addTextField(section, translatable(QStringLiteral("Phone")), &Proposal::businessPhone, 60, 1,
                 InputKind::Phone);
    addTextField(section, translatable(QStringLiteral("Website")), &Proposal::businessWebsite, 120, 1,
                 InputKind::Url);
    addTextField(section, translatable(QStringLiteral("Address")), &Proposal::businessAddress, 300, 3);
    section->addChild(new LogoRow(m_controller, section));
}

void ProposalForm::createPreparedForSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Prepared for")));
    addTextField(section, translatable(QStringLiteral("Client name")), &Proposal::clientName, 120);
    addTextField(section, translatable(QStringLiteral("Company")), &Proposal::clientCompany, 120);
    addTextField(section, translatable(QStringLiteral("Client email")), &Proposal::clientEmail, 120, 1,
                 InputKind::Email);
    addTextField(section, translatable(QStringLiteral("Client address")), &Proposal::clientAddress, 300, 3);
}

void ProposalForm::createContentSection(QVBoxLayout* layout) {
    FormSection* section =
        addSection(layout, translatable(QStringLiteral("The proposal")),
                   translatable(QStringLiteral("Sections left empty are left out of the PDF.")));
    addTextField(section, translatable(QStringLiteral("Executive summary")), &Proposal::executiveSummary,
                 3000, 3);
    addTextField(section, translatable(QStringLiteral("Objectives (one per line)")), &Proposal::objectives,
                 3000, 3);
    addTextField(section, translatable(QStringLiteral("Scope (one per line)")), &Proposal::scope, 3000, 3);
    addTextField(section, translatable(QStringLiteral("Timeline (one step per line)")), &Proposal::timeline,
                 3000, 3);
}

void ProposalForm::createDeliverablesSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Deliverables")));
    section->addChild(new DeliverablesEditor(m_controller, section));
}

void ProposalForm::createInvestmentSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Investment")));
    section->addChild(new InvestmentEditor(m_controller, section));
}

void ProposalForm::createTermsSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Terms and notes")));
    addTextField(section, translatable(QStringLiteral("Terms")), &Proposal::terms, 4000, 3);
    addTextField(section, translatable(QStringLiteral("Notes")), &Proposal::notes, 1000, 2);
}

void ProposalForm::createStyleSection(QVBoxLayout* layout) {
    FormSection* section = addSection(layout, translatable(QStringLiteral("Style")));
    section->addChild(new TemplateChooser(m_controller, section));
    section->addChild(new AccentSwatches(m_controller, section));
    FormTextOptions options;
    options.maxChars = 7;
    options.hint = QStringLiteral("#036efc");
    const QString label = translatable(QStringLiteral("Accent colour (hex)"));
    placeEditor(section, label, &Proposal::accentColor,
                new FormTextField(
                    label, m_controller.proposal().accentColor,
                    [this](const QString& text) {
                        m_controller.edit(
                            [&](Proposal& proposal) { proposal.accentColor = trimmedText(text); });
                    },
                    options, section));
    placeEditor(section, QStringLiteral("Document language"), &Proposal::documentLanguage,
                new DocumentLanguageChooser(m_controller.proposal().documentLanguage,
                                            writerOf(&Proposal::documentLanguage), section));
}

void ProposalForm::createFoot(QVBoxLayout* layout) {
    layout->addSpacing(formPadding);
    auto* foot = new QVBoxLayout;
    foot->setSpacing(footGap);
    layout->addLayout(foot);

    QWidget* content = layout->parentWidget();
    m_errorBanner = new ErrorBanner(content);
    m_errorBanner->hide();
    foot->addWidget(m_errorBanner);

    m_progressBar = new QProgressBar(content);
    m_progressBar->setRange(0, 0);
    m_progressBar->setTextVisible(false);
    m_progressBar->setFixedHeight(progressHeight);
    m_progressBar->hide();
    foot->addWidget(m_progressBar);

    m_previewButton = new QPushButton(content);
    setButtonVariant(m_previewButton, "outlined");
    connect(m_previewButton, &QPushButton::clicked, this, &ProposalForm::previewRequested);
    foot->addWidget(m_previewButton);

    m_exportButton = new QPushButton(content);
    setButtonVariant(m_exportButton, "filled");
    connect(m_exportButton, &QPushButton::clicked, this, &ProposalForm::exportRequested);
    foot->addWidget(m_exportButton);

    m_closing = new WrappedLabel(content);
    m_closing->setAlignment(Qt::AlignHCenter);
    applyLabelStyle(m_closing, 12, QFont::Normal, 16, TextTone::Muted);
    foot->addWidget(m_closing);
    layout->addStretch(1);
}

void ProposalForm::retranslate() {
    m_heading->setText(translate(QStringLiteral("Proposals that win the work")));
    m_heading->setAccessibleName(m_heading->text());
    if (!isComplete())
        return;
    const QString exportText = translate(QStringLiteral("Export PDF"));
    m_progressBar->setAccessibleName(exportText);
    m_previewButton->setText(translate(QStringLiteral("Preview")));
    m_previewButton->setAccessibleName(m_previewButton->text());
    m_exportButton->setText(exportText);
    m_exportButton->setAccessibleName(exportText);
    m_exportButton->setToolTip(
        m_exportShortcut.isEmpty() ? QString() : tooltipWithShortcut(exportText, m_exportShortcut));
    m_closing->setText(translate(QStringLiteral("Proposals are made on this device and never uploaded.")));
}

void ProposalForm::setExportShortcut(const QKeySequence& shortcut) {
    m_exportShortcut = shortcut;
    retranslate();
}

void ProposalForm::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// The keyboard starts in "Proposal title" once the form is first on screen, wherever the window
// placed it meanwhile.
void ProposalForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        m_titleField->setFocus(Qt::OtherFocusReason);
        // The window paints before everything in it, and the frame goes to the screen once all of
        // it has painted: what is posted meanwhile runs after that. The form itself may be left
        // out of a paint, covered as it is by what it holds.
        if (!isComplete()) {
            m_completeAtFirstPaint = true;
            qApp->installEventFilter(this);
        }
    }
}

// The scroll bar stands in the form's padding on its side, so the cards keep their width whether
// or not it shows.
bool ProposalForm::eventFilter(QObject* watched, QEvent* event) {
    // The filter stays on the scroll bar: only the first paint seen through the application's counts.
    if (m_completeAtFirstPaint && event->type() == QEvent::Paint && watched->isWidgetType() &&
        static_cast<QWidget*>(watched)->window() == window()) {
        m_completeAtFirstPaint = false;
        qApp->removeEventFilter(this);
        QTimer::singleShot(0, this, &ProposalForm::complete);
    }
    if (watched == m_scrollArea->verticalScrollBar() &&
        (event->type() == QEvent::Show || event->type() == QEvent::Hide || event->type() == QEvent::Resize ||
         event->type() == QEvent::LayoutDirectionChange)) {
        const QScrollBar* bar = m_scrollArea->verticalScrollBar();
        const int barWidth = bar->isVisibleTo(m_scrollArea) ? bar->width() : 0;
        QLayout* layout = m_scrollArea->widget()->layout();
        const int barSide = std::max(0, formPadding - barWidth);
        const bool rightToLeft = layoutDirection() == Qt::RightToLeft;
        const QMargins margins(rightToLeft ? barSide : formPadding, formPadding,
                               rightToLeft ? formPadding : barSide, formPadding);
        if (layout->contentsMargins() != margins)
            layout->setContentsMargins(margins);
    }
    return QWidget::eventFilter(watched, event);
}

void ProposalForm::setWide(bool wide) {
    m_wide = wide;
    if (isComplete())
        m_previewButton->setVisible(!wide);
}

void ProposalForm::updateButtonIcons() {
    if (!isComplete())
        return;
    const ColourScheme& scheme = ThemeManager::instance().scheme();
    m_previewButton->setIcon(themedIcon(QStringLiteral("visibility"), scheme.primary));
    m_exportButton->setIcon(themedIcon(QStringLiteral("picture_as_pdf"), scheme.onPrimary));
    m_previewButton->setIconSize(buttonIconSize());
    m_exportButton->setIconSize(buttonIconSize());
}

// Runs on every notification of the controller, so on every keystroke: only what changed is
// touched, and the editors only when the revision moved on.
void ProposalForm::refresh() {
    // What is typed, clicked or dropped into the form before the saved state is in place would be
    // lost under it.
    if (m_controller.loading() != bool(m_inputHold))
        m_inputHold.reset(m_controller.loading() ? new InputHold(this) : nullptr);

    const QString& status = m_controller.status();
    m_statusLine->setText(status.isEmpty() ? idleStatus() : status);

    if (m_controller.revision() != m_revision) {
        m_revision = m_controller.revision();
        const Proposal& proposal = m_controller.proposal();
        for (const auto& reload : m_reloads)
            reload(proposal);
    }
    if (isComplete())
        refreshFoot();
}

void ProposalForm::refreshFoot() {
    const std::optional<QString>& error = m_controller.errorMessage();
    if (error && m_errorBanner->message() != *error)
        m_errorBanner->setMessage(*error);
    if (m_errorBanner->isHidden() == error.has_value()) {
        m_errorBanner->setVisible(error.has_value());
        // On a narrow window the foot's banner is the only place the error shows: bring the foot
        // into view once the layout has made room for it, the banner first when not all of it fits.
        if (error && !m_wide)
            QTimer::singleShot(0, this, [this] {
                m_scrollArea->ensureWidgetVisible(m_exportButton);
                m_scrollArea->ensureWidgetVisible(m_errorBanner);
            });
    }

    const bool exporting = m_controller.exporting();
    if (m_progressBar->isHidden() == exporting)
        m_progressBar->setVisible(exporting);
    m_exportButton->setEnabled(!exporting);
}

} // namespace ventrale
