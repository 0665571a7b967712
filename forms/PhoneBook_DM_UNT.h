#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <memory>

#include "platform/db/Query.h"
#include "platform/report/ReportEngine.h"

// The name of a number type as lists, the contact dialog and the printed book show it;
// the book leaves fax (4) unnamed.
QString PhoneTypeName(int Type);
QString PrintedPhoneTypeName(int Type);

// One number of the contact being edited.
struct TPhoneNumberRow
{
    int ID = 0;  // 0 for a number not stored yet
    int PhoneBookID = 0;
    int Type = 0;
    QString TypeName;
    QString Number;  // as typed, in any script
    bool IsUpdate = false;
    bool IsDelete = false;
};

// The in-memory numbers of the contact being edited, with the fields ID, PhoneBookID,
// Type, TypeName, Number, IsUpdate and IsDelete as columns. The deletion filter hides
// the rows marked for deletion; the current row is one of the visible rows.
class TPhoneNumberSet : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit TPhoneNumberSet(QObject *Parent = nullptr);

    static QStringList FieldNames();

    // Empties the set and opens it.
    void Recreate();
    void Close();
    bool Active() const { return m_active; }

    void SetDeletionFilter(bool On);
    bool DeletionFiltered() const { return m_filtered; }

    // Every row, hidden ones included, in the order they were added.
    const QList<TPhoneNumberRow> &AllRows() const { return m_rows; }
    int RecordCount() const { return int(m_visible.size()); }
    bool IsEmpty() const { return m_visible.isEmpty(); }
    // The current row among the visible ones; -1 when there is none.
    int RecNo() const { return m_visible.isEmpty() ? -1 : m_current; }
    void SetRecNo(int Row);
    const TPhoneNumberRow &Current() const;

    // Appends a row and makes it current.
    void Append(const TPhoneNumberRow &Row);
    // Replaces the current row.
    void SetCurrent(const TPhoneNumberRow &Row);

    int rowCount(const QModelIndex &Parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &Parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &Index, int Role = Qt::DisplayRole) const override;
    QVariant headerData(int Section, Qt::Orientation Orientation, int Role = Qt::DisplayRole) const override;

signals:
    void CurrentChanged(int Row);

private:
    void rebuild();

    bool m_active = false;
    bool m_filtered = false;
    QList<TPhoneNumberRow> m_rows;
    QList<int> m_visible;  // indexes into m_rows
    int m_current = 0;
};

// The stored numbers of a contact, in the order the database returns them, as
// unchanged in-memory rows.
QList<TPhoneNumberRow> LoadPhoneNumbers(Tarkeen::Db::Query &Query, int PhoneBookID);

// Writes the in-memory numbers of the contact PhoneBookID: rows marked for deletion
// delete their stored row; new or changed rows replace their stored row with one under
// a new ID; the others stay as stored. Runs inside the caller's transaction.
void WritePhoneNumbers(Tarkeen::Db::Query &Stored, int PhoneBookID, const QList<TPhoneNumberRow> &Rows);

// Deletes a contact with its numbers in one transaction; raises the database's error
// and leaves both when either statement fails.
void DeleteContact(Tarkeen::Db::Connection &Connection, int ID);

// The data module of the contact book.
class TPhoneBook_DM : public QObject
{
    Q_OBJECT
public:
    explicit TPhoneBook_DM(QObject *Parent = nullptr);
    ~TPhoneBook_DM() override;

    Tarkeen::Db::Query *PhoneBook_QRY;
    Tarkeen::Db::Query *PhoneNumber_QRY;
    Tarkeen::Db::Query *Tmp_QRY;
    Tarkeen::Db::Query *Tmp1_QRY;
    TPhoneNumberSet *PhoneNumber_CDS;
    Tarkeen::Db::Query *PhoneBook_Print_QRY;
    Tarkeen::Db::Query *PhoneNumber_Print_TBL;

    // Opens the print queries on the contacts that meet Condition (SQL with "?" values,
    // empty for all) and lays the book out; an empty report when the template cannot
    // be read (Error says why).
    Tarkeen::PreparedReport PrepareBook(const QString &Condition, const QVariantList &Values, QString *Error = nullptr);
};

// The book's template, a resource of the program.
QString PhoneBookTemplateResource();

// The instance made at start-up; null before and after.
extern TPhoneBook_DM *PhoneBook_DM;
