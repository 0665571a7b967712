#pragma once

#include <QList>

#include "forms/BankPrintForm.h"

// The report calls of one test: each request, and what the preview answers about printing.
class ReportRecorder
{
public:
    ReportRecorder() : m_previous(BankPrintReport())
    {
        BankPrintReport() = [this](const TDockReportRequest &Request) {
            Requests << Request;
            return Printed;
        };
    }
    ~ReportRecorder() { BankPrintReport() = m_previous; }
    QList<TDockReportRequest> Requests;
    bool Printed = true;

private:
    TBankPrintReport m_previous;
};
