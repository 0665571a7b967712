#pragma once

#include <QKeySequence>
#include <QString>
#include <QVariant>

#include "controls/SearchCollectionItem_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"

class QGridLayout;
class QLabel;
class QWidget;
class TBaseDock_FRM;
class TGeneral_Search;
class TSmartSearchManager;
class TSmartDBGrid_NRL;
class TSmartEdit_NRL;
class TSmartExpander_NRL;

// Parts the description and group lists build alike.
namespace DescriptionFormParts {

// A record's code as the integer the statements bind; raises a database error for
// anything that is not a whole number.
qint64 CodeNumber(const QVariant &Code);

// A footer button of the kind; Shortcut replaces the kind's own when given.
TSmartButton_NRL *AddFooterButton(TBaseDock_FRM &Form, const char *Name, TButtonType Type,
                                  const QKeySequence &Shortcut = QKeySequence());

// A dialog's editor grid on Content: labels in the first column, editors in the
// second, the code edit (numeric, at most 15 digits) in row 0.
QGridLayout *BuildEditorGrid(QWidget *Content, QLabel *&CodeLabel, TSmartEdit_NRL *&CodeEdit);
// Label for an editor: the word and " :".
QLabel *EditorLabel(const QString &Word, QWidget *Parent);

// The search expander "جستجو" holding the general search strip.
TSmartExpander_NRL *BuildSearchExpander(QWidget *Parent, TGeneral_Search *&Strip);

// A field of the general search that filters the dataset in memory.
void AddSearchItem(TGeneral_Search &Strip, const QString &Title, const QString &Field, TItemDataType Type);

// The form's grid menu (its footer buttons) on a right click in Grid.
void UseGridMenu(TBaseDock_FRM &Form, TSmartDBGrid_NRL *Grid);

// The first search's editor takes the focus when the expander is open; false otherwise.
bool FocusFirstSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip);

// Resets the search strip, puts SearchKey (when given) into Manager and focuses the first search.
void InitListSearch(TSmartExpander_NRL *Expander, TGeneral_Search *Strip, TSmartSearchManager *Manager,
                    const QString &SearchKey);

}  // namespace DescriptionFormParts
