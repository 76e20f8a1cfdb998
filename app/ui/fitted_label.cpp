#include "app/ui/fitted_label.h"

#include "app/frame/theme.h"

#include <QPainter>

#include <algorithm>

namespace ventrale {

namespace {

// Below this the text would no longer be readable; it is then cut with an ellipsis instead.
constexpr int smallestPixelSize = 9;

} // namespace

FittedLabel::FittedLabel(QWidget* parent)
    : QWidget(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    connect(&ThemeManager::instance(), &ThemeManager::schemeChanged, this, qOverload<>(&QWidget::update));
}

void FittedLabel::setText(const QString& text) {
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

QFont FittedLabel::fittedFont() const {
    QFont fitted = font();
    int size = fitted.pixelSize();
    while (size > smallestPixelSize && QFontMetrics(fitted).horizontalAdvance(m_text) > width()) {
        --size;
        fitted.setPixelSize(size);
    }
    return fitted;
}

int FittedLabel::fittedPixelSize() const {
    return fittedFont().pixelSize();
}

QSize FittedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text), metrics.height()};
}

QSize FittedLabel::minimumSizeHint() const {
    return {0, QFontMetrics(font()).height()};
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont fitted = fittedFont();
    painter.setFont(fitted);
    painter.setPen(ThemeManager::instance().scheme().onSurface);
    const QString shown = QFontMetrics(fitted).elidedText(m_text, Qt::ElideLeft, width());
    painter.drawText(rect(), int(Qt::AlignVCenter | Qt::AlignTrailing | Qt::TextSingleLine), shown);
}

} // namespace ventrale
