#pragma once

#include <QString>

// Texts of the online template catalogue.
namespace CatalogueTexts {

inline const QString ChequeGroup = QStringLiteral("قالب چک");
inline const QString DepositSlipGroup = QStringLiteral("قالب فيش واگذاري چک");
inline const QString CashSlipGroup = QStringLiteral("قالب فيش واريز نقدي");
inline const QString KilobyteSuffix = QStringLiteral(" کيلوبايت");
inline const QString FilePresent = QStringLiteral("فايل موجود است");
inline const QString FileMissing = QStringLiteral("فايل موجود نيست");

}  // namespace CatalogueTexts
