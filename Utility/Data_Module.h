#pragma once

#include <QObject>

#include "platform/db/Connection.h"
#include "platform/db/Query.h"

// The data module of the program database: the one connection of the main
// thread and two scratch queries on it.
class TDM : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;

    Tarkeen::Db::Connection ADOConnection;
    Tarkeen::Db::Query *Temp_QRY;
    Tarkeen::Db::Query *Temp1_QRY;
};

// The instance made at start-up; null before and after.
extern TDM *DM;

// DM.ADOConnection; raises Tarkeen::Db::Error when there is no DM.
Tarkeen::Db::Connection &ProgramConnection();
