/*
 * Holds one process-wide set of date names and writes Gregorian dates with them. The constructor
 * fills the lists through Reset, and the setters swap a list only as a whole and only at its exact
 * length. FormatGregorian indexes the month and day lists without checking, so it relies on those
 * lengths.
 */
#include "controls/ProcessDateNames.h"

#include "controls/SmartFaDate_NRL_UNT.h"

QStringList EnglishLongMonthNames()
{
    return {QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
            QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
            QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
            QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
}

QStringList EnglishLongDayNames()
{
    return {QStringLiteral("Sunday"),   QStringLiteral("Monday"), QStringLiteral("Tuesday"),
            QStringLiteral("Wednesday"), QStringLiteral("Thursday"), QStringLiteral("Friday"),
            QStringLiteral("Saturday")};
}

TProcessDateNames &TProcessDateNames::Instance()
{
    // Built on the first call, so the default names are in place before anyone can read or replace
    // them.
    static TProcessDateNames names;
    return names;
}

TProcessDateNames::TProcessDateNames()
{
    Reset();
}

void TProcessDateNames::Reset()
{
    m_solarMonths = PersianMonthNames();
    m_longMonths = EnglishLongMonthNames();
    m_longDays = EnglishLongDayNames();
}

bool TProcessDateNames::SetSolarMonthNames(const QStringList &names)
{
    if (names.size() != 12)
        return false;
    m_solarMonths = names;
    return true;
}

bool TProcessDateNames::SetLongMonthNames(const QStringList &names)
{
    // A list of the wrong length changes nothing, and the names in use stay.
    if (names.size() != 12)
        return false;
    m_longMonths = names;
    return true;
}

bool TProcessDateNames::SetLongDayNames(const QStringList &names)
{
    if (names.size() != 7)
        return false;
    m_longDays = names;
    return true;
}

// The date must be valid, since its month and weekday become list indices. Tuesday 5 March 2024
// with "dddd, d mmmm yyyy" gives "Tuesday, 5 March 2024".
QString TProcessDateNames::FormatGregorian(const QDate &date, const QString &pattern) const
{
    QString out;
    const auto pad2 = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    int i = 0;
    // Counts how often the letter repeats from i on, ignoring case; the length of the run selects
    // the form, and i then skips the whole run.
    const auto run = [&](QChar c) {
        int n = 0;
        while (i + n < pattern.size() && pattern.at(i + n).toLower() == c)
            ++n;
        return n;
    };
    while (i < pattern.size()) {
        const QChar c = pattern.at(i).toLower();
        if (c == QLatin1Char('y')) {
            const int n = run(c);
            // Three or more letters give the full year, one or two its last two digits: 2024
            // becomes 24.
            out += n >= 3 ? QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) : pad2(date.year() % 100);
            i += n;
        } else if (c == QLatin1Char('m')) {
            const int n = run(c);
            out += n >= 3 ? m_longMonths.at(date.month() - 1) : n == 2 ? pad2(date.month()) : QString::number(date.month());
            i += n;
        } else if (c == QLatin1Char('d')) {
            const int n = run(c);
            // Qt counts Monday as 1 and Sunday as 7; the names start with Sunday.
            out += n >= 3 ? m_longDays.at(date.dayOfWeek() % 7) : n == 2 ? pad2(date.day()) : QString::number(date.day());
            i += n;
        } else {
            // Other characters are copied in their original case. There is no quoting, so y, m and
            // d cannot appear as literal text.
            out += pattern.at(i++);
        }
    }
    return out;
}
