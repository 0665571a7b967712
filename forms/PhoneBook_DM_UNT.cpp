/*
 * Holds the phone numbers of a contact in memory while they are edited, writes them back, and lays
 * out the printed contact book. LoadPhoneNumbers gives rows with both flags off, TPhoneNumberSet
 * shows them as a table model, and WritePhoneNumbers turns the IsUpdate and IsDelete flags into
 * SQL. The set keeps every row in m_rows and a list of the shown ones in m_visible; positions
 * given to views refer to the second. TPhoneBook_DM owns the queries and the set, and its
 * PrepareBook copies query results into datasets for the report engine.
 */
#include "forms/PhoneBook_DM_UNT.h"

#include <QFile>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "platform/report/ReportTemplate.h"

// Set by the constructor of TPhoneBook_DM and cleared by its destructor.
TPhoneBook_DM *PhoneBook_DM = nullptr;

using Tarkeen::Db::Query;

QString PhoneTypeName(int Type)
{
    switch (Type) {
    case 1: return QStringLiteral("منزل");
    case 2: return QStringLiteral("محل کار");
    case 3: return QStringLiteral("موبایل");
    case 4: return QStringLiteral("فکس");
    default: return QString();
    }
}

QString PrintedPhoneTypeName(int Type)
{
    return Type == 4 ? QString() : PhoneTypeName(Type);
}

// ---------------------------------------------------------------------------------------
// In-memory numbers

TPhoneNumberSet::TPhoneNumberSet(QObject *Parent) : QAbstractTableModel(Parent) {}

QStringList TPhoneNumberSet::FieldNames()
{
    // The order here is the column order used in data(). A new field also needs a case there and a
    // higher count in columnCount and headerData.
    return {QStringLiteral("ID"),     QStringLiteral("PhoneBookID"), QStringLiteral("Type"),    QStringLiteral("TypeName"),
            QStringLiteral("Number"), QStringLiteral("IsUpdate"),    QStringLiteral("IsDelete")};
}

void TPhoneNumberSet::Recreate()
{
    beginResetModel();
    m_rows.clear();
    m_active = true;
    // The deletion filter is not touched, so it stays as it was last set. The set is empty now, so
    // the signal below carries -1.
    m_current = 0;
    rebuild();
    endResetModel();
    emit CurrentChanged(RecNo());
}

void TPhoneNumberSet::Close()
{
    beginResetModel();
    m_rows.clear();
    m_active = false;
    rebuild();
    endResetModel();
}

void TPhoneNumberSet::rebuild()
{
    // Changes the number of rows the model reports, so callers run it between beginResetModel and
    // endResetModel.
    m_visible.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_filtered || !m_rows[i].IsDelete)
            m_visible << i;
    // Keeps the position inside the visible rows: with current 2 and only two rows left, it
    // becomes 1. With none left the upper bound is 0, not -1, and RecNo reports -1 instead.
    m_current = std::clamp(m_current, 0, std::max(0, int(m_visible.size()) - 1));
}

void TPhoneNumberSet::SetDeletionFilter(bool On)
{
    // The current row stays current when it is still shown.
    const int source = m_visible.isEmpty() ? -1 : m_visible[m_current];
    beginResetModel();
    m_filtered = On;
    rebuild();
    // The same position may now mean another row. With rows 0, 1 and 2, row 0 marked deleted and
    // row 1 current, the filter leaves 1 and 2; position 1 would be row 2, so the lookup moves it
    // to 0. If the row itself is hidden, the position from rebuild stands.
    if (const int at = m_visible.indexOf(source); at >= 0)
        m_current = at;
    endResetModel();
    emit CurrentChanged(RecNo());
}

void TPhoneNumberSet::SetRecNo(int Row)
{
    // Setting the row that is already current sends no signal, so a view and the set can update
    // each other without going round in circles.
    if (Row < 0 || Row >= m_visible.size() || Row == m_current)
        return;
    m_current = Row;
    emit CurrentChanged(Row);
}

const TPhoneNumberRow &TPhoneNumberSet::Current() const
{
    if (m_visible.isEmpty())
        throw Tarkeen::Db::Error(QStringLiteral("PhoneNumber_CDS: no current record"));
    // The reference points into m_rows, so take a copy if the row is needed after the set changes.
    return m_rows[m_visible[m_current]];
}

void TPhoneNumberSet::Append(const TPhoneNumberRow &Row)
{
    beginResetModel();
    m_rows << Row;
    rebuild();
    // The new row has the last index in m_rows, which is looked up among the visible ones. If it
    // arrives marked as deleted while the filter is on, it is not found and the first visible row
    // becomes current.
    m_current = std::max(0, int(m_visible.indexOf(int(m_rows.size()) - 1)));
    endResetModel();
    emit CurrentChanged(RecNo());
}

void TPhoneNumberSet::SetCurrent(const TPhoneNumberRow &Row)
{
    if (m_visible.isEmpty())
        throw Tarkeen::Db::Error(QStringLiteral("PhoneNumber_CDS: no current record"));
    const int source = m_visible[m_current];
    beginResetModel();
    m_rows[source] = Row;
    rebuild();
    // If the new values mark the row as deleted and the filter is on, it disappears here. The
    // position is then kept, so the following row becomes current, or the last one if there is
    // none after it.
    if (const int at = m_visible.indexOf(source); at >= 0)
        m_current = at;
    endResetModel();
    emit CurrentChanged(RecNo());
}

int TPhoneNumberSet::rowCount(const QModelIndex &Parent) const
{
    // Qt asks with a valid parent for child rows; a table has none, so the answer is 0.
    return Parent.isValid() ? 0 : int(m_visible.size());
}

int TPhoneNumberSet::columnCount(const QModelIndex &Parent) const
{
    return Parent.isValid() ? 0 : 7;
}

QVariant TPhoneNumberSet::data(const QModelIndex &Index, int Role) const
{
    if (!Index.isValid() || Index.row() >= m_visible.size() || (Role != Qt::DisplayRole && Role != Qt::EditRole))
        return {};
    // The view's row goes through m_visible to find the stored row. Using it directly on m_rows
    // would show the wrong record once a row is hidden.
    const TPhoneNumberRow &r = m_rows[m_visible[Index.row()]];
    switch (Index.column()) {
    case 0: return r.ID;
    case 1: return r.PhoneBookID;
    case 2: return r.Type;
    case 3: return r.TypeName;
    case 4: return r.Number;
    case 5: return r.IsUpdate;
    case 6: return r.IsDelete;
    default: return {};
    }
}

QVariant TPhoneNumberSet::headerData(int Section, Qt::Orientation Orientation, int Role) const
{
    if (Orientation != Qt::Horizontal || Role != Qt::DisplayRole || Section < 0 || Section >= 7)
        return QAbstractTableModel::headerData(Section, Orientation, Role);
    if (Section == 3)
        return QStringLiteral("نوع ");
    if (Section == 4)
        return QStringLiteral("شماره");
    // Only the type and the number have a translated heading; the other columns show their field
    // name.
    return FieldNames().at(Section);
}

// ---------------------------------------------------------------------------------------
// Loading and writing the numbers

QList<TPhoneNumberRow> LoadPhoneNumbers(Query &Q, int PhoneBookID)
{
    Q.SetSQL(QStringLiteral("Select * From PhoneNumber Where PhoneBookID = :ID"));
    Q.SetParam(QStringLiteral("ID"), PhoneBookID);
    Q.Open();
    QList<TPhoneNumberRow> rows;
    for (Q.First(); !Q.Eof(); Q.Next()) {
        TPhoneNumberRow r;
        r.ID = Q.FieldByName(QStringLiteral("ID")).AsInteger();
        r.Type = Q.FieldByName(QStringLiteral("Type")).AsInteger();
        r.PhoneBookID = Q.FieldByName(QStringLiteral("PhoneBookID")).AsInteger();
        r.Number = Q.FieldByName(QStringLiteral("Number")).AsString();
        // The name is worked out from Type rather than read, and the insert in WritePhoneNumbers
        // does not store it either.
        r.TypeName = PhoneTypeName(r.Type);
        rows << r;
    }
    Q.Close();
    return rows;
}

void WritePhoneNumbers(Query &Stored, int PhoneBookID, const QList<TPhoneNumberRow> &Rows)
{
    Stored.SetSQL(QStringLiteral("Select * From PhoneNumber Where PhoneBookID = :ID"));
    Stored.SetParam(QStringLiteral("ID"), PhoneBookID);
    Stored.Open();
    Tarkeen::Db::Connection &connection = *Stored.GetConnection();
    // Deletes only what the opened query contains. A row not stored yet, or one that carries
    // another contact's PhoneBookID, finds no match there, and no statement is sent.
    const auto deleteStored = [&](const TPhoneNumberRow &r) {
        if (Stored.Locate(QStringList{QStringLiteral("PhoneBookID"), QStringLiteral("ID")},
                          QVariantList{r.PhoneBookID, r.ID}))
            connection.Exec(QStringLiteral("Delete From PhoneNumber Where PhoneBookID = ? And ID = ?"),
                            {r.PhoneBookID, r.ID});
    };
    for (const TPhoneNumberRow &r : Rows) {
        // Deletion is tested before IsUpdate, so a number that was added and removed again before
        // saving is never inserted.
        if (r.IsDelete) {
            deleteStored(r);
            continue;
        }
        if (!r.IsUpdate)
            continue;
        // A changed number is deleted and inserted again: one stored under ID 12 loses that row
        // and returns under the ID fetched below. Nothing should therefore hold on to a number's
        // ID across a save.
        if (r.ID != 0)
            deleteStored(r);
        const qlonglong id = GetNextID(QStringLiteral("PhoneNumber"), QStringLiteral("ID"), 1).toLongLong();
        // The contact comes from the parameter, not from the row, so a row whose PhoneBookID was
        // left at 0 still ends up with the right contact.
        connection.Exec(QStringLiteral("Insert Into PhoneNumber (ID, Type, PhoneBookID, Number) Values (?, ?, ?, ?)"),
                        {id, r.Type, PhoneBookID, r.Number});
    }
    Stored.Close();
}

void DeleteContact(Tarkeen::Db::Connection &Connection, int ID)
{
    Tarkeen::Db::Transaction transaction(Connection);
    // The numbers go first, so at no point do they refer to a contact that has already been
    // removed.
    Connection.Exec(QStringLiteral("Delete From PhoneNumber Where PhoneBookID = ?"), {ID});
    Connection.Exec(QStringLiteral("Delete From PhoneBook Where ID = ?"), {ID});
    transaction.Commit();
}

// ---------------------------------------------------------------------------------------
// The data module

TPhoneBook_DM::TPhoneBook_DM(QObject *Parent) : QObject(Parent)
{
    setObjectName(QStringLiteral("PhoneBook_DM"));
    Tarkeen::Db::Connection *connection = &ProgramConnection();
    // Each query gets this module as its parent, so Qt deletes it along with the module.
    const auto query = [&](const char *name) {
        auto *q = new Query(connection, this);
        q->setObjectName(QLatin1String(name));
        return q;
    };
    PhoneBook_QRY = query("PhoneBook_QRY");
    PhoneNumber_QRY = query("PhoneNumber_QRY");
    Tmp_QRY = query("Tmp_QRY");
    Tmp1_QRY = query("Tmp1_QRY");
    PhoneBook_Print_QRY = query("PhoneBook_Print_QRY");
    PhoneNumber_Print_TBL = query("PhoneNumber_Print_TBL");
    PhoneNumber_CDS = new TPhoneNumberSet(this);
    PhoneNumber_CDS->setObjectName(QStringLiteral("PhoneNumber_CDS"));
    PhoneBook_DM = this;
}

TPhoneBook_DM::~TPhoneBook_DM()
{
    // The check matters when a second instance has taken over the pointer: destroying the older
    // one must not clear it.
    if (PhoneBook_DM == this)
        PhoneBook_DM = nullptr;
}

QString PhoneBookTemplateResource()
{
    return QStringLiteral(":/report/PhoneBook_FR");
}

namespace {

std::shared_ptr<Tarkeen::MemoryDataset> Copy(const Query &Q, bool WithTypeName)
{
    QStringList fields = Q.FieldNames();
    const int type = Q.FieldIndex(QStringLiteral("Type"));
    if (WithTypeName)
        fields << QStringLiteral("TypeName");
    auto dataset = std::make_shared<Tarkeen::MemoryDataset>(fields);
    for (int row = 0; row < Q.RecordCount(); ++row) {
        QVariantList values;
        for (int column = 0; column < Q.FieldCount(); ++column)
            values << Q.Value(row, column);
        // The extra value is added last, in line with the field name appended above. Without a
        // Type column the type counts as 0, which gives an empty name.
        if (WithTypeName)
            values << PrintedPhoneTypeName(type < 0 ? 0 : Tarkeen::Db::Field(QString(), Q.Value(row, type)).AsInteger());
        dataset->addRow(values);
    }
    return dataset;
}

}  // namespace

Tarkeen::PreparedReport TPhoneBook_DM::PrepareBook(const QString &Condition, const QVariantList &Values, QString *Error)
{
    QFile file(PhoneBookTemplateResource());
    if (!file.open(QIODevice::ReadOnly)) {
        if (Error)
            *Error = file.errorString();
        return {};
    }
    auto report = Tarkeen::ReportTemplate::load(file, Error);
    if (!report)
        return {};
    QString sql = QStringLiteral("Select * From PhoneBook");
    // Condition becomes part of the SQL text, and Values are bound to its placeholders in order.
    // "ID = ?" with the value 7 selects the contact with ID 7.
    if (!Condition.isEmpty())
        sql += QStringLiteral(" Where ") + Condition;
    PhoneBook_Print_QRY->SetSQL(sql);
    PhoneBook_Print_QRY->SetParams(Values);
    PhoneBook_Print_QRY->Open();
    // The condition is not applied here, so this dataset also holds the numbers of contacts that
    // are not in the first one.
    PhoneNumber_Print_TBL->SetSQL(QStringLiteral("Select * From PhoneNumber"));
    PhoneNumber_Print_TBL->Open();
    Tarkeen::ReportScope scope;
    scope.setDataset(QStringLiteral("frxDBDataset1"), Copy(*PhoneBook_Print_QRY, false));
    scope.setDataset(QStringLiteral("frxDBDataset2"), Copy(*PhoneNumber_Print_TBL, true));
    QStringList errors;
    Tarkeen::PreparedReport prepared =
        Tarkeen::PrepareReport(std::make_shared<Tarkeen::ReportTemplate>(std::move(*report)), scope, &errors);
    // Layout errors do not empty the result: the report is still returned, so a filled Error alone
    // does not mean that there is nothing to show.
    if (Error && !errors.isEmpty())
        *Error = errors.join(QLatin1Char('\n'));
    return prepared;
}
