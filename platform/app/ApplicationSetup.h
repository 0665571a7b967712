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

// Loads the toolkit's own Persian translations (its file, folder and print dialogs,
// its context menus) from the system's translations folder; false when they are
// not installed, and the toolkit then speaks English.
bool InstallToolkitTranslations(QApplication &app);

// Paths and file names read left to right inside the toolkit's file dialogs, also
// in the right-to-left program; the rest of the dialog stays right to left.
void KeepPathsLeftToRight(QApplication &app);

// Right-to-left layout, the Fusion style (so palettes colour every control alike),
// the font substitutions, the product font and the toolkit's Persian translations. The program and the widget tests both use this.
void ConfigureApplication(QApplication &app);

}  // namespace Tarkeen
