#include "app/ui/form/currency_chooser.h"
#include "app/ui/form/form_date_dialog.h"
#include "app/ui/form/form_date_field.h"
#include "app/ui/form/form_section.h"
#include "app/ui/form/form_text_field.h"
#include "app/ui/form/wrapped_label.h"
#include "app/ui/rows/form_row_card.h"
#include "app/ui/style/document_language_chooser.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <memory>

using namespace ventrale;

namespace {

// Collects every text a field reports.
struct Edits {
    QStringList texts;
    auto handler() {
        return [this](const QString& text) { texts.append(text); };
    }
};

FormTextOptions optionsFor(int maxChars, int lines) {
    FormTextOptions options;
    options.maxChars = maxChars;
    options.lines = lines;
    return options;
}

void showAndFocus(QWidget& widget, QWidget* focus) {
    widget.resize(452, widget.sizeHint().height());
    widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&widget));
    widget.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&widget));
    focus->setFocus();
    QTRY_VERIFY(focus->hasFocus());
}

void paste(QWidget* editor, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
}

int caretOf(QWidget* editor) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        return line->cursorPosition();
    return qobject_cast<QTextEdit*>(editor)->textCursor().position();
}

FormDateDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<FormDateDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

class TestFormFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingReportsEveryEditAndKeepsTheCaret_data();
    void typingReportsEveryEditAndKeepsTheCaret();
    void reloadReplacesTheTextWithoutReportingAnEdit();
    void leavingALongLineShowsItsStart();
    void maxCharsCutsTypingAndPasting_data();
    void maxCharsCutsTypingAndPasting();
    void multiLineFieldGrowsWithItsText();
    void singleLineFieldPassesItsInputKind_data();
    void singleLineFieldPassesItsInputKind();
    void rightToLeftMirrorsTheEditor_data();
    void rightToLeftMirrorsTheEditor();
    void dateFieldShowsTheDisplayDate_data();
    void dateFieldShowsTheDisplayDate();
    void pickerOpensOnTheStoredDateWithinRange_data();
    void pickerOpensOnTheStoredDateWithinRange();
    void confirmedDateIsWrittenAndCancelChangesNothing();
    void currencyChooserOffersTheEightCodesAndWritesTheChoice();
    void languageListOpensWithEveryRowAtItsFullSize();
    void fieldsReadOutTheirNameRoleAndValue_data();
    void fieldsReadOutTheirNameRoleAndValue();
    void dateFieldPressActionOpensThePicker();
    void cardsStackTheirFieldsAtFullWidth_data();
    void cardsStackTheirFieldsAtFullWidth();
    void wrappedLabelHeightFollowsEveryChange();
};

void TestFormFields::typingReportsEveryEditAndKeepsTheCaret_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 3;
}

void TestFormFields::typingReportsEveryEditAndKeepsTheCaret() {
    QFETCH(int, lines);
    Edits edits;
    FormTextField field(QStringLiteral("Proposal title"), QStringLiteral("ace"), edits.handler(),
                        optionsFor(140, lines));
    showAndFocus(field, field.editor());
    QCOMPARE(field.text(), QStringLiteral("ace"));
    QVERIFY(edits.texts.isEmpty());

    QTest::keyClick(field.editor(), Qt::Key_Home);
    QTest::keyClick(field.editor(), Qt::Key_Right);
    QTest::keyClicks(field.editor(), QStringLiteral("b"));
    QTest::keyClick(field.editor(), Qt::Key_End);
    QTest::keyClicks(field.editor(), QStringLiteral(" d"));

    QCOMPARE(edits.texts,
             (QStringList{QStringLiteral("abce"), QStringLiteral("abce "), QStringLiteral("abce d")}));
    QCOMPARE(caretOf(field.editor()), 6);
    // Spaces at the ends and no-break spaces are kept: the text is reported exactly as typed.
    QTest::keyClick(field.editor(), Qt::Key_Space);
    QTest::keyClicks(field.editor(), QString(QChar(0x00A0)));
    QCOMPARE(edits.texts.last(), QStringLiteral("abce d ") + QChar(0x00A0));
}

void TestFormFields::reloadReplacesTheTextWithoutReportingAnEdit() {
    for (int lines : {1, 3}) {
        Edits edits;
        FormTextField field(QStringLiteral("Notes"), QStringLiteral("old"), edits.handler(),
                            optionsFor(400, lines));
        field.reload(QStringLiteral("new text"));
        QCOMPARE(field.text(), QStringLiteral("new text"));
        QVERIFY(edits.texts.isEmpty());
    }
}

void TestFormFields::leavingALongLineShowsItsStart() {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    Edits edits;
    auto* title =
        new FormTextField(QStringLiteral("Proposal title"), QString(), edits.handler(), optionsFor(140, 1));
    auto* number =
        new FormTextField(QStringLiteral("Proposal number"), QString(), edits.handler(), optionsFor(60, 1));
    layout->addWidget(title);
    layout->addWidget(number);
    showAndFocus(form, title->editor());
    auto* line = qobject_cast<QLineEdit*>(title->editor());
    const QString typed =
        QStringLiteral("Website redesign & implementation for the spring campaign, phase two");
    QTest::keyClicks(line, typed);
    line->grab(); // lays the text out as painted: scrolled to the caret at its end
    QVERIFY(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() > line->width() / 2);

    QTest::keyClick(line, Qt::Key_Tab);
    QTRY_VERIFY(number->editor()->hasFocus());
    line->grab();
    QCOMPARE(line->cursorPosition(), 0);
    QVERIFY2(line->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < 8,
             "the first letter shows at the field's start");
    QCOMPARE(title->text(), typed);
}

void TestFormFields::maxCharsCutsTypingAndPasting_data() {
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("start");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("expected");

    const QString full(140, QLatin1Char('a'));
    const QString two_hundred = QString(140, QLatin1Char('x')) + QString(60, QLatin1Char('y'));
    QTest::newRow("141st typed character, single line") << 1 << full << 140 << QString() << full;
    QTest::newRow("141st typed character, multi-line") << 3 << full << 140 << QString() << full;
    QTest::newRow("200 pasted keep 140, single line")
        << 1 << QString() << 0 << two_hundred << two_hundred.left(140);
    QTest::newRow("200 pasted keep 140, multi-line")
        << 3 << QString() << 0 << two_hundred << two_hundred.left(140);
    QTest::newRow("paste in the middle keeps the tail, multi-line")
        << 3 << QStringLiteral("start\nend") << 5 << QString(200, QLatin1Char('z'))
        << QStringLiteral("start") + QString(131, QLatin1Char('z')) + QStringLiteral("\nend");
    // The limit falls between the two halves of the first emoji: neither half is kept.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString letters(139, QLatin1Char('l'));
    QTest::newRow("emoji at the limit, single line")
        << 1 << QString() << 0 << letters + emoji + emoji << letters;
    QTest::newRow("emoji at the limit, multi-line")
        << 3 << QString() << 0 << letters + emoji + emoji << letters;
    QTest::newRow("emoji typed into the last unit, single line") << 1 << letters << 139 << emoji << letters;
    QTest::newRow("emoji that fits, single line") << 1 << QString(138, QLatin1Char('l')) << 138
                                                  << emoji + emoji << QString(138, QLatin1Char('l')) + emoji;
}

void TestFormFields::maxCharsCutsTypingAndPasting() {
    QFETCH(int, lines);
    QFETCH(QString, start);
    QFETCH(int, caret);
    QFETCH(QString, pasted);
    QFETCH(QString, expected);

    Edits edits;
    FormTextField field(QStringLiteral("Proposal title"), start, edits.handler(), optionsFor(140, lines));
    showAndFocus(field, field.editor());
    if (auto* line = qobject_cast<QLineEdit*>(field.editor())) {
        line->setCursorPosition(caret);
    } else {
        auto* plain = qobject_cast<QTextEdit*>(field.editor());
        QTextCursor cursor = plain->textCursor();
        cursor.setPosition(caret);
        plain->setTextCursor(cursor);
    }
    if (pasted.isEmpty())
        QTest::keyClicks(field.editor(), QStringLiteral("b"));
    else
        paste(field.editor(), pasted);

    QCOMPARE(field.text(), expected);
    for (const QString& reported : edits.texts)
        QVERIFY(reported.size() <= 140);
    if (expected == start)
        QVERIFY(edits.texts.isEmpty());
    else
        QCOMPARE(edits.texts.last(), expected);
}

void TestFormFields::multiLineFieldGrowsWithItsText() {
    Edits edits;
    FormTextField field(QStringLiteral("Address"), QString(), edits.handler(), optionsFor(300, 3));
    showAndFocus(field, field.editor());
    const int threeLines = field.height();
    QVERIFY(threeLines > FormFieldFrame::labelOverhang + FormFieldFrame::boxHeight);

    QTest::keyClicks(field.editor(), QStringLiteral("one"));
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QTest::keyClicks(field.editor(), QStringLiteral("two"));
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QTest::keyClicks(field.editor(), QStringLiteral("three"));
    QCOMPARE(field.height(), threeLines);

    QTest::keyClick(field.editor(), Qt::Key_Return);
    QTest::keyClicks(field.editor(), QStringLiteral("four"));
    QTRY_VERIFY(field.height() > threeLines);
    const int oneLine = field.height() - threeLines;
    QTest::keyClick(field.editor(), Qt::Key_Return);
    QTest::keyClicks(field.editor(), QStringLiteral("five"));
    QTRY_COMPARE(field.height(), threeLines + 2 * oneLine);
    QCOMPARE(edits.texts.last(), QStringLiteral("one\ntwo\nthree\nfour\nfive"));

    // The whole text is in view: nothing scrolls inside the field.
    auto* plain = qobject_cast<QTextEdit*>(field.editor());
    QCOMPARE(plain->verticalScrollBar()->value(), 0);
    QVERIFY(!plain->verticalScrollBar()->isVisible());
}

void TestFormFields::singleLineFieldPassesItsInputKind_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("hint");
    QTest::newRow("text") << int(InputKind::Text) << int(Qt::ImhNone);
    QTest::newRow("email") << int(InputKind::Email) << int(Qt::ImhEmailCharactersOnly);
    QTest::newRow("phone") << int(InputKind::Phone) << int(Qt::ImhDialableCharactersOnly);
    QTest::newRow("web address") << int(InputKind::Url) << int(Qt::ImhUrlCharactersOnly);
}

void TestFormFields::singleLineFieldPassesItsInputKind() {
    QFETCH(int, kind);
    QFETCH(int, hint);
    FormTextOptions options;
    options.kind = InputKind(kind);
    FormTextField field(QStringLiteral("Email"), QString(), {}, options);
    QCOMPARE(int(field.editor()->inputMethodHints()), hint);
    QCOMPARE(field.editor()->accessibleName(), QStringLiteral("Email"));
}

void TestFormFields::rightToLeftMirrorsTheEditor_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 3;
}

void TestFormFields::rightToLeftMirrorsTheEditor() {
    QFETCH(int, lines);
    FormTextField leftToRight(QStringLiteral("Address"), QString(), {}, optionsFor(300, lines));
    FormTextField rightToLeft(QStringLiteral("Address"), QString(), {}, optionsFor(300, lines));
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    for (FormTextField* field : {&leftToRight, &rightToLeft}) {
        field->resize(452, field->sizeHint().height());
        field->show();
        QVERIFY(QTest::qWaitForWindowExposed(field));
    }
    const QRect ltr = leftToRight.editor()->geometry();
    const QRect rtl = rightToLeft.editor()->geometry();
    QVERIFY(ltr.left() > 0);
    QCOMPARE(rtl.width(), ltr.width());
    QCOMPARE(rtl.top(), ltr.top());
    QCOMPARE(452 - 1 - rtl.right(), ltr.left());
}

void TestFormFields::dateFieldShowsTheDisplayDate_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ordinary") << QStringLiteral("2025-01-05") << QStringLiteral("Jan 05, 2025");
    QTest::newRow("day past the month's end rolls over")
        << QStringLiteral("2025-02-30") << QStringLiteral("Mar 02, 2025");
    QTest::newRow("not a date") << QStringLiteral("soon") << QStringLiteral("-");
    QTest::newRow("empty") << QString() << QStringLiteral("-");
}

void TestFormFields::dateFieldShowsTheDisplayDate() {
    QFETCH(QString, value);
    QFETCH(QString, shown);
    FormDateField field(QStringLiteral("Issue date"), value, {});
    QCOMPARE(field.displayText(), shown);
}

void TestFormFields::pickerOpensOnTheStoredDateWithinRange_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QDate>("initial");
    QTest::newRow("stored date") << QStringLiteral("2025-03-05") << QDate(2025, 3, 5);
    QTest::newRow("rolled-over date") << QStringLiteral("2025-02-30") << QDate(2025, 3, 2);
    QTest::newRow("not a date opens on today") << QStringLiteral("soon") << QDate::currentDate();
    QTest::newRow("before the range") << QStringLiteral("1999-12-31") << QDate(2000, 1, 1);
    QTest::newRow("after the range") << QStringLiteral("2100-01-02") << QDate(2100, 1, 1);
}

void TestFormFields::pickerOpensOnTheStoredDateWithinRange() {
    QFETCH(QString, value);
    QFETCH(QDate, initial);
    QCOMPARE(pickerInitialDate(value), initial);

    FormDateField field(QStringLiteral("Issue date"), value, {});
    showAndFocus(field, &field);
    QTest::keyClick(&field, Qt::Key_Space);
    FormDateDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->calendar()->selectedDate(), initial);
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
    dialog->reject();
}

void TestFormFields::confirmedDateIsWrittenAndCancelChangesNothing() {
    Edits edits;
    FormDateField field(QStringLiteral("Valid until"), QStringLiteral("2025-03-05"), edits.handler());
    showAndFocus(field, &field);

    QTest::keyClick(&field, Qt::Key_Return);
    FormDateDialog* dialog = openDialog();
    QVERIFY(dialog);
    dialog->calendar()->setSelectedDate(QDate(2026, 7, 9));
    dialog->reject();
    QVERIFY(edits.texts.isEmpty());
    QCOMPARE(field.value(), QStringLiteral("2025-03-05"));

    QTest::mouseClick(&field, Qt::LeftButton, {}, field.rect().center());
    dialog = openDialog();
    QVERIFY(dialog);
    dialog->calendar()->setSelectedDate(QDate(2026, 7, 9));
    dialog->accept();
    QCOMPARE(edits.texts, QStringList{QStringLiteral("2026-07-09")});
    QCOMPARE(field.value(), QStringLiteral("2026-07-09"));
    QCOMPARE(field.displayText(), QStringLiteral("Jul 09, 2026"));
}

void TestFormFields::currencyChooserOffersTheEightCodesAndWritesTheChoice() {
    Edits edits;
    CurrencyChooser chooser(QStringLiteral("GBP"), edits.handler());
    QComboBox* combo = chooser.comboBox();
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    QCOMPARE(items, (QStringList{"USD", "EUR", "GBP", "PKR", "AED", "CAD", "AUD", "INR"}));
    QCOMPARE(chooser.code(), QStringLiteral("GBP"));
    QCOMPARE(combo->accessibleName(), QStringLiteral("Currency"));

    chooser.reload(QStringLiteral("USD"));
    QCOMPARE(chooser.code(), QStringLiteral("USD"));
    QVERIFY(edits.texts.isEmpty());

    showAndFocus(chooser, combo);
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(edits.texts, QStringList{QStringLiteral("EUR")});

    // The wheel scrolls the form past the field; it never picks a currency.
    const QPointF centre = combo->rect().center();
    QWheelEvent wheel(centre, combo->mapToGlobal(centre), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QVERIFY(!wheel.isAccepted());
    QCOMPARE(chooser.code(), QStringLiteral("EUR"));
    QCOMPARE(edits.texts.size(), 1);
}

// The rows are measured only when the list first opens; open, each is as tall as the style sheet
// makes it and wide enough for its language's name.
void TestFormFields::languageListOpensWithEveryRowAtItsFullSize() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* chooser = new DocumentLanguageChooser(QStringLiteral("ja"), {});
    layout->addWidget(chooser);
    window.resize(360, 200);
    window.setStyleSheet(QStringLiteral("QWidget { color: black; }")); // one more change of style
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QComboBox* combo = chooser->comboBox();
    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QTRY_VERIFY(list->isVisible());
    for (int row = 0; row < combo->count(); ++row) {
        const QModelIndex index = combo->model()->index(row, 0);
        const QSize text = list->fontMetrics().size(0, combo->itemText(row));
        QVERIFY2(list->visualRect(index).height() >= 40, qPrintable(combo->itemText(row)));
        QVERIFY2(list->sizeHintForIndex(index).width() >= text.width(), qPrintable(combo->itemText(row)));
    }
    combo->hidePopup();
}

void TestFormFields::cardsStackTheirFieldsAtFullWidth_data() {
    QTest::addColumn<bool>("rowCard");
    QTest::addColumn<int>("padding");
    QTest::newRow("section") << false << 20;
    QTest::newRow("row card") << true << 12;
}

// The fields fill the card's width inside its padding, and their boxes stand 12 px apart.
void TestFormFields::cardsStackTheirFieldsAtFullWidth() {
    QFETCH(bool, rowCard);
    QFETCH(int, padding);
    std::unique_ptr<QWidget> card;
    auto* first = new FormTextField(QStringLiteral("Deliverable"), QString(), {});
    auto* second = new FormTextField(QStringLiteral("Description"), QString(), {}, optionsFor(400, 3));
    if (rowCard) {
        auto* rows = new FormRowCard;
        rows->addChild(first);
        rows->addChild(second);
        card.reset(rows);
    } else {
        auto* section = new FormSection(QStringLiteral("Deliverables"));
        section->addChild(first);
        section->addChild(second);
        card.reset(section);
    }
    card->resize(452, card->sizeHint().height());
    card->show();
    QVERIFY(QTest::qWaitForWindowExposed(card.get()));

    for (FormTextField* field : {first, second}) {
        QCOMPARE(field->x(), padding);
        QCOMPARE(field->width(), 452 - 2 * padding);
    }
    const QRect firstBox = first->boxRect().translated(first->pos());
    const QRect secondBox = second->boxRect().translated(second->pos());
    QCOMPARE(secondBox.top() - (firstBox.bottom() + 1), 12);
    QCOMPARE(card->height() - (secondBox.bottom() + 1), padding);
    if (rowCard)
        QCOMPARE(firstBox.top(), padding);
}

void TestFormFields::fieldsReadOutTheirNameRoleAndValue_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("shownAfterChange");
    QTest::newRow("currency") << "currency"
                              << "Currency"
                              << "GBP" << int(QAccessible::ComboBox) << "GBP"
                              << "PKR";
    QTest::newRow("document language") << "language"
                                       << "Document language"
                                       << "zh-Hant" << int(QAccessible::ComboBox) << "繁體中文"
                                       << "العربية";
    QTest::newRow("issue date") << "date"
                                << "Issue date"
                                << "2025-03-05" << int(QAccessible::Button) << "Mar 05, 2025"
                                << "Jul 09, 2026";
    QTest::newRow("valid until, empty") << "date"
                                        << "Valid until"
                                        << "" << int(QAccessible::Button) << "-"
                                        << "Jul 09, 2026";
}

// What a screen reader announces: the field's label as the name, its kind, and what it shows as
// the value, also once the value has changed.
void TestFormFields::fieldsReadOutTheirNameRoleAndValue() {
    QFETCH(QString, kind);
    QFETCH(QString, label);
    QFETCH(QString, value);
    QFETCH(int, role);
    QFETCH(QString, shown);
    QFETCH(QString, shownAfterChange);

    std::unique_ptr<QWidget> field;
    QWidget* announced = nullptr;
    std::function<void()> change;
    if (kind == QLatin1String("currency")) {
        auto* chooser = new CurrencyChooser(value, {});
        field.reset(chooser);
        announced = chooser->comboBox();
        change = [chooser] { chooser->reload(QStringLiteral("PKR")); };
    } else if (kind == QLatin1String("language")) {
        auto* chooser = new DocumentLanguageChooser(value, {});
        field.reset(chooser);
        announced = chooser->comboBox();
        change = [chooser] { chooser->reload(QStringLiteral("ar")); };
    } else {
        auto* date = new FormDateField(label, value, {});
        field.reset(date);
        announced = date;
        change = [date] { date->reload(QStringLiteral("2026-07-09")); };
    }
    showAndFocus(*field, announced);

    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announced);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), label);
    QCOMPARE(int(accessible->role()), role);
    QCOMPARE(accessible->text(QAccessible::Value), shown);
    QVERIFY(accessible->state().focusable);
    QVERIFY(accessible->state().focused);

    change();
    QCOMPARE(accessible->text(QAccessible::Name), label);
    QCOMPARE(accessible->text(QAccessible::Value), shownAfterChange);
}

void TestFormFields::dateFieldPressActionOpensThePicker() {
    FormDateField field(QStringLiteral("Issue date"), QStringLiteral("2025-03-05"), {});
    showAndFocus(field, &field);
    QAccessibleActionInterface* actions = QAccessible::queryAccessibleInterface(&field)->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    FormDateDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->calendar()->selectedDate(), QDate(2025, 3, 5));
    dialog->reject();
}

// The heights it keeps are those of a plain wrapping label in the same state, through every change
// that moves the text's lines, asked at widths already asked before the change.
void TestFormFields::wrappedLabelHeightFollowsEveryChange() {
    WrappedLabel kept;
    QLabel plain;
    plain.setWordWrap(true);
    const auto both = [&](auto change) {
        change(kept);
        change(plain);
    };
    const auto heightsAgree = [&] {
        for (const int width : {60, 200, 60, 600})
            if (kept.heightForWidth(width) != plain.heightForWidth(width))
                return false;
        return true;
    };
    both([](QLabel& label) { label.setText(QStringLiteral("Short")); });
    QVERIFY(heightsAgree());
    const int oneLine = kept.heightForWidth(200);

    both([](QLabel& label) {
        label.setText(QStringLiteral("A title long enough to wrap at a narrow width"));
    });
    QVERIFY(heightsAgree());
    QVERIFY(kept.heightForWidth(200) > oneLine);

    both([](QLabel& label) {
        QFont font = label.font();
        font.setPixelSize(28);
        label.setFont(font);
    });
    QVERIFY(heightsAgree());
    both([](QLabel& label) { label.setContentsMargins(0, 7, 0, 9); });
    QVERIFY(heightsAgree());
    both([](QLabel& label) { label.setMargin(5); });
    QVERIFY(heightsAgree());
    both([](QLabel& label) { label.setIndent(40); });
    QVERIFY(heightsAgree());
    both([](QLabel& label) { label.setLayoutDirection(Qt::RightToLeft); });
    QVERIFY(heightsAgree());
}

QTEST_MAIN(TestFormFields)
#include "test_form_fields.moc"
