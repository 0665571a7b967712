/*
 * Builds the common parts of list and edit forms and supplies the shared steps of their base
 * classes. A list hands its declaration to UseSpec, which creates the footer buttons and search
 * items and keeps the declaration; OpenData later puts the declared statement on the dataset and
 * opens it, and RefreshData queries it again. An edit dialog tests a new code through
 * CodeIsUsable, which asks the virtual IsNewCode, answered for plain tables by a probing query.
 * Widgets and queries created here are given Qt parents, which own them.
 */
#include "Utility/FormKit.h"

#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QVBoxLayout>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

namespace {
const QString kCodeWord = QStringLiteral("کد");
}

QVariant CodeParameter(const QVariant &Code)
{
    bool ok = false;
    // Surrounding blanks are dropped and the whole rest must be an integer: " 12 " gives 12, while
    // "", "12a", "1.5" and a number beyond 64 bits give null.
    const qlonglong value = Code.toString().trimmed().toLongLong(&ok);
    return ok ? QVariant(value) : QVariant();
}

bool NewCodeIsFree(TFormMode Mode, TSmartEdit_NRL *CodeEdit, const std::function<bool(const QVariant &)> &IsNewCode)
{
    // Other modes keep the code the record already has, so there is nothing to test.
    if (Mode != fmNew || !CodeEdit)
        return true;
    const QString code = CodeEdit->text().trimmed();
    // This must precede the lookup: a code that is not a number is bound as null, matches no row
    // and would therefore pass as free.
    if (code.isEmpty() || CodeParameter(code).isNull()) {
        MsgSpecifyValue(kCodeWord, CodeEdit);
        return false;
    }
    if (!IsNewCode(code)) {
        MsgDuplicateValue(kCodeWord, CodeEdit);
        return false;
    }
    return true;
}

TSmartButton_NRL *AddFooterButton(TBaseDock_FRM *Form, TButtonType Type, const QString &Name, const QKeySequence &Shortcut)
{
    auto *button = new TSmartButton_NRL(Form->Footer_PNL);
    button->setObjectName(Name);
    // The type is set before the shortcut, so that a given shortcut replaces the one belonging to
    // the type.
    button->SetButtonType(Type);
    if (!Shortcut.isEmpty())
        button->SetShortCut(Shortcut);
    button->SetAutoWidth(true);
    // Enter belongs to the form's key handling, never to a focused footer button.
    button->setAutoDefault(false);
    // The footer panel must already have its layout; buttons appear in the order of the calls.
    Form->Footer_PNL->layout()->addWidget(button);
    return button;
}

void ShowGridFields(TSmartDBGrid_NRL *Grid, const QList<std::pair<QString, QString>> &Fields)
{
    if (Grid)
        Grid->SetColumns(Fields);
}

void UseGridMenu(TBaseDock_FRM &Form, TSmartDBGrid_NRL *Grid)
{
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *menu = Form.Grid_PUM;
    // The menu is the connection's context object, so the connection ends with it. Whether it is
    // empty is asked at each click, so entries added later count. For a scroll area Qt reports the
    // position in viewport coordinates, hence the mapping through viewport().
    QObject::connect(Grid, &QWidget::customContextMenuRequested, menu, [Grid, menu](const QPoint &At) {
        if (!menu->isEmpty())
            menu->popup(Grid->viewport()->mapToGlobal(At));
    });
}

TSmartLabel_NRL *AddEditRow(QGridLayout *Grid, int Row, const QString &Caption, QWidget *Editor)
{
    // Grid must already be installed on a widget, which becomes the label's parent.
    auto *label = new TSmartLabel_NRL(Grid->parentWidget());
    // Plain text keeps a caption with markup characters from being shown as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setText(Caption);
    label->setBuddy(Editor);
    Grid->addWidget(label, Row, 0);
    // A null Editor leaves a row with the caption alone.
    if (Editor)
        Grid->addWidget(Editor, Row, 1);
    return label;
}

int AddTextEditors(QGridLayout *Grid, int FirstRow, const QList<TEditorRow> &Rows, const std::function<void()> &OnChange)
{
    int row = FirstRow;
    // Edit points at the form's own field, which receives the new editor before its row is added.
    // With FirstRow 1 and three rows, rows 1, 2 and 3 are filled and 4 is answered, ready for the
    // next call.
    for (const TEditorRow &r : Rows) {
        *r.Edit = new TSmartEdit_NRL(Grid->parentWidget());
        (*r.Edit)->setObjectName(QLatin1String(r.Name));
        (*r.Edit)->OnChange = OnChange;
        AddEditRow(Grid, row++, r.Caption, *r.Edit);
    }
    return row;
}

QLabel *EditorLabel(const QString &Word, QWidget *Parent)
{
    auto *label = new QLabel(Word + QStringLiteral(" :"), Parent);
    label->setStyleSheet(QStringLiteral("color: white"));
    return label;
}

QGridLayout *BuildEditorGrid(QWidget *Content, const QString &CodeWord, QLabel *&CodeLabel, TSmartEdit_NRL *&CodeEdit)
{
    // The grid becomes the layout of Content, which must not have one yet. Row 0 is taken by the
    // code, so further editors start at row 1.
    auto *grid = new QGridLayout(Content);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    CodeLabel = EditorLabel(CodeWord, Content);
    CodeEdit = new TSmartEdit_NRL(Content);
    CodeEdit->setObjectName(QStringLiteral("Code_EDT"));
    CodeEdit->SetEditType(etNumeric);
    // Fifteen digits always fit the 64-bit integer that CodeParameter reads.
    CodeEdit->SetMaxLength(15);
    CodeEdit->setMaximumWidth(120);
    grid->addWidget(CodeLabel, 0, 0);
    grid->addWidget(CodeEdit, 0, 1, Qt::AlignLeading);
    return grid;
}

namespace {

void AddSearchItems(TGeneral_Search &Strip, const QList<TListSearchItem> &Items)
{
    for (const TListSearchItem &i : Items) {
        TSearchCollectionItem &item = Strip.General_SmartSearch->SearchItems().Add();
        item.Title = i.Title;
        item.FiledName = i.Field;
        item.DataType = i.Type;
        item.FilterType = iftDataset;
    }
}

}  // namespace

TGeneral_Search *BuildListSearch(TBaseDock_FRM *Form, Tarkeen::Db::Query *Dataset, TSmartSearchManager *&Manager)
{
    // The strip and Manager are not tied to each other here, and the strip has no items yet;
    // UseSpec does both.
    auto *strip = new TGeneral_Search(Form->Content_PNL);
    Manager = new TSmartSearchManager(Form);
    Manager->setObjectName(QStringLiteral("SearchManager_SSM"));
    Manager->SetDataSource(Dataset);
    return strip;
}

TSmartExpander_NRL *BuildSearchExpander(QWidget *Parent, const QString &Caption, TGeneral_Search *&Strip)
{
    auto *expander = new TSmartExpander_NRL(Parent);
    expander->setObjectName(QStringLiteral("Search_EXP"));
    expander->SetExpandedText(Caption);
    expander->SetCollapsedText(Caption);
    auto *layout = new QVBoxLayout(expander);
    layout->setContentsMargins(0, 0, 0, 0);
    Strip = new TGeneral_Search(expander);
    Strip->setObjectName(QStringLiteral("GeneralSearch_Frame"));
    layout->addWidget(Strip);
    // In a layout the expander's height is the layout's to give: follow the state.
    const auto fit = [expander, Strip] {
        const QMargins m = expander->contentsMargins();
        expander->setFixedHeight(expander->Expanded() ? m.top() + Strip->height() + m.bottom()
                                                      : expander->HeaderHeight());
    };
    expander->OnExpand = fit;
    // Sets the height for the starting state, before any expanding or collapsing.
    fit();
    return expander;
}

bool FocusFirstSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip)
{
    // A null Expander means that the strip stands directly in the form, so it can take the focus.
    if (!Strip || (Expander && !Expander->Expanded()))
        return false;
    Strip->General_SmartSearch->SetFocus();
    return true;
}

namespace {

// A list's search at its showing: the strip is reset, in fmSelective SearchKey (when
// given) goes to Manager, and the first search takes the focus.
void InitListSearch(TFormMode Mode, TGeneral_Search *Strip, TSmartSearchManager *Manager, const QString &SearchKey,
                    TSmartExpander_NRL *Expander)
{
    if (!Strip)
        return;
    // The strip's init resets the current search value and chooses the editor, so the key and the
    // focus must come after it.
    Strip->init();
    if (Mode == fmSelective && Manager && !SearchKey.isEmpty())
        Manager->SetSearchKey(SearchKey);
    FocusFirstSearch(Expander, Strip);
}

}  // namespace

// ---- TBaseDataList_FRM

void TBaseDataList_FRM::UseSpec(const TListSpec &Spec, TSmartDBGrid_NRL *Grid, TGeneral_Search *Strip,
                                TSmartSearchManager *Manager, TSmartExpander_NRL *Expander)
{
    // The declaration is copied, since the data steps use it long after this call. A second call
    // would append the search items and buttons again.
    m_spec = Spec;
    m_grid = Grid;
    UseSearch(Strip, Manager, Expander);
    // A grid without a dataset gets its columns later, in SetListStatement.
    if (Grid && Grid->DataSet())
        Grid->SetColumns(Spec.Columns);
    if (Strip && !Spec.Search.isEmpty()) {
        AddSearchItems(*Strip, Spec.Search);
        TSmartSearch *search = Strip->General_SmartSearch;
        // Indexes start at 0, so 1 chooses the second item; the items have to be added before.
        search->SetItemIndex(1);
        if (Grid)
            search->SetGridControl(Grid);
        if (Manager)
            Manager->SearchCollection().Add().SmartSearch = search;
    }
    for (const TListButton &b : Spec.Buttons) {
        TSmartButton_NRL *button = AddFooterButton(this, b.Type, QLatin1String(b.Name), b.Shortcut);
        if (!b.Caption.isEmpty())
            button->SetTextCaption(b.Caption);
        if (b.Button)
            *b.Button = button;
        // The click handler is copied into the connection and runs through Guarded under the
        // form's object name.
        if (b.Click)
            connect(button, &QAbstractButton::clicked, this,
                    [this, click = b.Click] { Guarded(objectName(), click); });
    }
}

void TBaseDataList_FRM::UseSearch(TGeneral_Search *Strip, TSmartSearchManager *Manager, TSmartExpander_NRL *Expander)
{
    m_strip = Strip;
    m_manager = Manager;
    m_expander = Expander;
}

Tarkeen::Db::Query *TBaseDataList_FRM::ListDataset() const
{
    // Asked anew on each call; the data steps treat null as nothing to do.
    return m_spec.Dataset ? m_spec.Dataset() : nullptr;
}

void TBaseDataList_FRM::OpenData()
{
    if (Tarkeen::Db::Query *q = SetListStatement())
        q->Open();
}

Tarkeen::Db::Query *TBaseDataList_FRM::SetListStatement()
{
    Tarkeen::Db::Query *q = ListDataset();
    if (!q)
        return nullptr;
    q->SetSQL(m_spec.Sql);
    q->SetDeferredFields(m_spec.Deferred);
    // Clears what an earlier search left on the dataset, so the list opens with all rows of its
    // statement.
    q->SetFilter({});
    if (m_manager)
        m_manager->SetDataSource(q);
    // A grid built on the dataset keeps its model (and the user's marks and widths).
    // The columns come first, so that the grid measures only the ones it shows.
    if (m_grid && m_grid->DataSet() != q) {
        m_grid->SetColumns(m_spec.Columns);
        m_grid->SetDataSet(q);
    }
    return q;
}

void TBaseDataList_FRM::RefreshData()
{
    if (Tarkeen::Db::Query *q = ListDataset()) {
        RefreshQuery(q);
        // Comes after the query, so the buttons are set by the rows just read.
        SetEnableButton(Footer_PNL, q);
    }
}

void TBaseDataList_FRM::InitSearch(const QString &SearchKey)
{
    InitListSearch(FFormMode, m_strip, m_manager, SearchKey, m_expander);
}

void TBaseDataList_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    SetPopMenu(Footer_PNL);
}

// ---- Edit dialogs

bool TBaseDataGet_FRM::CodeIsUsable()
{
    return NewCodeIsFree(FFormMode, BaseCode_EDT, [this](const QVariant &c) { return IsNewCode(c); });
}

void TBaseDataGet_FRM::EditorChanged()
{
    // Filling the editors from a record also fires their change handlers; without this test a
    // freshly loaded record would count as changed.
    if (!Loading)
        SetIsSaved(false);
}

TTableGet_FRM::TTableGet_FRM(const QString &FormName, const QString &Table) : TBaseDataGet_FRM(FormName), FTable(Table)
{
}

Tarkeen::Db::Query *TTableGet_FRM::query(Tarkeen::Db::Query *&Query)
{
    // Created on first use and stored in the caller's field through the reference; the dialog, as
    // parent, deletes it.
    if (!Query)
        Query = new Tarkeen::Db::Query(&ProgramConnection(), this);
    return Query;
}

void TTableGet_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(FTable, QStringLiteral("ID"), 1);
}

void TTableGet_FRM::OpenRecord(const QVariant &Code)
{
    Tarkeen::Db::Query *q = query(m_record);
    // A table name cannot be a bound parameter, so it goes into the statement text; the code is
    // bound. A null code matches no row and leaves the record empty.
    q->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(FTable));
    q->SetParams({CodeParameter(Code)});
    q->Open();
}

bool TTableGet_FRM::IsNewCode(const QVariant &Code)
{
    // The probe is a separate query, so testing a code does not replace the record opened in the
    // dialog.
    Tarkeen::Db::Query *probe = query(m_probe);
    probe->SetSQL(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(FTable));
    probe->SetParams({CodeParameter(Code)});
    probe->Open();
    // Read before Close, while the result is still there.
    const bool free = probe->IsEmpty();
    probe->Close();
    return free;
}

Tarkeen::Db::Query &TTableGet_FRM::Record()
{
    return *query(m_record);
}
