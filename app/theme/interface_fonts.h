#pragma once

class QFont;
class QString;

namespace ventrale {

// Loads the Public Sans faces for the interface. Needs a QGuiApplication; called once, before the
// first text is laid out.
void registerInterfaceFonts();

// Loads the shipped faces of the scripts Public Sans lacks as its fallbacks, the first time it is
// called; must come before the first text that needs them is laid out, since Qt keeps the fallbacks
// it found for text laid out before.
void registerFallbackFaces();

// Whether Public Sans draws every character of text itself, so that it needs no fallback face.
bool interfaceFaceCovers(const QString& text);

// The interface font: Public Sans at the given pixel size and weight.
QFont interfaceFont(int pixelSize, int weight = 400);

} // namespace ventrale
