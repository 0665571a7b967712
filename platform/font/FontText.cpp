#include "platform/font/FontText.h"

#include <QLocale>
#include <QStringList>

#include <climits>

namespace Tarkeen::Font {

std::optional<FontTextParts> ParseFontText(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() < 2)
        return std::nullopt;
    const auto whole = [](const QString &part, int low, int high) -> std::optional<int> {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok, 10);
        return ok && value >= low && value <= high ? std::optional<int>(value) : std::nullopt;
    };
    FontTextParts font;
    font.name = parts[0].trimmed();
    if (parts.size() > 2)
        font.charset = whole(parts[1], 0, 255);
    if (parts.size() > 3)
        font.color = whole(parts[2], INT_MIN, INT_MAX);
    if (parts.size() > 4) {
        bool ok = false;
        const double size = QLocale::c().toDouble(parts[3].trimmed(), &ok);
        if (ok && size > 0 && size < 1000)
            font.size = size;
        font.style = whole(parts.mid(4).join(QLatin1Char(',')), 0, 15);
    }
    return font;
}

QString FormatFontText(const QString &name, int charset, int color, double size, int style)
{
    // Built in one step: a "%1" in a face name is text, not a place for the next number.
    // A name cannot hold the separator; a comma in it would shift every later part.
    const QLatin1Char comma(',');
    return QString(name).replace(comma, QLatin1Char(' ')) + comma + QString::number(charset) + comma
           + QString::number(color) + comma + QLocale::c().toString(size, 'g', 10) + comma + QString::number(style);
}

}  // namespace Tarkeen::Font
