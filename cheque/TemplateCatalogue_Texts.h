/*
 * Keeps the Persian wording of the template catalogue in one place, as inline constants shared by
 * the sources that include it; KilobyteSuffix starts with a blank because CatalogueSizeText
 * appends it straight to the capacity.
 */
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
inline const QString UnsignedCatalogue =
    QStringLiteral("فهرست قالب های دریافتی امضای سازنده برنامه را ندارد و نمایش داده نمی شود.");

}  // namespace CatalogueTexts
