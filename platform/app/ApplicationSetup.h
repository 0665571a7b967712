#pragma once

#include <QStringList>

class QApplication;
class QFont;


namespace Tarkeen {

// The product fonts are not shipped; map their names once to fonts that Debian has.
// Stored font texts keep the names they were saved with.
void InstallFontSubstitutions();
// The product font names mapped by InstallFontSubstitutions, as the stored font texts write them.
QStringList SubstitutedFontNames();

// The program's own face ("Nirel", bold, 13 pixels): the application font.
QFont ProductFont();

// Right-to-left layout, the Fusion style (so palettes colour every control alike),
// the font substitutions and the product font. The program and the widget tests both use this.
void ConfigureApplication(QApplication &app);

}  // namespace Tarkeen
