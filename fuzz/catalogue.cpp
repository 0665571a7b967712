// The template catalogue: a server line is kept only when its row passes the
// row check, and a kept row survives Offline.dat unchanged (what is shown online
// is what is shown offline); any Offline.dat gives only rows that pass the check.
#include "FuzzSupport.h"
#include "cheque/TemplateCatalogue.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const int choice = FuzzChoice(Data, Size);
    if (choice & 1) {
        QList<TCatalogueRow> rows;
        QString reason;
        QStringList skipped;
        if (CatalogueFromPacket(FuzzBytes(Data, Size), rows, reason, &skipped)) {
            for (const TCatalogueRow &row : std::as_const(rows))
                FUZZ_CHECK(CheckCatalogueRow(row, reason));
        } else {
            FUZZ_CHECK(!reason.isEmpty());
        }
        return 0;
    }
    TCatalogueRow row;
    QString reason;
    if (!ParseServerTemplateLine(FuzzText(Data, Size), 1, row, reason)) {
        FUZZ_CHECK(!reason.isEmpty());
        return 0;
    }
    FUZZ_CHECK(CheckCatalogueRow(row, reason));
    FUZZ_CHECK(!GetLocalFileName(row.URL).isEmpty());
    QList<TCatalogueRow> back;
    FUZZ_CHECK(CatalogueFromPacket(CatalogueToPacket({row}), back, reason));
    FUZZ_CHECK(back.size() == 1);
    FUZZ_CHECK(back.first() == row);
    return 0;
}
