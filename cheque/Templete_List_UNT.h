#pragma once

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

#include "Utility/FormKit.h"

class QLabel;
class TGeneral_Search;
class TSmartButton_NRL;
class TSmartExpander_NRL;
class TSmartPanel_NRL;
class TSmartSearchManager;

// Opens the template designer modally, for a new template (no id) or on the
// template Id, and answers whether it saved something.
using TTemplateDesignerOpener = std::function<bool(std::optional<int> Id)>;
// The opener New and Edit use; empty while the program carries no designer.
TTemplateDesignerOpener &TemplateDesignerOpener();

// The picture of a template for the preview: ".BMP" and ".JPG" in any case,
// decoded within a bound on its pixels; nothing for other types, bytes that do
// not decode or a picture past the bound.
QImage TemplatePreviewPicture(const QByteArray &Bytes, const QString &Extension);

// The picker's answer: code 0 = nothing chosen.
struct TTempleteSelectedItem
{
    int Code = 0;
    QString Name;
    bool IsChange = true;
};

// The cheque templates with a preview of each one's picture; the way to the
// designer and the package installer, and the cheque form's template picker.
class TTemplete_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    TTemplete_List_FRM();

    TSmartExpander_NRL *Search_EXP = nullptr;
    TGeneral_Search *GeneralSearch_Frame = nullptr;
    TSmartSearchManager *SmartSearchManager1 = nullptr;
    TSmartDBGrid_NRL *Templete_GRD = nullptr;
    TSmartPanel_NRL *ImagePreview_PNL = nullptr;
    QLabel *Templete_IMG = nullptr;
    QLabel *Tile_IMG = nullptr;
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *Select_BTN = nullptr;
    TSmartButton_NRL *TempleteInstaller_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    TTempleteSelectedItem SelectedItem;
    // A template id the opener sets before showing; the next refresh lands on it.
    QString ID;

    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();
    void Select_BTNClick();
    void TempleteInstaller_BTNClick();
    // The preview follows the current row.
    void ShowPreview();
    // The picture fitted into the preview panel; the tile only on a wide form.
    void FitPreview();

protected:
    void OpenData() override;
    void RefreshData() override;
    void InitSelective() override;
    void FormShow() override;
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildGridPart(QWidget *Part);
    void BuildPreviewPanel();
    void GridDoubleClicked();
    void RunDesigner(std::optional<int> Id);
    // The picture the preview shows, so that a refresh landing on the same one does not decode it again.
    std::optional<std::pair<QByteArray, QString>> ShownPicture;
};

// The instance of the running list; null when none runs.
extern TTemplete_List_FRM *Templete_List_FRM;
