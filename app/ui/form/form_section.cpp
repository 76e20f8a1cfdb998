#include "app/ui/form/form_section.h"

#include "app/base/translate.h"
#include "app/theme/theme_manager.h"
#include "app/ui/form/form_field_frame.h"
#include "app/ui/form/form_label_style.h"
#include "app/ui/form/wrapped_label.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace ventrale {

namespace {

constexpr int padding = 20;
constexpr int childGap = 12;
constexpr int headGap = 16;
constexpr int subtitleGap = 2;
constexpr qreal radius = 14;
constexpr qreal borderOpacity = 0.6;

} // namespace

FormSection::FormSection(const QString& title, const QString& subtitle, QWidget* parent)
    : QWidget(parent)
    , m_sourceTitle(title)
    , m_sourceSubtitle(subtitle)
    , m_layout(new QVBoxLayout(this))
    , m_title(new WrappedLabel(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);

    applyLabelStyle(m_title, 16, QFont::Bold, 24);
    m_layout->addWidget(m_title);
    if (!subtitle.isEmpty()) {
        m_subtitle = new WrappedLabel(this);
        applyLabelStyle(m_subtitle, 13, QFont::Normal, 18, TextTone::Muted);
        m_layout->addSpacing(subtitleGap);
        m_layout->addWidget(m_subtitle);
    }
    retranslate();
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
}

void FormSection::retranslate() {
    m_title->setText(translate(m_sourceTitle));
    m_title->setAccessibleName(m_title->text());
    if (m_subtitle)
        m_subtitle->setText(translate(m_sourceSubtitle));
}

void FormSection::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FormSection::addChild(QWidget* child) {
    // A field's floating label reaches into the gap above its box.
    const bool isField = qobject_cast<FormFieldFrame*>(child) != nullptr;
    const int gap = m_hasChildren ? childGap : headGap;
    m_layout->addSpacing(isField ? gap - FormFieldFrame::labelOverhang : gap);
    m_hasChildren = true;
    child->setParent(this);
    m_layout->addWidget(child);
}

void FormSection::paintEvent(QPaintEvent*) {
    const ColourScheme& scheme = ThemeManager::instance().scheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor border = scheme.outlineVariant;
    border.setAlphaF(float(borderOpacity));
    painter.setPen(QPen(border, 1));
    painter.setBrush(scheme.surface);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

} // namespace ventrale
