#pragma once

#include <QObject>

#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"

// The description data module: the queries of the description and group forms,
// all on the program connection.
class TFeature_DM : public QObject
{
    Q_OBJECT
public:
    explicit TFeature_DM(QObject *parent = nullptr);
    ~TFeature_DM() override;

    // The description list.
    Tarkeen::Db::Query *Description_QRY;
    Tarkeen::Db::QueryModel *Description_DS;
    // The group list.
    Tarkeen::Db::Query *DescriptionGroups_QRY;
    Tarkeen::Db::QueryModel *DescriptionGroup_DS;
    // The group column of the description list: every group after the all-groups row (ID 0).
    Tarkeen::Db::Query *TempQuery_QRY;
    Tarkeen::Db::QueryModel *Group_DS;
    // The record a dialog edits.
    Tarkeen::Db::Query *Temp_QRY;
    // New-code and duplicate-name tests.
    Tarkeen::Db::Query *Temp1_QRY;
    // The group choices of the description dialog.
    Tarkeen::Db::Query *Temp2_QRY;
};

// The statements of the module's queries.
namespace FeatureSql {
inline const QString Descriptions = QStringLiteral("Select * from [Descriptions] order by ID");
inline const QString Groups = QStringLiteral("SELECT * FROM [Description_Groups]");
// Without any group there is no row at all, not even the all-groups row.
QString GroupColumn();
}  // namespace FeatureSql

// The instance made at start-up; null before and after.
extern TFeature_DM *Feature_DM;
