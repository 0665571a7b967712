#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The date names the whole process shares: the Solar month names that date edits
// spell their dates with, and the long Gregorian month and day names used when
// dates are written with names. Date edits replace them (from their style manager
// or when they write English words) and every later formatting sees the change.
// Our own object, so neither the C library's nor Qt's locale is touched.
// Main thread only.
class TProcessDateNames
{
public:
    static TProcessDateNames &Instance();

    QStringList SolarMonthNames() const { return m_solarMonths; }
    // Taken only when exactly twelve names are given; answers whether they were.
    bool SetSolarMonthNames(const QStringList &names);

    // January first.
    QStringList LongMonthNames() const { return m_longMonths; }
    bool SetLongMonthNames(const QStringList &names);
    // Sunday first.
    QStringList LongDayNames() const { return m_longDays; }
    bool SetLongDayNames(const QStringList &names);  // exactly seven

    // A Gregorian date written with a pattern of "yyyy", "yy", "mmmm", "mm", "m",
    // "dddd", "dd", "d" and literal text, with the long names above.
    QString FormatGregorian(const QDate &date, const QString &pattern) const;

    // The names a fresh process starts with.
    void Reset();

private:
    TProcessDateNames();
    QStringList m_solarMonths;
    QStringList m_longMonths;
    QStringList m_longDays;
};

// The English names a Gregorian date edit writes its words with.
QStringList EnglishLongMonthNames();
QStringList EnglishLongDayNames();
