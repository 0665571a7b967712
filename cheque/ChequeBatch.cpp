/*
 * Holds the rows of a cheque batch through the data module and turns one row into the input of a
 * printed cheque. Adding, deleting and marking write through m_module, then requery Rows() so that
 * the change is seen, and most of them put the current row where the caller expects it. That
 * current row is the state the methods share; Current and DeleteCurrent work on it, while
 * WriteCell and EmptyCellText take a row index instead. The free functions keep no state:
 * CheckBatch judges the batch as a whole, BatchRowCheque a single row.
 */
#include "cheque/ChequeBatch.h"

#include <algorithm>

#include "Utility/UConvert.h"
#include "cheque/ChequeFormRules.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "platform/db/Query.h"

namespace {

const QString kId = QStringLiteral("ID");
const QString kPrinted = QStringLiteral("IsPrint");
const QString kDate = QStringLiteral("ChequeDate");

}  // namespace

Tarkeen::Db::Query &TChequeBatch::Rows() const
{
    return *m_module.MultiCheque_CDS;
}

void TChequeBatch::Open()
{
    m_module.OpenMultiCheque();
}

void TChequeBatch::Close()
{
    m_module.CloseMultiCheque();
}

bool TChequeBatch::IsOpen() const
{
    return Rows().Active();
}

int TChequeBatch::Count() const
{
    return IsOpen() ? Rows().RecordCount() : 0;
}

std::optional<TBatchRow> TChequeBatch::Current() const
{
    const Tarkeen::Db::Query &q = Rows();
    // Count answers 0 for closed rows as well, so this covers closed rows, an empty batch and a
    // missing current row before a field is read.
    if (Count() == 0 || q.RecNo() < 0)
        return std::nullopt;
    TBatchRow r;
    r.Id = q.FieldByName(kId).AsLargeInt();
    r.ChequeDate = q.FieldByName(kDate).AsString();
    r.ToName = q.FieldByName(QStringLiteral("ToName")).AsString();
    r.NationalCode = q.FieldByName(QStringLiteral("NationalCode")).AsString();
    // A null amount leaves PriceRaw unset, which keeps an empty cell apart from an entered 0.
    const Tarkeen::Db::Field price = q.FieldByName(QStringLiteral("Price"));
    if (!price.IsNull())
        r.PriceRaw = price.AsCurrency().Raw();
    r.Printed = q.FieldByName(kPrinted).AsInteger() == 1;
    return r;
}

qint64 TChequeBatch::Append(const QString &ChequeDate, const QString &ToName, const QString &NationalCode,
                            std::optional<qint64> PriceRaw)
{
    if (!IsOpen())
        Open();
    const qint64 id = m_module.AppendMultiCheque(ChequeDate, ToName, PriceRaw, NationalCode);
    // The new row is not among the rows read earlier. It has to be fetched before Locate can find
    // its id and make it current.
    Rows().Requery();
    Rows().Locate(kId, id);
    return id;
}

bool TChequeBatch::AppendScanned(const QString &ChequeDate, const QString &ToName, qint64 PriceRaw)
{
    if (!IsOpen())
        Open();
    // A hit moves the current row by itself, so the row with this date is already selected when
    // false is returned. Only the date is compared, not the payee or the amount.
    if (Rows().Locate(kDate, ChequeDate))
        return false;
    const qint64 id = m_module.WriteMultiCheque(0, ChequeDate, ToName, PriceRaw, QString());
    Rows().Requery();
    Rows().Locate(kId, id);
    return true;
}

bool TChequeBatch::WriteCell(int Index, const QString &Field, const QVariant &Value)
{
    Tarkeen::Db::Query &q = Rows();
    // The id comes from the edited row, which need not be the current one.
    const qint64 id = q.Value(Index, q.FieldIndex(kId)).toLongLong();
    if (!m_module.WriteMultiChequeField(id, Field, Value))
        return false;
    // The printed mark is cleared in the cached row only after the write succeeded. There is no
    // Requery here, so the current row does not have to be found again.
    q.SetCachedValue(Index, q.FieldIndex(kPrinted), 0);
    return true;
}

QString TChequeBatch::EmptyCellText(int Index, int Column) const
{
    const Tarkeen::Db::Query &q = Rows();
    const struct {
        QString Field;
        QString Text;
    } required[] = {
        {QStringLiteral("Price"), QStringLiteral("مبلغ چک مشخص نشده است")},
        {QStringLiteral("ToName"), QStringLiteral("عبارت در وجه مشخص نشده است")},
        {kDate, QStringLiteral("تاریخ سررسید مشخص نشده است")},
    };
    for (const auto &r : required) {
        if (q.FieldIndex(r.Field) != Column)
            continue;
        const QVariant v = q.Value(Index, Column);
        // Text of blanks alone counts as empty, but a numeric 0 does not.
        const bool empty =
            !v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty());
        return empty ? r.Text : QString();
    }
    return QString();
}

void TChequeBatch::MarkPrinted(qint64 Id)
{
    Tarkeen::Db::Query &q = Rows();
    // The current id is remembered because Requery reads the rows anew, and Id may belong to
    // another row than the current one. With no rows the variant stays invalid and nothing is
    // located.
    const QVariant current = q.RecordCount() > 0 ? q.FieldByName(kId).Value() : QVariant();
    m_module.MarkMultiChequePrinted(Id);
    q.Requery();
    if (current.isValid())
        q.Locate(kId, current);
}

void TChequeBatch::DeleteCurrent()
{
    Tarkeen::Db::Query &q = Rows();
    if (q.RecordCount() == 0)
        return;
    const int row = q.RecNo();
    m_module.DeleteMultiCheque(q.FieldByName(kId).AsLargeInt());
    q.Requery();
    // Row numbers start at 0. Deleting row 4 of five leaves four rows, and min(4, 3) selects row
    // 3, the new last one; deleting row 1 selects row 1 again, now the following cheque.
    if (q.RecordCount() > 0)
        q.SetRecNo(std::min(row, q.RecordCount() - 1));
}

void TChequeBatch::DeleteAll()
{
    m_module.DeleteAllMultiCheque();
    Rows().Requery();
}

bool AnyItemPrints(const ChequeInput &In)
{
    return In.showPrice || In.showAlphabeticPrice || In.showDate || In.showAlphabeticDate || In.showDescription ||
           In.showLine || In.showPerferazh || In.showToName;
}

TBatchProblem CheckBatch(int RowCount, const ChequeInput &Options)
{
    if (RowCount == 0)
        return TBatchProblem::NoRows;
    if (!AnyItemPrints(Options))
        return TBatchProblem::NothingToPrint;
    return TBatchProblem::None;
}

TBatchProblem BatchRowCheque(const TBatchRow &Row, ChequeInput &Options)
{
    // An empty amount cell counts as 0 here. The raw value is in ten-thousandths, so 5000000 is an
    // amount of 500.
    const Tarkeen::Db::Currency amount = Tarkeen::Db::Currency::FromRaw(Row.PriceRaw.value_or(0));
    // A row goes out only with its amount in words, as a single cheque does.
    const QString words = NumberToWords(amount.ToString()).trimmed();
    // NumberToWords reports failure in its text. Returning before the assignments leaves Options
    // as it was.
    if (words.isEmpty() || words.startsWith(QLatin1String("ERROR:")))
        return TBatchProblem::NoAmountWords;
    Options.date = Row.ChequeDate;
    Options.payee = Row.ToName;
    Options.nationalCode = Row.NationalCode;
    // A batch row has no purpose, so one left in Options from elsewhere must not be printed with
    // it.
    Options.purpose.clear();
    Options.amount = amount;
    return TBatchProblem::None;
}

QString BatchListOrder(const QList<std::pair<QString, bool>> &SortMarks)
{
    QStringList keys;
    for (const auto &[field, ascending] : SortMarks)
        keys << QStringLiteral("[%1] %2").arg(field, ascending ? QStringLiteral("ASC") : QStringLiteral("DESC"));
    return keys.join(QStringLiteral(", "));
}
