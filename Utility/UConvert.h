#pragma once

#include <QString>

// Persian words of amounts and solar dates as they are printed on cheques.

// Words of an amount text (digits, optional sign and "."), rounded half to even to a
// whole number; empty for a negative amount or a text that is not such an amount.
QString NumberToWords(const QString &Text);
QString ThreeDigitsToWords(int n);
QString TwoDigitsToWords(const QString &Day);
// Words of a "yyyy/mm/dd" date of the years 1301 to 1498, with the weekday in front
// when asked; empty for other years and for days the calendar does not have.
QString DateToWords(const QString &Date, bool WithWeekday);
