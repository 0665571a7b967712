#include "forms/DepositPrint_GetTemplete_UNT.h"

TDepositPrint_GetTemplete_FRM *DepositPrint_GetTemplete_FRM = nullptr;
const QString kDepositSlipPrefix = QStringLiteral("DP_");

TDepositPrint_GetTemplete_FRM::TDepositPrint_GetTemplete_FRM()
    : TPrintTemplateGet_FRM({QStringLiteral("DepositPrint_GetTemplete_FRM"), QStringLiteral("DepositPrint"),
                             QStringLiteral("تعیین عنوان قالب بانک"), QStringLiteral("قالب بانک"), kDepositSlipPrefix,
                             kDepositSlipPartCode})
{
}
