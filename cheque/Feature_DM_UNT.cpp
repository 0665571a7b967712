/*
 * Creates the queries of the description forms on the shared program connection and pairs three of
 * them with a model for the grids. The module owns them as QObject children and publishes itself
 * through Feature_DM.
 */
#include "cheque/Feature_DM_UNT.h"

#include "Utility/Data_Module.h"
#include "cheque/Description_Texts.h"

TFeature_DM *Feature_DM = nullptr;

namespace {

Tarkeen::Db::Query *NewQuery(QObject *owner)
{
    return new Tarkeen::Db::Query(&ProgramConnection(), owner);
}

}  // namespace

QString FeatureSql::GroupColumn()
{
    // The second SELECT gives one constant row per group, and UNION folds these into one.
    return QStringLiteral("SELECT * FROM [Description_Groups] UNION SELECT 0 , '%1' FROM [Description_Groups] ORDER BY ID ")
        .arg(DescriptionTexts::AllGroups);
}

TFeature_DM::TFeature_DM(QObject *parent)
    : QObject(parent),
      Description_QRY(NewQuery(this)),
      Description_DS(new Tarkeen::Db::QueryModel(Description_QRY, this)),
      DescriptionGroups_QRY(NewQuery(this)),
      DescriptionGroup_DS(new Tarkeen::Db::QueryModel(DescriptionGroups_QRY, this)),
      TempQuery_QRY(NewQuery(this)),
      Group_DS(new Tarkeen::Db::QueryModel(TempQuery_QRY, this)),
      Temp_QRY(NewQuery(this)),
      Temp1_QRY(NewQuery(this)),
      Temp2_QRY(NewQuery(this))
{
    Feature_DM = this;
}

TFeature_DM::~TFeature_DM()
{
    // A newer instance may have taken the pointer; it is then left alone.
    if (Feature_DM == this)
        Feature_DM = nullptr;
}
