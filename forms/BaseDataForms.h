#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "Utility/Enum_Type_UNT.h"

#include "Utility/BaseGet_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "controls/SearchCollectionItem_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"

class QGridLayout;
class QWidget;
class TBaseDock_FRM;
class TGeneral_Search;
class TSmartSearchManager;
class TSmartDBGrid_NRL;
class TSmartEdit_NRL;
class TSmartLabel_NRL;
class TTarkeen_DM;
namespace Tarkeen::Db {
class Query;
}

// Pieces shared by the base-data forms (endorsers, accounts, company).

// The cheque data module; raises Tarkeen::Db::Error when start-up has not made it.
TTarkeen_DM &TarkeenDataModule();

// A record code as the statements bind it: a whole number, or null (which matches
// no row) for a text that is not one.
QVariant CodeParameter(const QVariant &Code);

// Whether no row answers SelectByCode (one "?" for the code) on Query; the
// query is closed again.
bool RecordCodeIsFree(Tarkeen::Db::Query *Query, const QString &SelectByCode, const QVariant &Code);

// In fmNew the code typed into CodeEdit must be one no row has: an empty or
// taken code is refused with a balloon on the edit, so a save never lands on
// another record.
bool NewCodeIsFree(TFormMode Mode, TSmartEdit_NRL *CodeEdit, const std::function<bool(const QVariant &)> &IsNewCode);

// Shows only Fields (field, title) of the grid's dataset, in that order, through every
// re-query (the grid keeps them); the columns are fitted to their contents unless the
// user's widths were restored.
void ShowGridFields(TSmartDBGrid_NRL *Grid, const QList<std::pair<QString, QString>> &Fields);

// A caption in column 0 and its editor in column 1 of an edit dialog's grid.
TSmartLabel_NRL *AddEditRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor);

// One text editor row of an edit form: where the editor goes, its name and caption.
struct TEditorRow
{
    TSmartEdit_NRL **Edit;
    const char *Name;
    QString Caption;
};

// Text editors in the grid's rows from FirstRow on, each calling OnChange on
// every change of its text; answers the row after the last.
int AddTextEditors(QGridLayout *Grid, int FirstRow, const QList<TEditorRow> &Rows, const std::function<void()> &OnChange);

// A footer button of Type named Name; Esc buttons close the form.
TSmartButton_NRL *AddFooterButton(TBaseDock_FRM *Form, TButtonType Type, const QString &Name);

// One field of a list's general search.
struct TListSearchItem
{
    QString Title;
    const char *Field;
    TItemDataType Type;
};

// The general search strip of a list over Dataset: its items filter the
// dataset in memory, the second is chosen first, and Manager is the form's
// search manager over Dataset.
TGeneral_Search *BuildListSearch(TBaseDock_FRM *Form, Tarkeen::Db::Query *Dataset, const QList<TListSearchItem> &Items,
                                 TSmartSearchManager *&Manager);

// Each button runs its handler inside the exception boundary.
template <class TForm>
void ConnectClicks(TForm *Form, const QList<std::pair<QAbstractButton *, void (TForm::*)()>> &Handlers)
{
    for (const auto &[button, handler] : Handlers)
        QObject::connect(button, &QAbstractButton::clicked, Form, [Form, handler = handler] {
            Guarded(Form->objectName(), [Form, handler] { (Form->*handler)(); });
        });
}

// The edit dialog of one row of a base-data table keyed by the integer ID:
// new codes, the record read into Tarkeen_DM's Tmp_QRY and codes tested in
// its Tmp1_QRY, and editors whose changes mark the dialog unsaved.
class TBaseDataGet_FRM : public TBaseGet_FRM
{
    Q_OBJECT
public:
    TBaseDataGet_FRM(const QString &FormName, const QString &Table);

protected:
    void OpenData() override {}
    void InitSearch(const QString &) override {}
    void RefreshData() override {}
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }
    QStringList GetPrintListDescription() override { return {}; }
    void DeleteTemporary(const QVariant &) override {}
    void BeforeLoadData(const QVariant &) override {}
    void AfterLoadData(const QVariant &) override {}
    void BeforeSaveData() override {}
    void AfterSaveData() override {}

    void GetNewCode(QVariant &Code) override;
    void OpenRecord(const QVariant &Code) override;
    bool IsNewCode(const QVariant &Code) override;
    void FormShow() override;

    // The refusal of a taken or empty code in fmNew, for ValidateData.
    bool CodeIsUsable();
    // The opened record.
    Tarkeen::Db::Query &Record() const;
    // Editors call it on every change; changes made while Loading are not edits.
    void EditorChanged();
    bool Loading = false;

private:
    QString FTable;
};
