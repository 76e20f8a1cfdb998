#include "app/ui/logo/logo_row.h"

#include "app/base/translate.h"
#include "app/base/when_finished.h"
#include "app/l10n/interface_direction.h"
#include "app/theme/icons.h"
#include "app/theme/style.h"
#include "app/theme/theme_manager.h"
#include "app/ui/form/form_label_style.h"
#include "app/ui/form/wrapped_label.h"
#include "app/ui/logo/logo_pipeline.h"
#include "app/ui/workspace/message_bar.h"

#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QtConcurrent>

namespace ventrale {

namespace {

constexpr int buttonGap = 8;
constexpr int noteGap = 12;

QString tooLargeText() {
    return translatable(QStringLiteral("Logo must be 150 KB or smaller."));
}

QString notAnImageText() {
    return QStringLiteral("Use a PNG, JPG or WebP logo.");
}

} // namespace

LogoRow::LogoRow(WorkspaceController& controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_pickButton(new QPushButton(this))
    , m_removeButton(new QPushButton(this))
    , m_note(new WrappedLabel(this)) {
    setObjectName(QStringLiteral("logoRow"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_pickButton->setObjectName(QStringLiteral("logoPick"));
    setButtonVariant(m_pickButton, "outlined");
    m_pickButton->setIconSize(buttonIconSize());
    m_removeButton->setObjectName(QStringLiteral("logoRemove"));
    setButtonVariant(m_removeButton, "text");
    m_note->setObjectName(QStringLiteral("logoNote"));
    applyLabelStyle(m_note, 12, QFont::Normal, 16, TextTone::Muted);

    layout->addWidget(m_pickButton, 0, Qt::AlignVCenter);
    layout->addSpacing(buttonGap);
    layout->addWidget(m_removeButton, 0, Qt::AlignVCenter);
    layout->addSpacing(noteGap);
    layout->addWidget(m_note, 1, Qt::AlignVCenter);

    connect(m_pickButton, &QPushButton::clicked, this, &LogoRow::chooseFile);
    connect(m_removeButton, &QPushButton::clicked, this, [this] { m_controller.removeLogo(); });
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, &LogoRow::updateIcon);
    connect(&m_controller, &WorkspaceController::changed, this, &LogoRow::refresh);
    updateIcon();
    retranslate();
}

void LogoRow::chooseFile() {
    auto* dialog =
        new QFileDialog(window(), translate(QStringLiteral("Choose a logo")), QString(),
                        translate(QStringLiteral("Images")) + QStringLiteral(" (*.png *.jpg *.jpeg *.webp)"));
    dialog->setObjectName(QStringLiteral("logoDialog"));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &LogoRow::pickFile);
    // Window-modal and not waited for: the event loop keeps running behind it.
    dialog->open();
}

void LogoRow::pickFile(const QString& path) {
    const int generation = ++m_picksStarted;
    // Refused unread whenever the size can be told.
    const QFileInfo info(path);
    if (info.exists() && info.size() > logoFileLimit) {
        showTranslatedMessage(this, tooLargeText());
        Q_EMIT pickEnded();
        return;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Q_EMIT pickEnded();
        return;
    }
    // One byte more than allowed tells a file that grew after the size check.
    const QByteArray bytes = file.read(logoFileLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        Q_EMIT pickEnded();
        return;
    }
    if (bytes.size() > logoFileLimit) {
        showTransientMessage(this, tooLargeText());
        Q_EMIT pickEnded();
        return;
    }
    // The worker gets bytes of its own and shares nothing with this thread.
    const QFuture<std::optional<QByteArray>> processed = QtConcurrent::run(
        [bytes = QByteArray(bytes.constData(), bytes.size())]() -> std::optional<QByteArray> {
            try {
                return processLogo(bytes);
            } catch (...) {
                return std::nullopt;
            }
        });
    whenResult(processed, this, [this, generation](const std::optional<QByteArray>& image) {
        if (!image)
            showTransientMessage(this, notAnImageText());
        endPick(generation, image);
    });
}

void LogoRow::endPick(int generation, const std::optional<QByteArray>& image) {
    if (image && generation > m_appliedPick) {
        m_appliedPick = generation;
        m_controller.setLogo(QString::fromLatin1(image->toBase64()));
    }
    Q_EMIT pickEnded();
}

void LogoRow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void LogoRow::retranslate() {
    refresh();
    m_removeButton->setText(translate(QStringLiteral("Remove logo")));
    m_removeButton->setAccessibleName(m_removeButton->text());
    m_note->setText(inInterfaceDirection(translate(QStringLiteral("PNG, JPG or WebP, up to 150 KB"))));
}

void LogoRow::refresh() {
    const bool hasLogo = !m_controller.proposal().logo.isEmpty();
    m_pickButton->setText(translate(hasLogo ? translatable(QStringLiteral("Replace logo"))
                                            : translatable(QStringLiteral("Add logo"))));
    m_pickButton->setAccessibleName(m_pickButton->text());
    m_removeButton->setVisible(hasLogo);
}

void LogoRow::updateIcon() {
    m_pickButton->setIcon(
        themedIcon(QStringLiteral("add_photo_alternate"), ThemeManager::instance().scheme().primary));
}

} // namespace ventrale
