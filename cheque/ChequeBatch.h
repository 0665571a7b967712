#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>
#include <utility>

#include "cheque/ChequeLayout.h"

class TTarkeen_DM;
namespace Tarkeen::Db {
class Query;
}

// A cheque batch: rows of date, payee, national code and amount, all printed with
// one template, kept in the data module's in-memory table (nothing of a batch
// reaches the database file). The rules on the rows need no widget; the cheque
// form shows them in its grid.

// One row of a batch.
struct TBatchRow
{
    qint64 Id = 0;
    QString ChequeDate;
    QString ToName;
    QString NationalCode;
    std::optional<qint64> PriceRaw;  // ten-thousandths; nothing for an empty cell
    bool Printed = false;
};

class TChequeBatch
{
public:
    explicit TChequeBatch(TTarkeen_DM &Module) : m_module(Module) {}

    // The rows as a data set; its current row is the batch's.
    Tarkeen::Db::Query &Rows() const;
    // Creates the rows' table when missing and opens it.
    void Open();
    // Empties the rows and closes them.
    void Close();
    bool IsOpen() const;
    int Count() const;
    // The current row; none while the batch is empty.
    std::optional<TBatchRow> Current() const;

    // Appends a row not printed yet and makes it current; answers its id.
    qint64 Append(const QString &ChequeDate, const QString &ToName, const QString &NationalCode,
                  std::optional<qint64> PriceRaw);
    // A scanned cheque: when a row has its date already, that row is made current and
    // nothing is added (false); otherwise the row is appended and made current.
    bool AppendScanned(const QString &ChequeDate, const QString &ToName, qint64 PriceRaw);
    // One cell as the grid edits it; a changed cheque is one not printed yet.
    bool WriteCell(int Index, const QString &Field, const QVariant &Value);
    // Why the cell at Index and Column may not be left as it is: an empty amount,
    // payee or date; empty when it may.
    QString EmptyCellText(int Index, int Column) const;
    // Marks the row of Id printed, the current row staying current.
    void MarkPrinted(qint64 Id);
    // Deletes the current row; the row at its place (or the last) becomes current.
    void DeleteCurrent();
    void DeleteAll();

private:
    TTarkeen_DM &m_module;
};

// What keeps a batch row from printing, once the template is known.
enum class TBatchProblem { None, NoRows, NothingToPrint, NoAmountWords };

// At least one of the eight items is printed.
bool AnyItemPrints(const ChequeInput &In);
// The batch check before a row prints: rows there, and something to print.
TBatchProblem CheckBatch(int RowCount, const ChequeInput &Options);
// The cheque of Row with the options of Options: its date, payee, national code and
// amount, and no purpose; the words are the language tab's. NoAmountWords when the
// amount has no Persian words.
TBatchProblem BatchRowCheque(const TBatchRow &Row, ChequeInput &Options);
// The list report's order from the grid's sort marks (field, ascending): "[Price] DESC, [ToName] ASC".
QString BatchListOrder(const QList<std::pair<QString, bool>> &SortMarks);
