/*
 * Sets up the shared template dialog for cash slips by passing its base class the names, titles,
 * file prefix and part code to work with.
 */
#include "forms/CashPrint_GetTemplete_UNT.h"

TCashPrint_GetTemplete_FRM *CashPrint_GetTemplete_FRM = nullptr;
const QString kCashSlipPrefix = QStringLiteral("CP_");

TCashPrint_GetTemplete_FRM::TCashPrint_GetTemplete_FRM()
    : TPrintTemplateGet_FRM({QStringLiteral("CashPrint_GetTemplete_FRM"), QStringLiteral("CashPrint"),
                             QStringLiteral("تعیین عنوان قالب فیش نقدی"), QStringLiteral("قالب فيش نقدي"), kCashSlipPrefix,
                             kCashSlipPartCode})
{
}
