#pragma once

class QApplication;

namespace Tarkeen {

// The product fonts are not shipped; map their names once to fonts that Debian has.
// Stored font texts keep the names they were saved with.
void InstallFontSubstitutions();

// Right-to-left layout, the Fusion style (so palettes colour every control alike)
// and the font substitutions. The program and the widget tests both use this.
void ConfigureApplication(QApplication &app);

}  // namespace Tarkeen
