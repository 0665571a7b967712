#pragma once

#include <QString>

#include "platform/color/Color.h"

// The calendar of a date value (date edits and the style manager's date settings).
enum TCalendarType { ctGregorian, ctSolar };

// A lighter mix of two colours (system colours resolved); with shade the mix
// moves a quarter of its distance further away from the middle grey.
TColor BlendColor(TColor color1, TColor color2, bool shade);

// The characters of text that are numbers in Unicode (Nd, Nl, No), "." and "-",
// in their order; every other character is dropped. Digits of any script pass unchanged.
QString KeepNumericChars(const QString &text);

// Groups the integer digits of a text without separators by ","; a fraction after
// the first "." is kept as it is. An empty text gives "0".
QString AddThousandSeparators(const QString &text);

// The text without any ","; an empty text gives "0".
QString StripThousandSeparators(const QString &text);
