#include "app/ui/form/drop_down_chooser.h"

#include "app/base/translate.h"
#include "app/theme/icons.h"
#include "app/theme/rounded_popup.h"
#include "app/theme/style.h"
#include "app/theme/theme_manager.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <algorithm>

namespace ventrale {

namespace {

// The list has roomy rows. It takes them when it first opens: a sheet of its own from the start
// would be matched again at every change of style while the form is built.
const char* const listStyle =
    "QComboBox QAbstractItemView { padding: 4px 0; font-size: 15px; border-radius: 8px; }"
    "QComboBox QAbstractItemView::item { min-height: 40px; padding-left: 12px; border: none; }"
    "QComboBox QAbstractItemView::item:selected { background: palette(midlight); color: palette(text); }";

constexpr int listGap = 4;
constexpr int checkSize = 20;
constexpr int checkPadding = 12;

// Rows drawn by the style sheet, with a check mark at the trailing end of the chosen item. The
// hidden list lays itself out again at every change of style while the form is built; its rows are
// measured, each item's text shaped in its script's face, only once the list is first to open.
class CheckedRowDelegate : public QStyledItemDelegate {
public:
    explicit CheckedRowDelegate(QComboBox* combo)
        : QStyledItemDelegate(combo)
        , m_combo(combo) {}

    void startMeasuring() { m_measuring = true; }
    bool measuring() const { return m_measuring; }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return m_measuring ? QStyledItemDelegate::sizeHint(option, index) : QSize();
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        if (index.row() != m_combo->currentIndex())
            return;
        const QRect row = option.rect;
        QRect check(row.right() - checkPadding - checkSize + 1, row.center().y() - checkSize / 2 + 1,
                    checkSize, checkSize);
        check = QStyle::visualRect(option.direction, row, check);
        themedIcon(QStringLiteral("check"), ThemeManager::instance().scheme().primary).paint(painter, check);
    }

private:
    QComboBox* m_combo;
    bool m_measuring = false;
};

// Opens its list under the field rather than over it, so the field and its label stay in view,
// and leaves the mouse wheel to the form: scrolling past the field never changes the choice.
class DropDownComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    void showPopup() override {
        if (auto* rows = static_cast<CheckedRowDelegate*>(itemDelegate()); !rows->measuring()) {
            rows->startMeasuring();
            setStyleSheet(QString::fromLatin1(listStyle));
            view()->doItemsLayout();
        }
        QComboBox::showPopup();
        QWidget* list = view()->window();
        if (list == window())
            return;
        const QPoint below = mapToGlobal(QPoint(0, height() + listGap));
        QRect geometry(below, QSize(width(), list->height()));
        if (const QScreen* screen = this->screen();
            screen && geometry.bottom() > screen->availableGeometry().bottom())
            geometry.moveBottom(mapToGlobal(QPoint(0, -listGap)).y());
        roundPopupCorners(list);
        list->setGeometry(geometry);
    }
};

// Read out as the field it is: named by its label ("Currency"), with the chosen item as its value.
// The stock interface of a combo box on this platform gives its current text as the name.
class DropDownAccessible : public QAccessibleWidget {
public:
    explicit DropDownAccessible(QComboBox* combo)
        : QAccessibleWidget(combo, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override {
        switch (type) {
        case QAccessible::Name:
            return combo()->accessibleName();
        case QAccessible::Value:
            return combo()->currentText();
        default:
            return QAccessibleWidget::text(type);
        }
    }

    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(combo()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == combo()->view() ? 0 : -1;
    }

    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction())
            combo()->showPopup();
        else
            QAccessibleWidget::doAction(action);
    }

private:
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }
};

QAccessibleInterface* dropDownAccessibleFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox"))
        if (auto* combo = dynamic_cast<DropDownComboBox*>(object))
            return new DropDownAccessible(combo);
    return nullptr;
}

} // namespace

DropDownChooser::DropDownChooser(QString label, const std::vector<Item>& items, const QString& value,
                                 ChangeHandler onChange, QWidget* parent)
    : FormFieldFrame(QString(), parent)
    , m_label(std::move(label))
    , m_onChange(std::move(onChange))
    , m_combo(new DropDownComboBox(this)) {
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dropDownAccessibleFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    QFont textFont = m_combo->font();
    textFont.setPixelSize(textPixelSize);
    m_combo->setFont(textFont);
    m_combo->setFrame(false);
    // It covers the whole box but draws only its text; the frame draws box, label and arrow.
    setBareInput(m_combo);
    // The styled delegate lets the style sheet size the rows.
    m_combo->setItemDelegate(new CheckedRowDelegate(m_combo));
    for (const Item& item : items)
        m_combo->addItem(item.text, item.value);
    m_combo->setCurrentIndex(std::max(0, m_combo->findData(value)));
    retranslate();
    m_combo->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(m_combo);
    trackFocusOf(m_combo);
    setTrailingIcon(QStringLiteral("arrow_drop_down"));
    setLabelFloating(true);
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        const QString chosen = m_combo->itemData(std::max(0, index)).toString();
        if (m_onChange)
            m_onChange(chosen);
    });
}

QString DropDownChooser::code() const {
    return m_combo->currentData().toString();
}

void DropDownChooser::reload(const QString& value) {
    const int index = m_combo->findData(value);
    if (index >= 0 && index != m_combo->currentIndex())
        m_combo->setCurrentIndex(index);
}

void DropDownChooser::retranslate() {
    setLabel(translate(m_label));
    m_combo->setAccessibleName(label());
}

void DropDownChooser::changeEvent(QEvent* event) {
    FormFieldFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void DropDownChooser::resizeEvent(QResizeEvent* event) {
    FormFieldFrame::resizeEvent(event);
    const QRect box = boxRect();
    m_combo->setGeometry(box);
}

} // namespace ventrale
