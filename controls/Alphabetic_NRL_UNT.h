#pragma once

#include <QString>
#include <QStringList>

// Persian words of amounts and solar dates. The printed words of the core services
// are built from the same tables and rules.

namespace PersianWords {
extern const char16_t *const Units[10];     // 0 .. 9
extern const char16_t *const Teens[10];     // 10 .. 19
extern const char16_t *const Tens[10];      // 20 .. 90 at index 2 .. 9
extern const char16_t *const Hundreds[10];  // 100 .. 900 at index 1 .. 9
extern const char16_t *const Scales[5];     // per group of three digits, from the right
extern const char16_t *const Zero;
extern const char16_t *const Joiner;        // " و "
}  // namespace PersianWords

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
