// Report templates (shipped, designed or from packages): a template that loads
// writes itself out as XML that loads again to the same XML, and every text's
// expressions compile against the deposit slip's scope without harm.
#include "FuzzSupport.h"
#include "platform/report/ReportExpression.h"
#include "platform/report/ReportTemplate.h"

#include <QBuffer>

using namespace Tarkeen;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    QByteArray bytes = FuzzBytes(Data, Size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QString error;
    const auto report = ReportTemplate::load(buffer, &error);
    if (!report) {
        FUZZ_CHECK(!error.isEmpty());
        return 0;
    }
    QByteArray xml = report->toXml();
    QBuffer again(&xml);
    again.open(QIODevice::ReadOnly);
    const auto reloaded = ReportTemplate::load(again, &error);
    FUZZ_CHECK(reloaded.has_value());
    FUZZ_CHECK(reloaded->toXml() == xml);
    ReportScope scope;
    scope.description = {QStringLiteral("Bank"), QStringLiteral("CopiesCount=2")};
    scope.setDataset(QStringLiteral("frxQuery"),
                     std::make_shared<MemoryDataset>(QStringList{QStringLiteral("Serial"), QStringLiteral("Price")},
                                                     std::vector<QVariantList>{{QStringLiteral("1"), 5}}));
    CheckTemplateExpressions(*report, scope);
    return 0;
}
