#include "app/theme/style_sheet.h"

#include "app/theme/theme.h"

#include <QHash>
#include <QRegularExpression>

namespace ventrale {

namespace {

QString css(const QColor& colour, double opacity = 1.0) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(colour.red())
        .arg(colour.green())
        .arg(colour.blue())
        .arg(QString::number(colour.alphaF() * opacity, 'f', 3));
}

// A state layer: the content colour laid over the container at the given opacity.
QString layered(const QColor& container, const QColor& content, double opacity) {
    const auto mixChannel = [opacity](int a, int b) { return int(a + (b - a) * opacity + 0.5); };
    return css(QColor(mixChannel(container.red(), content.red()),
                      mixChannel(container.green(), content.green()),
                      mixChannel(container.blue(), content.blue()), container.alpha()));
}

// Replaces every "@name" by its value; a name without a value is left as it stands.
QString fill(const QString& text, const QHash<QString, QString>& values) {
    static const QRegularExpression name(QStringLiteral("@([A-Za-z0-9]+)"));
    QString result;
    qsizetype end = 0;
    for (QRegularExpressionMatchIterator it = name.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        result += QStringView(text).mid(end, match.capturedStart() - end);
        result += values.value(match.captured(1), match.captured(0));
        end = match.capturedEnd();
    }
    result += QStringView(text).mid(end);
    return result;
}

// Written with @names that are filled from the scheme below.
constexpr auto templateText = R"(
QToolTip {
    background: @inverseSurface; color: @inverseOnSurface; border: none; border-radius: 4px;
    padding: 4px 8px; font-size: 12px;
}

QPushButton[variant="filled"], QToolButton[variant="filled"] {
    outline: none; background: @primary; color: @onPrimary; border: none; border-radius: 10px;
    min-height: 48px; min-width: 48px; padding: 0 24px; font-size: 15px; font-weight: 600;
}
QPushButton[variant="filled"]:hover, QToolButton[variant="filled"]:hover { background: @primaryHover; }
QPushButton[variant="filled"]:pressed, QToolButton[variant="filled"]:pressed { background: @primaryPressed; }
QPushButton[variant="filled"]:focus, QToolButton[variant="filled"]:focus { background: @primaryPressed; }
QPushButton[variant="filled"]:disabled, QToolButton[variant="filled"]:disabled {
    background: @disabledContainer; color: @disabledContent;
}

QPushButton[variant="outlined"], QToolButton[variant="outlined"] {
    outline: none; background: transparent; color: @primary; border: 1px solid @outline; border-radius: 10px;
    min-height: 46px; min-width: 46px; padding: 0 23px; font-size: 15px; font-weight: 600;
}
QPushButton[variant="outlined"]:hover, QToolButton[variant="outlined"]:hover { background: @primaryLayer8; }
QPushButton[variant="outlined"]:pressed, QToolButton[variant="outlined"]:pressed { background: @primaryLayer12; }
QPushButton[variant="outlined"]:focus, QToolButton[variant="outlined"]:focus { border-color: @primary; }
QPushButton[variant="outlined"]:disabled, QToolButton[variant="outlined"]:disabled {
    color: @disabledContent; border-color: @disabledContainer;
}

QPushButton[variant="text"], QToolButton[variant="text"] {
    outline: none; background: transparent; color: @primary; border: none; border-radius: 10px;
    min-height: 40px; padding: 0 12px; font-size: 14px; font-weight: 600;
}
QPushButton[variant="text"]:hover, QToolButton[variant="text"]:hover { background: @primaryLayer8; }
QPushButton[variant="text"]:pressed, QToolButton[variant="text"]:pressed { background: @primaryLayer12; }
QPushButton[variant="text"]:focus, QToolButton[variant="text"]:focus { background: @primaryLayer12; }
QPushButton[variant="text"]:disabled, QToolButton[variant="text"]:disabled { color: @disabledContent; }

QPushButton[variant="icon"], QToolButton[variant="icon"] {
    outline: none; background: transparent; border: none; border-radius: 20px;
    min-width: 40px; max-width: 40px; min-height: 40px; max-height: 40px; padding: 0;
}
QPushButton[variant="icon"]:hover, QToolButton[variant="icon"]:hover { background: @onSurfaceLayer8; }
QPushButton[variant="icon"]:pressed, QToolButton[variant="icon"]:pressed { background: @onSurfaceLayer12; }
QPushButton[variant="icon"]:focus, QToolButton[variant="icon"]:focus { background: @onSurfaceLayer12; }
QToolButton::menu-indicator { image: none; width: 0; }

QLineEdit, QPlainTextEdit, QTextEdit, QComboBox, QSpinBox, QDoubleSpinBox, QDateEdit {
    background: transparent; color: @onSurface; border: 1px solid @outline; border-radius: 10px;
    padding: 0 15px; font-size: 15px;
    selection-background-color: @selection; selection-color: @onSurface;
}
QLineEdit { padding: 0 13px; } /* the line edit keeps 2 px of its own inside */
QPlainTextEdit, QTextEdit { padding: 12px 11px; }
QLineEdit:hover, QPlainTextEdit:hover, QTextEdit:hover, QComboBox:hover, QSpinBox:hover,
QDoubleSpinBox:hover, QDateEdit:hover { border-color: @onSurface; }
QLineEdit:focus, QPlainTextEdit:focus, QTextEdit:focus, QComboBox:focus, QSpinBox:focus,
QDoubleSpinBox:focus, QDateEdit:focus { border: 2px solid @primary; padding: 0 14px; }
QLineEdit:focus { padding: 0 12px; }
QPlainTextEdit:focus, QTextEdit:focus { padding: 11px 10px; }
QLineEdit:disabled, QPlainTextEdit:disabled, QTextEdit:disabled, QComboBox:disabled {
    color: @disabledContent; border-color: @disabledContainer;
}
QLineEdit[invalid="true"], QPlainTextEdit[invalid="true"], QTextEdit[invalid="true"] { border-color: @error; }
QComboBox::drop-down { border: none; width: 40px; }
QComboBox QAbstractItemView {
    background: @surfaceContainer; color: @onSurface; border: 1px solid @outlineVariant;
    selection-background-color: @onSurfaceLayer8; selection-color: @onSurface; outline: none;
}

QMenu {
    background: @surfaceContainer; color: @onSurface; border: 1px solid @outlineVariant; border-radius: 8px;
    padding: 8px 0;
}
QMenu::item { padding: 14px 24px 14px 16px; min-height: 20px; background: transparent; }
QMenu::item:selected { background: @onSurfaceLayer8; }
QMenu::item:disabled { color: @disabledContent; }
QMenu::separator { height: 1px; background: @outlineVariant; margin: 8px 0; }

QScrollBar:vertical { background: transparent; width: 8px; margin: 2px 2px 2px 0; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0 2px 2px 2px; }
QScrollBar::handle:vertical { background: @scrollHandle; border-radius: 4px; min-height: 32px; }
QScrollBar::handle:horizontal { background: @scrollHandle; border-radius: 4px; min-width: 32px; }
QScrollBar::handle:hover { background: @scrollHandleHover; }
QScrollBar[resting="true"]::handle:vertical { background: transparent; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QProgressBar {
    background: @progressTrack; border: none; border-radius: 2px;
    min-height: 4px; max-height: 4px; color: transparent;
}
QProgressBar::chunk { background: @primary; border-radius: 2px; }

/* Inputs inside a field's frame draw only their text: the frame draws box, label and the drop-down
   arrow. Last, so that they win over the inputs' states above. */
QLineEdit[bare="true"], QTextEdit[bare="true"] { border: none; background: transparent; padding: 0; margin: 0; }
QComboBox[bare="true"] { border: none; background: transparent; padding: 0 16px; margin: 0; }
QComboBox[bare="true"]::drop-down { border: none; width: 0; }
QComboBox[bare="true"]::down-arrow { image: none; width: 0; }
)";

} // namespace

QString applicationStyleSheet(const ColourScheme& s) {
    return fill(QString::fromUtf8(templateText),
                {
                    {"inverseSurface", css(s.inverseSurface)},
                    {"inverseOnSurface", css(s.inverseOnSurface)},
                    {"primaryHover", layered(s.primary, s.onPrimary, 0.08)},
                    {"primaryPressed", layered(s.primary, s.onPrimary, 0.12)},
                    {"primaryLayer8", css(s.primary, 0.08)},
                    {"primaryLayer12", css(s.primary, 0.12)},
                    {"onSurfaceLayer8", css(s.onSurface, 0.08)},
                    {"onSurfaceLayer12", css(s.onSurface, 0.12)},
                    {"disabledContainer", css(s.onSurface, 0.12)},
                    {"disabledContent", css(s.onSurface, 0.38)},
                    {"onPrimary", css(s.onPrimary)},
                    {"primary", css(s.primary)},
                    {"outlineVariant", css(s.outlineVariant)},
                    {"outline", css(s.outline)},
                    {"surfaceContainer", css(s.surfaceContainer)},
                    {"surface", css(s.surface)},
                    {"onSurface", css(s.onSurface)},
                    {"selection", css(s.primary, 0.3)},
                    {"error", css(s.error)},
                    {"scrollHandleHover", css(s.onSurface, 0.45)},
                    {"scrollHandle", css(s.onSurface, 0.28)},
                    {"progressTrack", css(s.surfaceContainerHighest)},
                });
}

} // namespace ventrale
