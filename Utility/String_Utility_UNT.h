#pragma once

#include <QString>

// Number texts: "," groups thousands and "." separates decimals, whatever the locale.

QString RemoveThousandSeparators(const QString &Text);
// Groups the digits before the decimal point by three ("-123456.5" gives "-123,456.5").
QString FormatThousands(const QString &Text);
// The side of an account balance: creditor, debtor or settled.
QString GetBalanceStatus(double Amount);
