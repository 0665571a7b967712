// Expressions in report texts: any text compiles (with its faults listed) and
// evaluates on every row and page without harm; a text without brackets is
// itself.
#include "FuzzSupport.h"
#include "platform/report/ReportExpression.h"

using namespace Tarkeen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    static ReportScope scope = [] {
        ReportScope s;
        s.description = {QStringLiteral("بانک ملت"), QStringLiteral("CopiesCount=2")};
        s.setDataset(QStringLiteral("frxQuery"),
                     std::make_shared<MemoryDataset>(
                         QStringList{QStringLiteral("Serial"), QStringLiteral("Price"), QStringLiteral("ChequeDate")},
                         std::vector<QVariantList>{{QStringLiteral("12"), 2500000, QStringLiteral("1403/01/05")},
                                                   {QVariant(), -1.5, QStringLiteral("x")}}));
        return s;
    }();
    const QString text = FuzzText(Data, Size);
    QStringList errors;
    const ReportText compiled = ReportText::compile(text, scope, true, &errors);
    ReportPosition position;
    position.dataset = scope.dataset(QStringLiteral("frxQuery"));
    for (int row = 0; row < 2; ++row) {
        position.row = row;
        position.line = row + 1;
        compiled.evaluate(position);
    }
    if (!text.contains(QLatin1Char('[')))
        FUZZ_CHECK(compiled.evaluate(position) == text);
    return 0;
}
