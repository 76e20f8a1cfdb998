#pragma once

class QApplication;
class QWidget;

namespace ventrale {

// When the faces of the scripts Public Sans lacks are loaded: with the style, or by the caller
// (registerFallbackFaces) before the first text that needs them.
enum class FallbackFaces { WithStyle, ByCaller };

// Loads the interface fonts, installs the style that draws the shared components from the theme,
// and keeps palette and style sheet in step with ThemeManager.
void installApplicationStyle(QApplication& app, FallbackFaces fallbackFaces = FallbackFaces::WithStyle);

// Buttons take their look from the dynamic property "variant": "filled" (primary, 48 px tall,
// radius 10, label weight 600), "outlined" (48 px, radius 10), "text" (40 px) or "icon" (40 x 40).
void setButtonVariant(QWidget* button, const char* variant);

// An input inside a field's frame (a line or text edit, a combo box) that draws only its text,
// through the dynamic property "bare". One rule of the application's style sheet for all of them:
// a sheet of each input's own would be parsed and matched again for each.
void setBareInput(QWidget* input);

} // namespace ventrale
