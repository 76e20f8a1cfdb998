#include "app/ui/form/form_text_field.h"

#include "app/base/translate.h"
#include "app/theme/style.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace ventrale {

namespace {

constexpr int multiLinePadding = 16;
constexpr int multiLineHeight = 24;
// QLineEdit keeps a small margin of its own before the text.
constexpr int lineEditInnerMargin = 2;

Qt::InputMethodHints hintsFor(InputKind kind) {
    switch (kind) {
    case InputKind::Email:
        return Qt::ImhEmailCharactersOnly;
    case InputKind::Phone:
        return Qt::ImhDialableCharactersOnly;
    case InputKind::Url:
        return Qt::ImhUrlCharactersOnly;
    case InputKind::Number:
        return Qt::ImhFormattedNumbersOnly;
    case InputKind::Text:
        break;
    }
    return Qt::ImhNone;
}

// The document's characters exactly as typed: toPlainText() would turn no-break spaces into
// spaces, so only the block and line separators become line feeds.
QString typedText(const QTextDocument& document) {
    QString text = document.toRawText();
    for (QChar& c : text)
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = QLatin1Char('\n');
    return text;
}

} // namespace

FormTextField::FormTextField(const QString& label, const QString& value, ChangeHandler onChange,
                             const FormTextOptions& options, QWidget* parent)
    : FormFieldFrame(translate(label), parent)
    , m_onChange(std::move(onChange))
    , m_options(options)
    , m_sourceLabel(label) {
    if (m_options.lines > 1)
        createMultiLine(value);
    else
        createSingleLine(value);
    m_reported = text();
    setBareInput(editor()); // the frame around it draws box and label
    setFocusProxy(editor());
    trackFocusOf(editor());
    retranslate();
}

void FormTextField::retranslate() {
    setLabel(translate(m_sourceLabel));
    m_hint = m_options.hint.isEmpty() ? QString() : translate(m_options.hint);
    editor()->setAccessibleName(label());
    updateLabel();
}

void FormTextField::changeEvent(QEvent* event) {
    FormFieldFrame::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

void FormTextField::createSingleLine(const QString& value) {
    m_line = new QLineEdit(this);
    QFont textFont = m_line->font();
    textFont.setPixelSize(textPixelSize);
    m_line->setFont(textFont);
    m_line->setFrame(false);
    m_line->setMaxLength(m_options.maxChars);
    m_line->setInputMethodHints(hintsFor(m_options.kind));
    m_line->setText(value);
    m_line->setCursorPosition(0);
    connect(m_line, &QLineEdit::textChanged, this, &FormTextField::textEdited);
}

void FormTextField::createMultiLine(const QString& value) {
    m_multi = new QTextEdit(this);
    QFont textFont = m_multi->font();
    textFont.setPixelSize(textPixelSize);
    m_multi->setFont(textFont);
    m_multi->setAcceptRichText(false);
    m_multi->setFrameShape(QFrame::NoFrame);
    m_multi->setTabChangesFocus(true);
    m_multi->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_multi->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_multi->setLineWrapMode(QTextEdit::WidgetWidth);
    m_multi->setInputMethodHints(Qt::ImhMultiLine);
    m_multi->viewport()->setAutoFillBackground(false);
    QTextDocument* document = m_multi->document();
    document->setDocumentMargin(0);
    m_multi->setPlainText(value.left(m_options.maxChars));
    applyLineHeight();
    setRestingLabelCentre(multiLinePadding + multiLineHeight / 2);
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastEditEnd = position + added; });
    connect(m_multi, &QTextEdit::textChanged, this, &FormTextField::textEdited);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FormTextField::fitHeightToText);
    fitHeightToText();
}

// Every line of a multi-line field is 24 px tall; new lines inherit it from the block they split.
void FormTextField::applyLineHeight() {
    QTextBlockFormat format;
    format.setLineHeight(multiLineHeight, QTextBlockFormat::FixedHeight);
    QTextCursor cursor(m_multi->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeBlockFormat(format);
    m_multi->document()->clearUndoRedoStacks();
}

QString FormTextField::text() const {
    return m_line ? m_line->text() : typedText(*m_multi->document());
}

QWidget* FormTextField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_multi);
}

void FormTextField::reload(const QString& value) {
    if (value == text())
        return;
    m_reloading = true;
    if (m_line) {
        m_line->setText(value);
    } else {
        m_multi->setPlainText(value.left(m_options.maxChars));
        applyLineHeight();
    }
    m_reloading = false;
    m_reported = text();
    updateLabel();
}

void FormTextField::textEdited() {
    if (m_cutting)
        return;
    if (m_multi)
        cutToMaxChars();
    else
        dropBrokenPair();
    updateLabel();
    const QString current = text();
    // A keystroke cut away entirely changed nothing.
    if (m_reloading || current == m_reported)
        return;
    m_reported = current;
    if (m_onChange)
        m_onChange(current);
}

// A paste or a keystroke that would go beyond maxChars loses the part of its own text that does
// not fit, so the text before and after the caret stays as it was.
void FormTextField::cutToMaxChars() {
    QTextDocument* document = m_multi->document();
    const int length = document->characterCount() - 1;
    const int excess = length - m_options.maxChars;
    if (excess <= 0)
        return;
    const int end = std::clamp(m_lastEditEnd, excess, length);
    int start = end - excess;
    // Never leave half of a surrogate pair behind.
    if (start > 0 && document->characterAt(start - 1).isHighSurrogate())
        --start;
    m_cutting = true;
    QTextCursor cursor(document);
    cursor.joinPreviousEditBlock();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    cursor.endEditBlock();
    m_cutting = false;
}

// The line edit cuts a paste at its maximum length wherever that falls, which can be between the
// halves of a surrogate pair; the half left behind goes too.
void FormTextField::dropBrokenPair() {
    const QString current = m_line->text();
    const int caret = m_line->cursorPosition();
    if (caret == 0 || !current[caret - 1].isHighSurrogate() ||
        (caret < current.size() && current[caret].isLowSurrogate()))
        return;
    m_cutting = true;
    m_line->setSelection(caret - 1, 1);
    m_line->del();
    m_cutting = false;
}

// A multi-line field shows every line of its text and never scrolls inside.
void FormTextField::fitHeightToText() {
    if (!m_multi)
        return;
    const qreal textHeight = m_multi->document()->documentLayout()->documentSize().height();
    const int shown = std::max(m_options.lines * multiLineHeight, int(std::ceil(textHeight)));
    const int fullHeight = labelOverhang + multiLinePadding + shown + multiLinePadding;
    if (height() != fullHeight)
        setFixedHeight(fullHeight);
}

void FormTextField::resizeEvent(QResizeEvent* event) {
    FormFieldFrame::resizeEvent(event);
    const QRect box = boxRect();
    const int left = horizontalPadding;
    const int right = trailingSpace();
    if (m_line) {
        m_line->setGeometry(
            visualRect(QRect(left - lineEditInnerMargin, box.top(),
                             box.width() - left - right + lineEditInnerMargin, box.height())));
        return;
    }
    // QLineEdit draws its text one pixel further in than QTextEdit; keep both text columns aligned.
    m_multi->setGeometry(
        visualRect(QRect(left + 1, box.top() + multiLinePadding, box.width() - left - right - 1,
                         box.height() - 2 * multiLinePadding)));
}

void FormTextField::focusChanged(bool) {
    updateLabel();
}

bool FormTextField::eventFilter(QObject* watched, QEvent* event) {
    // A line scrolled along while typing shows its start again once the focus moves on; a switch
    // of windows or the field's own menu leaves it as it was.
    if (watched == m_line && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            m_line->setCursorPosition(0);
    }
    return FormFieldFrame::eventFilter(watched, event);
}

void FormTextField::updateLabel() {
    const bool focused = editorHasFocus();
    const QString placeholder = focused ? m_hint : QString();
    if (m_line) {
        if (m_line->placeholderText() != placeholder)
            m_line->setPlaceholderText(placeholder);
    } else if (m_multi->placeholderText() != placeholder) {
        m_multi->setPlaceholderText(placeholder);
    }
    const bool empty = m_line ? m_line->text().isEmpty() : m_multi->document()->isEmpty();
    setLabelFloating(focused || !empty);
}

} // namespace ventrale
