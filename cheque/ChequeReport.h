#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "cheque/ChequeLayout.h"
#include "platform/report/ReportEngine.h"

class QPrinter;
class QWidget;

namespace Tarkeen {
class ReportPreview;
}

// The report frxTarkeen: one page "Page1" with the cheque's objects by name
// (imgBackground, memDate ... memNationalCode, LineShape) on a page set-up.
std::shared_ptr<Tarkeen::ReportTemplate> MakeChequeReport(const ChequePage &page, const ChequePageSetup &setup);

// The report prepared for output; the word texts whose font is "IranNastaliq"
// get two blanks in front.
Tarkeen::PreparedReport PrepareCheque(const ChequePage &page, const ChequePageSetup &setup);

// Prints the cheque on the print page. askPrinter, when given, runs after the
// printer has the page's size and may change it or cancel (false). With the
// page-size swap on the printer keeps the paper it has then. Answers true once
// the job is finished.
bool PrintCheque(const ChequePage &page, const ChequeInput &in, QPrinter &printer,
                 const std::function<bool(QPrinter &)> &askPrinter = {}, QString *error = nullptr);

// The preview on the cheque-sized page; printing from it prints the print page.
std::unique_ptr<Tarkeen::ReportPreview> MakeChequePreview(const ChequePage &page, const ChequeInput &in,
                                                          QWidget *parent = nullptr);
