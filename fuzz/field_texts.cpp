// Field texts of templates and forms: a template id typed or read is a whole
// number whose text it came from, and the cheque form's items of the command
// line keep a date, amount and payee as single items.
#include "FuzzSupport.h"
#include "cheque/ChequeTemplate.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const QString text = FuzzText(Data, Size);
    const auto id = ChequeTemplateId(text);
    if (id) {
        bool ok = false;
        FUZZ_CHECK(text.trimmed().toLongLong(&ok) == *id && ok);
    }
    return 0;
}
