#pragma once

#include <QObject>

#include <optional>

#include "cheque/ChequeTemplate.h"

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

// The cheque data module: the queries of the template list, the cheque form and
// the banking forms, all on the program connection. Each form sets the statement
// of the query it uses.
class TTarkeen_DM : public QObject
{
    Q_OBJECT
public:
    explicit TTarkeen_DM(QObject *parent = nullptr);
    ~TTarkeen_DM() override;

    // Reads the template with this id into Tmp_QRY; nothing when no row has it.
    // Database errors raise Tarkeen::Db::Error.
    std::optional<ChequeTemplate> ReadTemplate(int id);

    Tarkeen::Db::Query *Templete_QRY;
    Tarkeen::Db::QueryModel *Templete_DS;
    Tarkeen::Db::Query *Tmp_QRY;
    Tarkeen::Db::Query *Tmp1_QRY;
    Tarkeen::Db::Query *Tmp2_QRY;
    Tarkeen::Db::Query *Account_Info_QRY;
    Tarkeen::Db::QueryModel *Account_Info_DS;
    Tarkeen::Db::Query *Indorse_QRY;
    Tarkeen::Db::QueryModel *Indorse_DS;
    Tarkeen::Db::Query *ChequeAverage_QRY;
    Tarkeen::Db::QueryModel *ChequeAverage_DS;
    Tarkeen::Db::Query *DepositCheque_QRY;
    Tarkeen::Db::QueryModel *DepositCheque_DS;

    // The rows of a cheque batch: a table of the connection's in-memory temp
    // schema, so nothing of a batch reaches the database file.
    Tarkeen::Db::Query *MultiCheque_CDS;
    Tarkeen::Db::QueryModel *MultiCheque_DS;
    // Creates the table when missing and opens the rows.
    void OpenMultiCheque();
    // Empties the rows and closes them.
    void CloseMultiCheque();
    // A batch row; an ID of 0 appends one. Answers the row's ID.
    qint64 WriteMultiCheque(qint64 ID, const QString &ChequeDate, const QString &ToName, qint64 PriceRaw,
                            const QString &NationalCode);
    // Appends a row not printed yet; an amount of nothing is left empty. Answers its ID.
    qint64 AppendMultiCheque(const QString &ChequeDate, const QString &ToName, std::optional<qint64> PriceRaw,
                             const QString &NationalCode);
    // One field of a row as a grid cell edits it (Price in ten-thousandths or null);
    // the row is no longer printed. False for a field that is not a row's own.
    bool WriteMultiChequeField(qint64 ID, const QString &Field, const QVariant &Value);
    void MarkMultiChequePrinted(qint64 ID);
    void DeleteMultiCheque(qint64 ID);
    void DeleteAllMultiCheque();
};

// The instance made at start-up; null before and after.
extern TTarkeen_DM *Tarkeen_DM;

// The instance made at start-up; raises Tarkeen::Db::Error when start-up has not made it.
TTarkeen_DM &TarkeenDataModule();
