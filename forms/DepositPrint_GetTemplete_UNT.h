#pragma once

#include "forms/PrintTemplateGet_UNT.h"

// Deposit-slip templates: rows of PrintFiles with this part code, whose
// report files are named "DP_" + id.
constexpr int kDepositSlipPartCode = 210;
extern const QString kDepositSlipPrefix;

// Stores a chosen report-template file as a new deposit-slip template.
class TDepositPrint_GetTemplete_FRM : public TPrintTemplateGet_FRM
{
    Q_OBJECT
public:
    TDepositPrint_GetTemplete_FRM();
};

extern TDepositPrint_GetTemplete_FRM *DepositPrint_GetTemplete_FRM;
