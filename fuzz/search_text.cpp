// Search texts typed into the search boxes: a text is read or refused with a
// search error; what is read binds exactly one value to each placeholder, and
// no typed character reaches the SQL text outside a bound value.
#include "FuzzSupport.h"
#include "controls/SearchCondition.h"
#include "controls/SpecialSearch_UNT.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size)
{
    const int choice = FuzzChoice(Data, Size);
    const QString text = FuzzText(Data, Size);
    try {
        const TSearchCondition condition =
            ParseSearchCondition(text, QStringLiteral("Name"), choice & 1, choice & 2);
        QVariantList params;
        const QString sql = condition.Sql(params);
        FUZZ_CHECK(sql.count(QLatin1Char('?')) == params.size());
        // The only literal is the LIKE escape character the code writes itself.
        const QString own = QString(sql).remove(QStringLiteral(" ESCAPE '\\'"));
        FUZZ_CHECK(!own.contains(QLatin1Char(';')) && !own.contains(QLatin1Char('\'')) && !own.contains(QLatin1Char('"')));
    } catch (const ESearchError &) {
    }
    const QString number = VerifiedNumber(text);
    if (!number.isEmpty()) {
        bool ok = false;
        number.toDouble(&ok);
        FUZZ_CHECK(ok);
    }
    return 0;
}
