#pragma once

#include <QString>
#include <QStringList>

// Persian words of amounts and solar dates. The printed words of the core services
// (UConvert) are built on these routines, so screen and cheque always agree.

// Words of 0 .. 999 (empty for 0 and outside that range).
QString SpellNumberGroup(int n);

// Words of a two-character day number, each part led by the joiner.
QString SpellDayOrdinal(const QString &Day);

// Words of a text of decimal digits; empty for anything else or for more than
// the five groups of three digits that the scale words name.
QString SpellAmount(const QString &Digits);

// Words of a "yyyy/mm/dd" solar date of the years 1301 to 1498 with the given month
// names; empty for any other year or for a day that the calendar does not have.
QString SpellSolarDate(const QString &Date, const QStringList &MonthNames);
