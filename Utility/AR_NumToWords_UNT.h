#pragma once

#include <QString>

// Arabic words of a group of one to three digits followed by the form of the counted
// name (singular, dual or plural) that the count takes.
QString GroupToWordsAR(const QString &Group, const QString &Singular, const QString &Dual, const QString &Plural);

// Arabic words of an amount below a trillion with the given unit names; no words for
// a negative amount or a larger one.
QString NumToWordsAR(bool Only, const QString &UnitName, const QString &HundredthName, double Value);
