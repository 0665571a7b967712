#pragma once

#include <QString>

#include <optional>

// The five-part font text that the database and the templates share:
// "name,charset,colour,size,style", for example "Nirel,178,-16777208,10,1".
// The charset is 0-255 (178 is Arabic), the colour a signed 32-bit colour
// value (system colours are negative), the size in points and the style a bit
// set (1 bold, 2 italic, 4 underline, 8 strike-out).
namespace Tarkeen::Font {

// The parts read from a font text; a part that is empty, not a number or out
// of range is absent, and the reader keeps its own default for it.
struct FontTextParts {
    QString name;                 // trimmed; empty when the text has none
    std::optional<int> charset;   // 0-255
    std::optional<int> color;
    std::optional<double> size;   // above 0 and below 1000
    std::optional<int> style;     // 0-15
};

// Reads a font text. Charset, colour and size count only when a comma follows
// them; the style is all that follows the fourth comma. None for a text
// without any comma.
std::optional<FontTextParts> ParseFontText(const QString &text);

// Writes a font text; numbers are decimal, the size without trailing zeros. A
// comma in the name is written as a blank, so the parts after it keep their places.
QString FormatFontText(const QString &name, int charset, int color, double size, int style);

}  // namespace Tarkeen::Font
