#pragma once

#include "forms/PrintTemplateGet_UNT.h"

// Cash-slip templates: rows of PrintFiles with this part code, whose report
// files are named "CP_" + id.
constexpr int kCashSlipPartCode = 212;
extern const QString kCashSlipPrefix;

// Stores a chosen report-template file as a new cash-slip template.
class TCashPrint_GetTemplete_FRM : public TPrintTemplateGet_FRM
{
    Q_OBJECT
public:
    TCashPrint_GetTemplete_FRM();
};

extern TCashPrint_GetTemplete_FRM *CashPrint_GetTemplete_FRM;
