#pragma once

#include <QString>

#include "Utility/BaseDock_UNT.h"
#include "forms/PrintTemplateStore.h"

class QWidget;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartLabel_NRL;
namespace Tarkeen::Db {
class Query;
}

// The template row of the slip forms: a caption, the chooser, "بانک جدید", "حذف"
// and the label that leads to more templates on the web site.
struct TPrintTemplateRow
{
    QWidget *Row = nullptr;
    TSmartComboBox_NRL *Chooser = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartLabel_NRL *WebSite_LBL = nullptr;
};

// Builds the row into Parent's layout. The web label opens the templates page
// and is underlined while the mouse is over it.
TPrintTemplateRow BuildPrintTemplateRow(QWidget *Parent, const QString &Caption, const QString &ChooserName);

// The templates page of the web site, in the browser.
void OpenTemplateWebSite();

// Fills Chooser with item 0 "انتخاب نشده" (id 0) and then the templates of
// PartCode in the order Query reads them; item 0 is chosen.
void LoadPrintTemplates(TSmartComboBox_NRL *Chooser, Tarkeen::Db::Query *Query, int PartCode);

// The question before a template is deleted; true for Yes.
bool AskDeletePrintTemplate();

// The chosen template's id; 0 for none.
int ChosenPrintTemplate(const TSmartComboBox_NRL *Chooser);

// Writes template Id to the report folder (FileName gets its name). On failure
// the user is told, with the template id in the details when WithTemplateId.
bool ExtractSlipTemplate(int Id, QString &FileName, bool WithTemplateId = true);

// Runs the template dialog on the file at Path after refusing a file that is no
// template; answers whether a template was stored.
template <class TDialog>
bool RunPrintTemplateDialog(TDialog *&Instance, const QString &Path)
{
    if (Path.isEmpty() || !ReadPrintTemplateFile(Path))
        return false;
    bool stored = false;
    ExecuteForm(
        Instance, [&Path](TDialog &Dialog) { Dialog.init(QStringList{Path}); },
        [&stored](TDialog &Dialog, int) { stored = Dialog.IsChanged(); });
    return stored;
}
