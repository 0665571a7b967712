#include "cheque/Tarkeen_DM_UNT.h"

#include "Utility/Data_Module.h"

TTarkeen_DM *Tarkeen_DM = nullptr;

namespace {

Tarkeen::Db::Query *NewQuery(QObject *owner)
{
    return new Tarkeen::Db::Query(&ProgramConnection(), owner);
}

}  // namespace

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
      DepositCheque_DS(new Tarkeen::Db::QueryModel(DepositCheque_QRY, this))
{
    Tarkeen_DM = this;
}

TTarkeen_DM::~TTarkeen_DM()
{
    if (Tarkeen_DM == this)
        Tarkeen_DM = nullptr;
}

std::optional<ChequeTemplate> TTarkeen_DM::ReadTemplate(int id)
{
    return ReadChequeTemplate(*Tmp_QRY, id);
}
