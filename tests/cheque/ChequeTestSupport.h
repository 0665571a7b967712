#pragma once

#include <QStringList>

#include "cheque/ChequeLayout.h"

// Every character is as wide as the font's size in points, in report units;
// lines are twice that high; wrapping breaks greedily at blanks. Counts and
// sizes can then be worked out by hand.
class FixedMeasurer final : public ChequeMeasurer {
public:
    double TextWidth(const Tarkeen::ReportFont &font, const QString &text, double letterSpacing = 0) const override
    {
        return text.size() * (font.size + letterSpacing);
    }
    QStringList WrapLines(const Tarkeen::ReportFont &font, const QString &text, double width) const override
    {
        QStringList lines;
        QString line;
        for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (!line.isEmpty() && TextWidth(font, joined) > width) {
                lines << line;
                line = word;
            } else {
                line = joined;
            }
        }
        lines << line;
        return lines;
    }
    double LineHeight(const Tarkeen::ReportFont &font) const override { return 2 * font.size; }
};

inline ChequeMemo FixedMemo(const QString &text, double width, double size, const QString &fontName = QStringLiteral("Nirel"))
{
    ChequeMemo m;
    m.name = QStringLiteral("memToName");
    m.text = text;
    m.width = width;
    m.font.name = fontName;
    m.font.size = size;
    return m;
}
