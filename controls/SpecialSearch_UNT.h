#pragma once

#include "controls/SearchCondition.h"

// The condition of an advanced search text on one field. Operators: "|" separates
// alternatives, "+t" adds "contains t" and "-t" adds "is not t" to every
// alternative before it. In number mode the whole text is one equality.
// An expression that cannot be read (an operator at the start, two operators in
// a row, a blank term, more than kMaxSearchExpressionLength characters) raises ESearchError; a trailing operator is ignored and
// an empty text gives no condition.
// Longer expressions are refused as unreadable.
constexpr qsizetype kMaxSearchExpressionLength = 1000;

TSearchCondition ParseSearchCondition(const QString &text, const QString &fieldName, bool stringMode,
                                      bool positiveStart);
// The same condition's text.
QString ParseSearchExpression(const QString &text, const QString &fieldName, bool stringMode, bool positiveStart);

// The condition "field = number" of a verified number; none when text is not a number.
TSearchCondition NumberEquals(const QString &text, const QString &fieldName, const QString &shown);
