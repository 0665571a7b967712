/*
 * Builds the data module and publishes it in the global DM, through which ProgramConnection hands
 * out the connection; on destruction the queries go before the connection closes.
 */
#include "Utility/Data_Module.h"

TDM *DM = nullptr;

TDM::TDM(QObject *parent)
    : QObject(parent),
      Temp_QRY(new Tarkeen::Db::Query(&ADOConnection, this)),
      Temp1_QRY(new Tarkeen::Db::Query(&ADOConnection, this))
{
    DM = this;
}

TDM::~TDM()
{
    delete Temp_QRY;
    delete Temp1_QRY;
    ADOConnection.Close();
    if (DM == this)
        DM = nullptr;
}

Tarkeen::Db::Connection &ProgramConnection()
{
    if (!DM)
        throw Tarkeen::Db::Error(QStringLiteral("the data module does not exist"));
    return DM->ADOConnection;
}
