#include "app/theme/style.h"

#include "app/theme/button_focus_ring.h"
#include "app/theme/interface_fonts.h"
#include "app/theme/style_sheet.h"
#include "app/theme/theme_manager.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <cmath>
#include <memory>

namespace ventrale {

namespace {

// The style sheet is rebuilt a few times per transition; the palette on every frame.
constexpr int styleSheetSteps = 3;

QColor withOpacity(QColor colour, double opacity) {
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QPalette paletteOf(const ColourScheme& s) {
    QPalette p;
    const auto set = [&p](QPalette::ColorRole role, const QColor& colour, const QColor& disabled) {
        p.setColor(QPalette::Active, role, colour);
        p.setColor(QPalette::Inactive, role, colour);
        p.setColor(QPalette::Disabled, role, disabled);
    };
    const QColor disabledText = withOpacity(s.onSurface, 0.38);
    set(QPalette::Window, s.pageBackground, s.pageBackground);
    set(QPalette::WindowText, s.onSurface, disabledText);
    set(QPalette::Base, s.surface, s.surface);
    set(QPalette::AlternateBase, s.surfaceContainerLow, s.surfaceContainerLow);
    set(QPalette::Text, s.onSurface, disabledText);
    set(QPalette::PlaceholderText, s.onSurfaceVariant, disabledText);
    set(QPalette::Button, s.surfaceContainerLow, s.surfaceContainerLow);
    set(QPalette::ButtonText, s.onSurface, disabledText);
    set(QPalette::BrightText, s.error, s.error);
    set(QPalette::Highlight, s.primary, withOpacity(s.onSurface, 0.12));
    set(QPalette::HighlightedText, s.onPrimary, disabledText);
    set(QPalette::ToolTipBase, s.inverseSurface, s.inverseSurface);
    set(QPalette::ToolTipText, s.inverseOnSurface, s.inverseOnSurface);
    set(QPalette::Link, s.primary, disabledText);
    set(QPalette::LinkVisited, s.tertiary, disabledText);
    set(QPalette::Light, s.surfaceContainerLowest, s.surfaceContainerLowest);
    set(QPalette::Midlight, s.surfaceContainerHigh, s.surfaceContainerHigh);
    set(QPalette::Mid, s.outlineVariant, s.outlineVariant);
    set(QPalette::Dark, s.outline, s.outline);
    set(QPalette::Shadow, s.shadow, s.shadow);
    return p;
}

void applyScheme(QApplication& app, const ColourScheme& scheme, bool withStyleSheet) {
    app.setPalette(paletteOf(scheme));
    if (withStyleSheet)
        app.setStyleSheet(applicationStyleSheet(scheme));
}

// A widget not yet polished takes its rules when it first is (at the latest when it is shown);
// polishing it now as well would match every rule of the style sheet against it twice.
void restyle(QWidget* widget) {
    if (!widget->testAttribute(Qt::WA_WState_Polished))
        return;
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    widget->update();
}

} // namespace

void installApplicationStyle(QApplication& app, FallbackFaces fallbackFaces) {
    ThemeManager& theme = ThemeManager::instance(); // reads the platform palette before it is replaced
    registerInterfaceFonts();
    if (fallbackFaces == FallbackFaces::WithStyle)
        registerFallbackFaces();
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        app.setStyle(fusion);
    const QFont font = interfaceFont(14);
    app.setFont(font);
    applyScheme(app, theme.scheme(), true);
    // Some platforms give kinds of widgets a system font of their own (Windows: the menus, tooltips,
    // message boxes, status bars and item views), which they would go on being drawn in. Set after
    // the first style sheet, whose style starts them again from the platform's.
    for (const char* kind : {"QMenu", "QMenuBar", "QTipLabel", "QMessageBox", "QStatusBar",
                             "QAbstractItemView", "QDockWidgetTitle", "QMdiSubWindowTitleBar"})
        app.setFont(font, kind);
    ButtonFocusRing::install(app);

    auto lastStep = std::make_shared<int>(styleSheetSteps);
    QObject::connect(&theme, &ThemeManager::schemeChanged, &app, [&app, &theme, lastStep] {
        const int step = int(std::floor(theme.transitionProgress() * styleSheetSteps));
        const bool rebuild = step != *lastStep && step > 0;
        *lastStep = step;
        applyScheme(app, theme.scheme(), rebuild);
    });
}

void setButtonVariant(QWidget* button, const char* variant) {
    button->setProperty("variant", QString::fromLatin1(variant));
    restyle(button);
}

void setBareInput(QWidget* input) {
    input->setProperty("bare", true);
    restyle(input);
}

} // namespace ventrale
