/*
 * Helpers for colours and number texts: they blend two colours, filter out characters that are not
 * part of a number, and add or remove the "," between groups of three digits.
 */
#include "controls/Sharing_UNT.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

TColor BlendColor(TColor color1, TColor color2, bool shade)
{
    const TColor a = ColorToRGB(color1);
    const TColor b = ColorToRGB(color2);
    // For one channel, 0 and 100 give the midpoint 50, then 60 percent of the way to 225 gives
    // 155, and shade moves that to 163.25, which rounds to 163.
    auto mix = [shade](int x, int y) {
        double c = x + (y - x) * 0.5;
        c = c + (225 - c) * 0.6;
        if (shade)
            c = c - (122 - c) * 0.25;
        // std::rint rounds halves to even in the default rounding mode.
        return std::clamp(static_cast<int>(std::rint(c)), 0, 255);
    };
    return RGBColor(mix(GetRValue(a), GetRValue(b)), mix(GetGValue(a), GetGValue(b)),
                    mix(GetBValue(a), GetBValue(b)));
}

QString KeepNumericChars(const QString &text)
{
    QString result;
    result.reserve(text.size());
    // Walk by code point so numbers outside the basic plane survive as pairs.
    for (qsizetype i = 0; i < text.size();) {
        char32_t cp = text.at(i).unicode();
        qsizetype len = 1;
        // A surrogate without its partner stays a single unit; it is no number and is dropped.
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            len = 2;
        }
        const bool keep = cp < 0x80 ? ((cp >= '0' && cp <= '9') || cp == '.' || cp == '-')
                                    : QChar::isNumber(cp);
        if (keep)
            result.append(QStringView(text).mid(i, len));
        i += len;
    }
    return result;
}

QString AddThousandSeparators(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    QString whole = text;
    QString fraction;
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        fraction = whole.mid(dot);
        whole.truncate(dot);
    }
    // Inserting from the right keeps the positions still to come valid: "1234567" becomes
    // "1234,567", then "1,234,567".
    for (qsizetype n = whole.size(); n > 3; n -= 3)
        whole.insert(n - 3, QLatin1Char(','));
    // The loop counts a minus sign like a digit, so "-123" turns into "-,123" and the stray
    // separator has to go.
    if (whole.startsWith(QLatin1String("-,")))
        whole.remove(1, 1);
    return whole + fraction;
}

QString StripThousandSeparators(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("0");
    QString result = text;
    result.remove(QLatin1Char(','));
    return result;
}
