#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The program's own arguments (those after the program name), read straight from
// argv so that none of them is taken as an option of the toolkit ("-reverse" as a
// payee stays a payee).
QStringList ProgramArguments(int argc, char **argv);

// What the command line asks of a start.
struct TChequeCommandLine
{
    enum TMode { Normal, Cheque, BadTemplateId };
    TMode Mode = Normal;
    QString Date, Amount, Payee;
    std::optional<int> TemplateId;
    QString BadValue;  // the fourth argument when it is not a whole number
};

// Exactly three arguments (date, amount, payee) or four (and a template id) open
// the cheque form; any other count starts the program normally.
TChequeCommandLine ReadChequeCommandLine(const QStringList &Arguments);

// The items the cheque form receives: open mode 0 (one cheque), "True", date,
// amount, an empty payee of the record, the payee shown and five empty items;
// with a template id, that id as a twelfth item. Each value is one item, so a ";"
// inside a payee never shifts the later items.
QStringList ChequeCommandLineItems(const QString &Date, const QString &Amount, const QString &Payee,
                                   std::optional<int> TemplateId);

// Shows the cheque form modally with the given items and returns when it closes.
using TChequeFormOpener = std::function<void(const QStringList &Items)>;

// The opener the command line uses: the cheque form, unless a test replaces it.
TChequeFormOpener &CommandLineChequeForm();

// Tells the user that the command line cannot be served: a template id that is
// not a whole number, or no cheque form in this program.
void MsgBadTemplateIdArgument(const QString &Value);
void MsgChequeFormUnavailable();
