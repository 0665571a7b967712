/*
 * Holds the queries and grid models of the cheque forms on the program connection, and keeps a
 * cheque batch in a temporary SQLite table. The constructor only prepares the batch query;
 * OpenMultiCheque has to create the table before a row is written, and CloseMultiCheque drops it
 * with its rows. The write, mark and delete methods change the table directly and do not requery
 * the batch query, which OpenMultiCheque does when it is called again. Each edit of a row clears
 * its printed mark.
 */
#include "cheque/Tarkeen_DM_UNT.h"

#include <QHash>

#include "Utility/Data_Module.h"

TTarkeen_DM *Tarkeen_DM = nullptr;

// Gives callers a reference they need not test: a missing module raises an error here instead of
// failing later on a null pointer.
TTarkeen_DM &TarkeenDataModule()
{
    if (!Tarkeen_DM)
        throw Tarkeen::Db::Error(QStringLiteral("The cheque data module is not open."));
    return *Tarkeen_DM;
}

namespace {

Tarkeen::Db::Query *NewQuery(QObject *owner)
{
    return new Tarkeen::Db::Query(&ProgramConnection(), owner);
}

}  // namespace

// Members are initialised in the order the class declares them, so each query must stay declared
// before the model that receives it.
TTarkeen_DM::TTarkeen_DM(QObject *parent)
    : QObject(parent),
      Templete_QRY(NewQuery(this)),
      Templete_DS(new Tarkeen::Db::QueryModel(Templete_QRY, this)),
      Tmp_QRY(NewQuery(this)),
      Tmp1_QRY(NewQuery(this)),
      Tmp2_QRY(NewQuery(this)),
      Account_Info_QRY(NewQuery(this)),
      Account_Info_DS(new Tarkeen::Db::QueryModel(Account_Info_QRY, this)),
      Indorse_QRY(NewQuery(this)),
      Indorse_DS(new Tarkeen::Db::QueryModel(Indorse_QRY, this)),
      ChequeAverage_QRY(NewQuery(this)),
      ChequeAverage_DS(new Tarkeen::Db::QueryModel(ChequeAverage_QRY, this)),
      DepositCheque_QRY(NewQuery(this)),
      DepositCheque_DS(new Tarkeen::Db::QueryModel(DepositCheque_QRY, this)),
      MultiCheque_CDS(NewQuery(this)),
      MultiCheque_DS(new Tarkeen::Db::QueryModel(MultiCheque_CDS, this))
{
    // The newest instance becomes the one TarkeenDataModule answers.
    Tarkeen_DM = this;
    // The two button columns come first; ID and IsPrint are hidden by the grid.
    MultiCheque_CDS->SetSQL(QStringLiteral(
        "SELECT '' AS PrintButton, '' AS PreviewButton, Price, NationalCode, ToName, ChequeDate, IsPrint, ID "
        "FROM temp.MultiCheque ORDER BY ID"));
    // Price holds whole ten-thousandths, so an amount of 1500 is stored as 15000000.
    MultiCheque_CDS->SetAmountFields({QStringLiteral("Price")});
    MultiCheque_DS->SetCaption(QStringLiteral("PrintButton"), QStringLiteral("چاپ"));
    MultiCheque_DS->SetCaption(QStringLiteral("PreviewButton"), QStringLiteral("پیش نمایش"));
    MultiCheque_DS->SetCaption(QStringLiteral("Price"), QStringLiteral("مبلغ"));
    MultiCheque_DS->SetCaption(QStringLiteral("NationalCode"), QStringLiteral("کد ملی"));
    MultiCheque_DS->SetCaption(QStringLiteral("ToName"), QStringLiteral("در وجه"));
    MultiCheque_DS->SetCaption(QStringLiteral("ChequeDate"), QStringLiteral("تاریخ سررسید"));
}

void TTarkeen_DM::OpenMultiCheque()
{
    Tarkeen::Db::Connection &c = ProgramConnection();
    // This must precede the table's creation, because SQLite drops the existing temporary tables
    // when this setting changes. On later calls the setting is already in force and the rows stay.
    c.Exec(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // An INTEGER PRIMARY KEY is SQLite's own row id, which is why last_insert_rowid can answer the
    // ID of a new row.
    c.Exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS MultiCheque (ID INTEGER PRIMARY KEY, "
                          "ChequeDate VARCHAR(10), ToName VARCHAR(200), Price INTEGER, IsPrint INTEGER DEFAULT 0, "
                          "NationalCode VARCHAR(11))"));
    if (MultiCheque_CDS->Active())
        MultiCheque_CDS->Requery();
    else
        MultiCheque_CDS->Open();
}

void TTarkeen_DM::CloseMultiCheque()
{
    // The query is closed first because SQLite refuses to drop a table that a statement is still
    // reading.
    MultiCheque_CDS->Close();
    ProgramConnection().Exec(QStringLiteral("DROP TABLE IF EXISTS temp.MultiCheque"));
}

qint64 TTarkeen_DM::WriteMultiCheque(qint64 ID, const QString &ChequeDate, const QString &ToName, qint64 PriceRaw,
                                     const QString &NationalCode)
{
    Tarkeen::Db::Connection &c = ProgramConnection();
    // An ID above 0 is answered unchanged even when no row has it; nothing is inserted in that
    // case.
    if (ID > 0) {
        c.Exec(QStringLiteral("UPDATE temp.MultiCheque SET ChequeDate = ?, ToName = ?, Price = ?, NationalCode = ?, "
                              "IsPrint = 0 WHERE ID = ?"),
               {ChequeDate, ToName, PriceRaw, NationalCode, ID});
        return ID;
    }
    c.Exec(QStringLiteral("INSERT INTO temp.MultiCheque (ChequeDate, ToName, Price, NationalCode, IsPrint) "
                          "VALUES (?, ?, ?, ?, 0)"),
           {ChequeDate, ToName, PriceRaw, NationalCode});
    // The row id is kept per connection, so it has to be read on the same one before another
    // insert.
    return c.Scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

// Unlike WriteMultiCheque, this can leave the amount unknown: nothing is stored as NULL, while an
// amount of 0 is stored as 0.
qint64 TTarkeen_DM::AppendMultiCheque(const QString &ChequeDate, const QString &ToName, std::optional<qint64> PriceRaw,
                                      const QString &NationalCode)
{
    Tarkeen::Db::Connection &c = ProgramConnection();
    c.Exec(QStringLiteral("INSERT INTO temp.MultiCheque (ChequeDate, ToName, Price, NationalCode, IsPrint) "
                          "VALUES (?, ?, ?, ?, 0)"),
           {ChequeDate, ToName, PriceRaw ? QVariant(*PriceRaw) : QVariant(), NationalCode});
    return c.Scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
}

bool TTarkeen_DM::WriteMultiChequeField(qint64 ID, const QString &Field, const QVariant &Value)
{
    // A column name cannot be bound as a parameter, so each editable field has its own fixed
    // statement. The keys are lower case to match the lowered field name.
    static const QHash<QString, QString> statements{
        {QStringLiteral("chequedate"), QStringLiteral("UPDATE temp.MultiCheque SET ChequeDate = ?, IsPrint = 0 WHERE ID = ?")},
        {QStringLiteral("toname"), QStringLiteral("UPDATE temp.MultiCheque SET ToName = ?, IsPrint = 0 WHERE ID = ?")},
        {QStringLiteral("price"), QStringLiteral("UPDATE temp.MultiCheque SET Price = ?, IsPrint = 0 WHERE ID = ?")},
        {QStringLiteral("nationalcode"), QStringLiteral("UPDATE temp.MultiCheque SET NationalCode = ?, IsPrint = 0 WHERE ID = ?")},
    };
    const QString sql = statements.value(Field.toLower());
    // ID, IsPrint and the two button columns have no statement, so they end here with nothing
    // written. True means the field is known, not that a row with this ID was found.
    if (sql.isEmpty())
        return false;
    ProgramConnection().Exec(sql, {Value, ID});
    return true;
}

void TTarkeen_DM::MarkMultiChequePrinted(qint64 ID)
{
    ProgramConnection().Exec(QStringLiteral("UPDATE temp.MultiCheque SET IsPrint = 1 WHERE ID = ?"), {ID});
}

void TTarkeen_DM::DeleteMultiCheque(qint64 ID)
{
    ProgramConnection().Exec(QStringLiteral("DELETE FROM temp.MultiCheque WHERE ID = ?"), {ID});
}

// The table itself stays, so rows can be added again without reopening. Once it is empty, SQLite
// numbers new rows from 1, so IDs kept from before may then name other rows.
void TTarkeen_DM::DeleteAllMultiCheque()
{
    ProgramConnection().Exec(QStringLiteral("DELETE FROM temp.MultiCheque"));
}

TTarkeen_DM::~TTarkeen_DM()
{
    // An instance that has been replaced by a newer one must not clear the newer one's pointer.
    if (Tarkeen_DM == this)
        Tarkeen_DM = nullptr;
}

std::optional<ChequeTemplate> TTarkeen_DM::ReadTemplate(int id)
{
    // Tmp_QRY is used for the reading, so a caller should not count on rows it had open there.
    return ReadChequeTemplate(*Tmp_QRY, id);
}
