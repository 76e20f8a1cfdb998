#include "app/ui/currency_chooser.h"

#include "app/base/translate.h"
#include "app/model/proposal.h"

#include <QComboBox>

#include <algorithm>

namespace ventrale {

namespace {

constexpr int textPixels = 15;

// The combo box draws only its text; the frame draws box, label and the drop-down arrow.
const char* const bareComboStyle =
    "QComboBox { border: none; background: transparent; padding: 0; margin: 0; }"
    "QComboBox::drop-down { border: none; width: 0; }"
    "QComboBox::down-arrow { image: none; width: 0; }";

} // namespace

CurrencyChooser::CurrencyChooser(const QString& value, ChangeHandler onChange, QWidget* parent)
    : FormFieldFrame(translate(QStringLiteral("Currency")), parent)
    , m_onChange(std::move(onChange))
    , m_combo(new QComboBox(this)) {
    QFont textFont = m_combo->font();
    textFont.setPixelSize(textPixels);
    m_combo->setFont(textFont);
    m_combo->setFrame(false);
    m_combo->setStyleSheet(QString::fromLatin1(bareComboStyle));
    for (const QString& code : supportedCurrencies())
        m_combo->addItem(code);
    m_combo->setCurrentIndex(std::max(0, m_combo->findText(value)));
    m_combo->setAccessibleName(label());
    setFocusProxy(m_combo);
    trackFocusOf(m_combo);
    setTrailingIcon(QStringLiteral("arrow_drop_down"));
    setLabelFloating(true);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString chosen = index >= 0 ? m_combo->itemText(index) : QStringLiteral("USD");
        if (m_onChange)
            m_onChange(chosen);
    });
}

QString CurrencyChooser::code() const {
    return m_combo->currentText();
}

void CurrencyChooser::reload(const QString& value) {
    const int index = m_combo->findText(value);
    if (index >= 0 && index != m_combo->currentIndex())
        m_combo->setCurrentIndex(index);
}

void CurrencyChooser::resizeEvent(QResizeEvent* event) {
    FormFieldFrame::resizeEvent(event);
    const QRect box = boxRect();
    m_combo->setGeometry(horizontalPadding, box.top(), box.width() - horizontalPadding, box.height());
}

} // namespace ventrale
