/*
 * Strips and inserts the "," grouping of number texts and words a balance by its sign;
 * FormatThousands works on the characters alone and checks no digits.
 */
#include "Utility/String_Utility_UNT.h"

QString RemoveThousandSeparators(const QString &Text)
{
    return QString(Text).remove(QLatin1Char(','));
}

QString FormatThousands(const QString &Text)
{
    const qsizetype point = Text.indexOf(QLatin1Char('.'));
    QString whole = point < 0 ? Text : Text.left(point);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(','));
    // "-123456" gets commas at 4 and 1, giving "-,123,456"; the one behind the sign is dropped.
    if (whole.startsWith(QLatin1String("-,")))
        whole.remove(1, 1);
    return point < 0 ? whole : whole + Text.mid(point);
}

QString GetBalanceStatus(double Amount)
{
    if (Amount > 0)
        return QString::fromUtf8("بستانکار");
    if (Amount < 0)
        return QString::fromUtf8("بدهکار");
    return QString::fromUtf8("بي حساب");
}
