#pragma once

#include <QFont>
#include <QString>

// Stored font texts name faces of the machines the templates were made on.
// Each name is matched against the faces installed here once, and the answer
// kept: a name this machine does not have is drawn in the product face at
// once, instead of the font system searching a fallback for every text.
namespace Tarkeen::Font {

// The program's own face, drawn for a name that is not installed.
QString ProductFace();

// The family to draw a stored face name with: the installed family of that
// name (in its installed spelling), the name itself when the program maps it
// to installed faces (the product names), else the product face.
QString InstalledFamily(const QString &name);

// A font of the family InstalledFamily gives for name.
QFont InstalledFont(const QString &name);

// The font at factor times its size, whether its size is set in points or in pixels
// (a font set in pixels has no point size to scale).
QFont ScaledFont(const QFont &font, double factor);

// Drops the answers kept, for when the installed faces or the mapped names change.
void ForgetInstalledFamilies();

}  // namespace Tarkeen::Font
