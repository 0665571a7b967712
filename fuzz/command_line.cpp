// The main program's command line (arguments split at NUL bytes): three or four
// arguments open a cheque, with a template id only when the fourth is a whole
// number; the cheque form's items keep each value as one item.
#include "FuzzSupport.h"
#include "forms/ChequeCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QStringList arguments = FuzzText(Data, Size).split(QChar(0));
    const TChequeCommandLine line = ReadChequeCommandLine(arguments);
    if (arguments.size() != 3 && arguments.size() != 4) {
        FUZZ_CHECK(line.Mode == TChequeCommandLine::Normal);
        return 0;
    }
    if (line.Mode == TChequeCommandLine::BadTemplateId) {
        FUZZ_CHECK(arguments.size() == 4 && !line.TemplateId);
        return 0;
    }
    FUZZ_CHECK(line.Mode == TChequeCommandLine::Cheque);
    FUZZ_CHECK(line.TemplateId.has_value() == (arguments.size() == 4));
    const QStringList items = ChequeCommandLineItems(line.Date, line.Amount, line.Payee, line.TemplateId);
    FUZZ_CHECK(items.size() == (line.TemplateId ? 12 : 11));
    FUZZ_CHECK(items.contains(line.Payee));
    return 0;
}
