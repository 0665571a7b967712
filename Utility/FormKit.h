#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "Utility/BaseDock_UNT.h"
#include "Utility/BaseGetDetail_UNT.h"
#include "Utility/BaseGet_UNT.h"
#include "Utility/Enum_Type_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "controls/SearchCollectionItem_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"

class QGridLayout;
class QLabel;
class QWidget;
class TGeneral_Search;
class TSmartSearchManager;
class TSmartDBGrid_NRL;
class TSmartEdit_NRL;
class TSmartExpander_NRL;
class TSmartLabel_NRL;
namespace Tarkeen::Db {
class Query;
}

// The pieces every list and edit form of base data is made of, and the middle classes
// that give the bases' optional steps their empty defaults once: a form overrides only
// what it does differently.

// ---- Record codes

// A record code as the statements bind it: the whole number, or null for anything
// else. Null matches no row, so a code that is not a number is one no record has;
// the dialogs refuse it before a save (NewCodeIsFree), so no statement writes it.
QVariant CodeParameter(const QVariant &Code);

// In fmNew the code typed into CodeEdit must be a number no row has: an empty, not
// numeric or taken code is refused with a balloon on the edit, so a save never lands
// on another record.
bool NewCodeIsFree(TFormMode Mode, TSmartEdit_NRL *CodeEdit, const std::function<bool(const QVariant &)> &IsNewCode);

// ---- Footer, grid and editors

// A footer button of Type named Name at the end of the form's footer; Shortcut
// replaces the kind's own when given. Esc buttons close the form.
TSmartButton_NRL *AddFooterButton(TBaseDock_FRM *Form, TButtonType Type, const QString &Name,
                                  const QKeySequence &Shortcut = QKeySequence());

// Each button runs its handler inside the exception boundary.
template <class TForm>
void ConnectClicks(TForm *Form, const QList<std::pair<QAbstractButton *, void (TForm::*)()>> &Handlers)
{
    for (const auto &[button, handler] : Handlers)
        QObject::connect(button, &QAbstractButton::clicked, Form, [Form, handler = handler] {
            Guarded(Form->objectName(), [Form, handler] { (Form->*handler)(); });
        });
}

// Shows only Fields (field, title) of the grid's dataset, in that order, through every
// re-query (the grid keeps them); every other field stays hidden.
void ShowGridFields(TSmartDBGrid_NRL *Grid, const QList<std::pair<QString, QString>> &Fields);

// The form's grid menu (its footer buttons) on a right click in Grid.
void UseGridMenu(TBaseDock_FRM &Form, TSmartDBGrid_NRL *Grid);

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

// A dialog's editor grid on Content: labels in the first column, editors in the
// second, the code edit (numeric, at most 15 digits) captioned CodeWord in row 0.
QGridLayout *BuildEditorGrid(QWidget *Content, const QString &CodeWord, QLabel *&CodeLabel, TSmartEdit_NRL *&CodeEdit);
// Label for an editor: the word and " :".
QLabel *EditorLabel(const QString &Word, QWidget *Parent);

// ---- Search

// One field of a list's general search; it filters the dataset in memory.
struct TListSearchItem
{
    QString Title;
    QString Field;
    TItemDataType Type;
};

// The general search strip of a list over Dataset, in the form's content, and
// Manager the form's search manager over Dataset; the declaration gives their items.
TGeneral_Search *BuildListSearch(TBaseDock_FRM *Form, Tarkeen::Db::Query *Dataset, TSmartSearchManager *&Manager);

// The search expander captioned Caption holding a general search strip.
TSmartExpander_NRL *BuildSearchExpander(QWidget *Parent, const QString &Caption, TGeneral_Search *&Strip);

// The first search's editor takes the focus unless the search sits in a closed
// expander; false when it did not.
bool FocusFirstSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip);

// ---- A list form declared by a small struct

// A footer button of a list: where the form keeps it, its name, kind, shortcut (none:
// the kind's own), what a click runs (inside the exception boundary) and its caption
// (none: the kind's own).
struct TListButton
{
    TSmartButton_NRL **Button;
    const char *Name;
    TButtonType Type;
    QKeySequence Shortcut;
    std::function<void()> Click;
    QString Caption = QString();
};

// What a base-data list is: the statement of its dataset, the grid's columns (field,
// caption; every other field stays hidden), the general search's items and the
// footer buttons, in order.
struct TListSpec
{
    // The list's dataset; a function, since the data module may come after the form.
    std::function<Tarkeen::Db::Query *()> Dataset;
    QString Sql;
    QList<std::pair<QString, QString>> Columns;
    QList<TListSearchItem> Search;
    QList<TListButton> Buttons;
    // Columns read only when a record's value is asked for: pictures the list never shows.
    QStringList Deferred;
};

// The list steps left empty, for the forms that show no list.
template <class TBase>
class TNoListSteps : public TBase
{
public:
    using TBase::TBase;

protected:
    void OpenData() override {}
    void InitSearch(const QString &) override {}
    void RefreshData() override {}
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }
    QStringList GetPrintListDescription() override { return {}; }
};

// Working and print forms: none of the data steps.
class TWorkForm_FRM : public TNoListSteps<TBaseDock_FRM>
{
    Q_OBJECT
public:
    using TNoListSteps::TNoListSteps;

protected:
    void SetBaseControls() override {}
};

// A list of base data. With a declaration (UseSpec) it opens its declared statement (with no
// filter left from before), re-queries
// and enables the footer with it, and runs the one search start; a list without one
// fills the data steps itself. Every list shows its footer buttons in the grid menu.
class TBaseDataList_FRM : public TBaseDock_FRM
{
    Q_OBJECT
public:
    using TBaseDock_FRM::TBaseDock_FRM;

protected:
    void SetBaseControls() override {}
    void OpenData() override;
    // OpenData without the reading: the statement, and the data set of the grid and the search.
    Tarkeen::Db::Query *SetListStatement();
    void InitSearch(const QString &SearchKey) override;
    void RefreshData() override;
    void InitSelective() override {}
    QStringList GetPrintDescription() override { return {}; }
    QStringList GetPrintListDescription() override { return {}; }
    void FormShow() override;

    // Builds the footer buttons of Spec and puts its search items into Strip (the
    // second chosen first, searching in Grid, known to Manager); keeps Spec for the data
    // steps. Grid shows the declared columns from the opening on; Strip (in Expander when
    // the search sits in one) is the search that InitSearch starts.
    void UseSpec(const TListSpec &Spec, TSmartDBGrid_NRL *Grid, TGeneral_Search *Strip, TSmartSearchManager *Manager,
                 TSmartExpander_NRL *Expander = nullptr);
    // The search that InitSearch starts, for a list that builds it without a declaration.
    void UseSearch(TGeneral_Search *Strip, TSmartSearchManager *Manager, TSmartExpander_NRL *Expander = nullptr);
    // The declared dataset, or null without a declaration.
    Tarkeen::Db::Query *ListDataset() const;

private:
    TListSpec m_spec;
    TSmartDBGrid_NRL *m_grid = nullptr;
    TGeneral_Search *m_strip = nullptr;
    TSmartSearchManager *m_manager = nullptr;
    TSmartExpander_NRL *m_expander = nullptr;
};

// The edit dialog of one record: the optional steps do nothing.
class TBaseDataGet_FRM : public TNoListSteps<TBaseGet_FRM>
{
    Q_OBJECT
public:
    using TNoListSteps::TNoListSteps;

protected:
    void DeleteTemporary(const QVariant &) override {}
    void BeforeLoadData(const QVariant &) override {}
    void AfterLoadData(const QVariant &) override {}
    void BeforeSaveData() override {}
    void AfterSaveData() override {}

    // The refusal of a taken, empty or not numeric code in fmNew, for ValidateData.
    bool CodeIsUsable();
    // Editors call it on every change; changes made while Loading are not edits.
    void EditorChanged();
    bool Loading = false;
};

// The edit dialog of one row of a table keyed by the integer ID: new codes, the
// record read into a query of its own and codes tested in another.
class TTableGet_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TTableGet_FRM(const QString &FormName, const QString &Table);

protected:
    void GetNewCode(QVariant &Code) override;
    void OpenRecord(const QVariant &Code) override;
    bool IsNewCode(const QVariant &Code) override;

    // The opened record.
    Tarkeen::Db::Query &Record();

private:
    Tarkeen::Db::Query *query(Tarkeen::Db::Query *&Query);

    QString FTable;
    Tarkeen::Db::Query *m_record = nullptr;
    Tarkeen::Db::Query *m_probe = nullptr;
};

// The edit dialog of a detail row: the optional steps do nothing.
class TBaseDataGetDetail_FRM : public TNoListSteps<TBaseGetDetail_FRM>
{
    Q_OBJECT
public:
    using TNoListSteps::TNoListSteps;

protected:
    void BeforeLoadData(const QVariant &) override {}
    void AfterLoadData(const QVariant &) override {}
    void BeforeSaveData() override {}
    void AfterSaveData() override {}
};
