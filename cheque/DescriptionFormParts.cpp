/*
 * Builds and wires the shared pieces of list forms and their dialogs: footer buttons, the editor
 * grid, the search expander and the grid's context menu. The widgets are created with a parent and
 * belong to it, so the returned pointers are for use, not for deletion. A list calls
 * BuildSearchExpander first, fills the strip through AddSearchItem, and later passes both to
 * InitListSearch.
 */
#include "cheque/DescriptionFormParts.h"

#include <QGridLayout>
#include <QMenu>
#include <QLabel>
#include <QVBoxLayout>

#include "Utility/BaseDock_UNT.h"
#include "Utility/General_Search_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "cheque/Description_Texts.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/Connection.h"

namespace DescriptionFormParts {

// The value goes through its text, so the number 15 and the text " 15 " both give 15. Null, empty
// text, "1.5" and values beyond 64 bits throw.
qint64 CodeNumber(const QVariant &Code)
{
    bool ok = false;
    const qint64 n = Code.toString().trimmed().toLongLong(&ok);
    if (!ok)
        throw Tarkeen::Db::Error(QStringLiteral("not a code: ") + Code.toString());
    return n;
}

// The footer must already have a layout, and buttons join it in the order of the calls.
TSmartButton_NRL *AddFooterButton(TBaseDock_FRM &Form, const char *Name, TButtonType Type, const QKeySequence &Shortcut)
{
    auto *button = new TSmartButton_NRL(Form.Footer_PNL);
    button->setObjectName(QLatin1String(Name));
    button->SetButtonType(Type);
    // Set after the kind, so that a given shortcut has the last word over the one the kind brings.
    if (!Shortcut.isEmpty())
        button->SetShortCut(Shortcut);
    // In a dialog Qt lets Enter press an auto-default button; turning this off keeps Enter from
    // setting off a footer button.
    button->setAutoDefault(false);
    Form.Footer_PNL->layout()->addWidget(button);
    return button;
}

QLabel *EditorLabel(const QString &Word, QWidget *Parent)
{
    auto *label = new QLabel(Word + QStringLiteral(" :"), Parent);
    label->setStyleSheet(QStringLiteral("color: white"));
    return label;
}

// Hands the label and edit back through the reference parameters. Row 0 is taken, so callers add
// their own editors from row 1.
QGridLayout *BuildEditorGrid(QWidget *Content, QLabel *&CodeLabel, TSmartEdit_NRL *&CodeEdit)
{
    auto *grid = new QGridLayout(Content);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    CodeLabel = EditorLabel(DescriptionTexts::CodeWord, Content);
    CodeEdit = new TSmartEdit_NRL(Content);
    CodeEdit->setObjectName(QStringLiteral("Code_EDT"));
    CodeEdit->SetEditType(etNumeric);
    // Fifteen digits stay well inside the 64-bit integer that CodeNumber returns.
    CodeEdit->SetMaxLength(15);
    CodeEdit->setMaximumWidth(120);
    grid->addWidget(CodeLabel, 0, 0);
    grid->addWidget(CodeEdit, 0, 1, Qt::AlignLeading);
    return grid;
}

TSmartExpander_NRL *BuildSearchExpander(QWidget *Parent, TGeneral_Search *&Strip)
{
    auto *expander = new TSmartExpander_NRL(Parent);
    expander->setObjectName(QStringLiteral("Search_EXP"));
    expander->SetExpandedText(DescriptionTexts::SearchCaption);
    expander->SetCollapsedText(DescriptionTexts::SearchCaption);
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
    // Called once by hand to set the starting height, as OnExpand has not run yet.
    fit();
    return expander;
}

void AddSearchItem(TGeneral_Search &Strip, const QString &Title, const QString &Field, TItemDataType Type)
{
    TSearchCollectionItem &item = Strip.General_SmartSearch->SearchItems().Add();
    item.Title = Title;
    item.FiledName = Field;
    item.DataType = Type;
    item.FilterType = iftDataset;
}

void UseGridMenu(TBaseDock_FRM &Form, TSmartDBGrid_NRL *Grid)
{
    // Qt emits customContextMenuRequested only under this policy.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    QMenu *menu = Form.Grid_PUM;
    QObject::connect(Grid, &QWidget::customContextMenuRequested, menu, [Grid, menu](const QPoint &At) {
        // The point arrives in viewport coordinates, as for any Qt scroll area, so it is mapped
        // from the viewport and not from Grid. An empty menu is not opened.
        if (!menu->isEmpty())
            menu->popup(Grid->viewport()->mapToGlobal(At));
    });
}

bool FocusFirstSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip)
{
    if (!Expander || !Expander->Expanded() || !Strip)
        return false;
    Strip->General_SmartSearch->SetFocus();
    return true;
}

void InitListSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip, TSmartSearchManager *Manager,
                    const QString &SearchKey)
{
    // The reset comes first, so that it cannot wipe the key set below. Strip must not be null
    // here, while a null Manager just means the key is not used.
    Strip->init();
    if (Manager && !SearchKey.isEmpty())
        Manager->SetSearchKey(SearchKey);
    FocusFirstSearch(Expander, Strip);
}

}  // namespace DescriptionFormParts
