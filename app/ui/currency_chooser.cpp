#include "app/ui/currency_chooser.h"

#include "app/base/translate.h"
#include "app/model/proposal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace ventrale {

namespace {

// The combo box covers the whole box but draws only its text; the frame draws box, label and the
// drop-down arrow. Its list has roomy rows.
const char* const bareComboStyle =
    "QComboBox { border: none; background: transparent; padding: 0 16px; margin: 0; }"
    "QComboBox::drop-down { border: none; width: 0; }"
    "QComboBox::down-arrow { image: none; width: 0; }"
    "QComboBox QAbstractItemView { padding: 4px 0; font-size: 15px; }"
    "QComboBox QAbstractItemView::item { min-height: 40px; padding-left: 12px; border: none; }"
    "QComboBox QAbstractItemView::item:selected { background: palette(midlight); color: palette(text); }";

constexpr int listGap = 4;

// Opens its list under the field rather than over it, so the field and its label stay in view,
// and leaves the mouse wheel to the form: scrolling past the field never changes the currency.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    void showPopup() override {
        QComboBox::showPopup();
        QWidget* list = view()->window();
        if (list == window())
            return;
        const QPoint below = mapToGlobal(QPoint(0, height() + listGap));
        QRect geometry(below, QSize(width(), list->height()));
        if (const QScreen* screen = this->screen();
            screen && geometry.bottom() > screen->availableGeometry().bottom())
            geometry.moveBottom(mapToGlobal(QPoint(0, -listGap)).y());
        list->setGeometry(geometry);
    }
};

} // namespace

CurrencyChooser::CurrencyChooser(const QString& value, ChangeHandler onChange, QWidget* parent)
    : FormFieldFrame(translate(QStringLiteral("Currency")), parent)
    , m_onChange(std::move(onChange))
    , m_combo(new DropDownComboBox(this)) {
    QFont textFont = m_combo->font();
    textFont.setPixelSize(textPixelSize);
    m_combo->setFont(textFont);
    m_combo->setFrame(false);
    m_combo->setStyleSheet(QString::fromLatin1(bareComboStyle));
    // The styled delegate lets the style sheet size the rows.
    m_combo->setItemDelegate(new QStyledItemDelegate(m_combo));
    for (const QString& code : supportedCurrencies())
        m_combo->addItem(code);
    m_combo->setCurrentIndex(std::max(0, m_combo->findText(value)));
    m_combo->setAccessibleName(label());
    m_combo->setFocusPolicy(Qt::StrongFocus);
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
    m_combo->setGeometry(box);
}

} // namespace ventrale
