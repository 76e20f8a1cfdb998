#include "app/ui/form_text_field.h"

#include "app/base/translate.h"

#include <QAbstractTextDocumentLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace ventrale {

namespace {

constexpr int textPixels = 15;
constexpr int multiLinePadding = 16;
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
    case InputKind::Text:
        break;
    }
    return Qt::ImhNone;
}

// The editors draw only their text: the frame around them draws box and label.
const char* const bareEditorStyle = "QLineEdit, QPlainTextEdit { border: none; background: transparent; "
                                    "padding: 0; margin: 0; }";

} // namespace

FormTextField::FormTextField(const QString& label, const QString& value, ChangeHandler onChange,
                             const FormTextOptions& options, QWidget* parent)
    : FormFieldFrame(translate(label), parent)
    , m_onChange(std::move(onChange))
    , m_options(options)
    , m_hint(options.hint.isEmpty() ? QString() : translate(options.hint)) {
    if (m_options.lines > 1)
        createMultiLine(value);
    else
        createSingleLine(value);
    m_reported = text();
    editor()->setAccessibleName(this->label());
    editor()->setStyleSheet(QString::fromLatin1(bareEditorStyle));
    setFocusProxy(editor());
    trackFocusOf(editor());
    updateLabel();
}

void FormTextField::createSingleLine(const QString& value) {
    m_line = new QLineEdit(this);
    QFont textFont = m_line->font();
    textFont.setPixelSize(textPixels);
    m_line->setFont(textFont);
    m_line->setFrame(false);
    m_line->setMaxLength(m_options.maxChars);
    m_line->setInputMethodHints(hintsFor(m_options.kind));
    m_line->setText(value);
    m_line->setCursorPosition(0);
    connect(m_line, &QLineEdit::textChanged, this, &FormTextField::textEdited);
}

void FormTextField::createMultiLine(const QString& value) {
    m_plain = new QPlainTextEdit(this);
    QFont textFont = m_plain->font();
    textFont.setPixelSize(textPixels);
    m_plain->setFont(textFont);
    m_plain->setFrameShape(QFrame::NoFrame);
    m_plain->setTabChangesFocus(true);
    m_plain->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_plain->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_plain->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_plain->setInputMethodHints(Qt::ImhMultiLine);
    m_plain->document()->setDocumentMargin(0);
    m_plain->viewport()->setAutoFillBackground(false);
    m_plain->setPlainText(value.left(m_options.maxChars));
    setRestingLabelCentre(multiLinePadding + lineHeight() / 2);
    QTextDocument* document = m_plain->document();
    connect(document, &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { m_lastEditEnd = position + added; });
    connect(m_plain, &QPlainTextEdit::textChanged, this, &FormTextField::textEdited);
    connect(document->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this,
            &FormTextField::fitHeightToText);
    fitHeightToText();
}

QString FormTextField::text() const {
    return m_line ? m_line->text() : m_plain->toPlainText();
}

QWidget* FormTextField::editor() const {
    return m_line ? static_cast<QWidget*>(m_line) : static_cast<QWidget*>(m_plain);
}

void FormTextField::reload(const QString& value) {
    if (value == text())
        return;
    m_reloading = true;
    if (m_line) {
        m_line->setText(value);
    } else {
        m_plain->setPlainText(value.left(m_options.maxChars));
    }
    m_reloading = false;
    m_reported = text();
    updateLabel();
}

void FormTextField::textEdited() {
    if (m_cutting)
        return;
    if (m_plain)
        cutToMaxChars();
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
    QTextDocument* document = m_plain->document();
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

int FormTextField::lineHeight() const {
    return QFontMetrics(editor()->font()).lineSpacing();
}

// A multi-line field shows every line of its text and never scrolls inside.
void FormTextField::fitHeightToText() {
    if (!m_plain)
        return;
    const qreal documentLines = m_plain->document()->documentLayout()->documentSize().height();
    const int lines = std::max(m_options.lines, int(std::ceil(documentLines)));
    const int boxHeight = multiLinePadding + lines * lineHeight() + multiLinePadding;
    if (height() != labelOverhang + boxHeight)
        setFixedHeight(labelOverhang + boxHeight);
}

void FormTextField::resizeEvent(QResizeEvent* event) {
    FormFieldFrame::resizeEvent(event);
    const QRect box = boxRect();
    const int left = horizontalPadding;
    const int right = trailingSpace();
    if (m_line) {
        m_line->setGeometry(left - lineEditInnerMargin, box.top(),
                            box.width() - left - right + lineEditInnerMargin, box.height());
    } else {
        m_plain->setGeometry(left, box.top() + multiLinePadding, box.width() - left - right,
                             box.height() - 2 * multiLinePadding);
    }
}

void FormTextField::focusChanged(bool) {
    updateLabel();
}

void FormTextField::updateLabel() {
    const bool focused = editorHasFocus();
    const QString placeholder = focused ? m_hint : QString();
    if (m_line) {
        if (m_line->placeholderText() != placeholder)
            m_line->setPlaceholderText(placeholder);
    } else if (m_plain->placeholderText() != placeholder) {
        m_plain->setPlaceholderText(placeholder);
    }
    setLabelFloating(focused || !text().isEmpty());
}

} // namespace ventrale
