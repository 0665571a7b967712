/*
 * Tests how the program's arguments become the parameter list that the cheque form reads.
 * ReadChequeCommandLine picks a mode from the number of arguments and the template id,
 * ChequeCommandLineItems lays out the items for a cheque start, and TCustomParam hands them over
 * by position. A second test covers ProgramArguments, which takes the raw argument vector.
 */
#include <gtest/gtest.h>

#include "forms/ChequeCommandLine.h"
#include "Utility/DatabaseTestSupport.h"
#include "Utility/UtilityClasses_UNT.h"

namespace {

// What the cheque form reads: its parameter list, item by item.
QStringList AsChequeFormReadsIt(const QStringList &Items)
{
    // Passes the items as a list inside a QVariant, with ";" as the delimiter, and reads them back
    // by index. This shows whether an item that contains the delimiter survives as one piece.
    const TCustomParam param(QVariant(Items), QStringLiteral(";"));
    QStringList read;
    for (int i = 0; i < param.Count(); ++i)
        read << param.GetData(i).AsString();
    return read;
}

struct CommandLineCase
{
    const char *name;
    QStringList arguments;
    TChequeCommandLine::TMode mode;
    // Compared by position, empty items included; stays empty for the other modes.
    QStringList items;  // for a cheque start
};

}  // namespace

// Three or four arguments start a cheque; none, two or five give the normal start. The date,
// amount and payee land at indexes 2, 3 and 5, and the template id, if given, follows as item 11
// with its blanks trimmed. An id that is no whole number, or is empty, gives BadTemplateId and not
// a start without a template.
TEST(CommandLine, ArgumentCountsGiveTheItemsTheChequeFormReceives)
{
    const QString date = QStringLiteral("1403/05/17");
    const QString amount = QStringLiteral("12,500,000");
    const QString payee = QStringLiteral("شرکت نمونه");
    const QString e;
    const CommandLineCase cases[] = {
        {"none", {}, TChequeCommandLine::Normal, {}},
        {"two", {date, amount}, TChequeCommandLine::Normal, {}},
        {"three", {date, amount, payee}, TChequeCommandLine::Cheque,
         {QStringLiteral("0"), QStringLiteral("True"), date, amount, e, payee, e, e, e, e, e}},
        {"four", {date, amount, payee, QStringLiteral("101")}, TChequeCommandLine::Cheque,
         {QStringLiteral("0"), QStringLiteral("True"), date, amount, e, payee, e, e, e, e, e, QStringLiteral("101")}},
        {"five", {date, amount, payee, QStringLiteral("101"), QStringLiteral("x")}, TChequeCommandLine::Normal, {}},
        {"payee with delimiters", {date, amount, QStringLiteral("a;b;;;;;;;;99")}, TChequeCommandLine::Cheque,
         {QStringLiteral("0"), QStringLiteral("True"), date, amount, e, QStringLiteral("a;b;;;;;;;;99"), e, e, e, e, e}},
        {"payee like an option", {date, amount, QStringLiteral("-reverse")}, TChequeCommandLine::Cheque,
         {QStringLiteral("0"), QStringLiteral("True"), date, amount, e, QStringLiteral("-reverse"), e, e, e, e, e}},
        {"template id with blanks", {date, amount, payee, QStringLiteral(" 7 ")}, TChequeCommandLine::Cheque,
         {QStringLiteral("0"), QStringLiteral("True"), date, amount, e, payee, e, e, e, e, e, QStringLiteral("7")}},
        {"template id not a number", {date, amount, payee, QStringLiteral("12a")}, TChequeCommandLine::BadTemplateId, {}},
        {"template id a fraction", {date, amount, payee, QStringLiteral("1.5")}, TChequeCommandLine::BadTemplateId, {}},
        {"template id empty", {date, amount, payee, QString()}, TChequeCommandLine::BadTemplateId, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const TChequeCommandLine line = ReadChequeCommandLine(c.arguments);
        ASSERT_EQ(line.Mode, c.mode);
        // The other modes carry no cheque data, so there are no items to build.
        if (c.mode != TChequeCommandLine::Cheque)
            continue;
        const QStringList items = ChequeCommandLineItems(line.Date, line.Amount, line.Payee, line.TemplateId);
        EXPECT_EQ(AsChequeFormReadsIt(items), c.items);
    }
}

TEST(CommandLine, ArgumentsAreReadBeforeTheToolkitSeesThem)
{
    // "-reverse" and "-platform" are options that Qt's application object takes out of the
    // argument list, so a payee spelled like one would be lost if read afterwards.
    char program[] = "Tarkeen", date[] = "1403/01/01", amount[] = "5000", payee[] = "-reverse",
         platform[] = "-platform";
    char *argv[] = {program, date, amount, payee, platform, nullptr};
    // The program name is left out and the count is respected: with 4 the list ends at the payee,
    // with 5 "-platform" is kept as an ordinary argument.
    EXPECT_EQ(ProgramArguments(4, argv),
              (QStringList{QStringLiteral("1403/01/01"), QStringLiteral("5000"), QStringLiteral("-reverse")}));
    EXPECT_EQ(ProgramArguments(5, argv).last(), QStringLiteral("-platform"));
}
