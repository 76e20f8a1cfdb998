#include "app/ui/form_section.h"

#include "app/base/translate.h"
#include "app/frame/theme.h"
#include "app/ui/form_field_frame.h"
#include "app/ui/form_label_style.h"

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
    , m_layout(new QVBoxLayout(this)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(0);

    auto* titleLabel = new QLabel(translate(title), this);
    titleLabel->setWordWrap(true);
    applyLabelStyle(titleLabel, 16, QFont::Bold, 24);
    titleLabel->setAccessibleName(titleLabel->text());
    m_layout->addWidget(titleLabel);
    if (!subtitle.isEmpty()) {
        auto* subtitleLabel = new QLabel(translate(subtitle), this);
        subtitleLabel->setWordWrap(true);
        applyLabelStyle(subtitleLabel, 13, QFont::Normal, 18, TextTone::Muted);
        m_layout->addSpacing(subtitleGap);
        m_layout->addWidget(subtitleLabel);
    }
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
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
