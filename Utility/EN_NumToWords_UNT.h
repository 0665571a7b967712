#pragma once

#include <QString>

// English words of a group of one to three digits ("121" gives "one hundred and twenty one ").
QString GroupToWordsEN(const QString &Group);

// English words of an amount with the given unit names. "ERROR:" for an amount of
// a quintillion or more, which has no scale word.
QString NumToWordsEN(bool Only, const QString &UnitName, const QString &HundredthName, double Value,
                     bool Currency);
