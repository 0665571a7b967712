/*
 * Turns the arguments of a start into a request for the cheque form and then into the item list
 * that form takes. Parsing sorts the arguments by their count into a mode, and an unusable
 * template id keeps its raw text for the message box. The form is opened through a shared,
 * replaceable function object.
 */
#include "forms/ChequeCommandLine.h"

#include "cheque/Tarkeen_UNT.h"

#include "Utility/Message_UNT.h"
#include "Utility/SpecialMessages_UNT.h"

QStringList ProgramArguments(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

TChequeCommandLine ReadChequeCommandLine(const QStringList &Arguments)
{
    TChequeCommandLine line;
    if (Arguments.size() != 3 && Arguments.size() != 4)
        return line;
    line.Date = Arguments.at(0);
    line.Amount = Arguments.at(1);
    line.Payee = Arguments.at(2);
    line.Mode = TChequeCommandLine::Cheque;
    if (Arguments.size() == 4) {
        bool ok = false;
        // Base 10 is explicit, so " 12 " gives 12 and "007" gives 7, while "0x10", an empty text
        // or a number beyond int leaves ok false.
        const int id = Arguments.at(3).trimmed().toInt(&ok, 10);
        if (!ok) {
            line.Mode = TChequeCommandLine::BadTemplateId;
            line.BadValue = Arguments.at(3);
        } else {
            line.TemplateId = id;
        }
    }
    return line;
}

QStringList ChequeCommandLineItems(const QString &Date, const QString &Amount, const QString &Payee,
                                   std::optional<int> TemplateId)
{
    QStringList items{QStringLiteral("0"), QStringLiteral("True"), Date, Amount, QString(), Payee};
    // These fill indexes 6 to 10, so a template id lands at index 11.
    for (int i = 0; i < 5; ++i)
        items << QString();
    if (TemplateId)
        items << QString::number(*TemplateId);
    return items;
}

TChequeFormOpener &CommandLineChequeForm()
{
    // Built on the first call and returned by reference, so an assignment through it holds for
    // later callers too.
    static TChequeFormOpener opener = OpenChequeForm;
    return opener;
}

void MsgBadTemplateIdArgument(const QString &Value)
{
    ShowMessageOK(QStringLiteral("شماره قالب نامعتبر"),
                  QStringLiteral("چهارمین پارامتر خط فرمان باید شماره قالب چک (یک عدد صحیح) باشد؛ برنامه بسته می شود."),
                  mkError, Value);
}

void MsgChequeFormUnavailable()
{
    ShowMessageOK(QStringLiteral("چاپ چک از خط فرمان"),
                  QStringLiteral("فرم چاپ چک در این نگارش برنامه وجود ندارد؛ برنامه بسته می شود."), mkError);
}
