/*
 * Shows the cheque templates of Cheques_Print in a searchable grid, with the current row's picture
 * beside it, and lets the user create, edit, delete, install or pick one. The grid, the preview
 * and the buttons work on the one query held by the data module, so its current row is the state
 * they share. The constructor builds the widgets and describes the list, OpenData sets the
 * statement, and RefreshData opens or rereads the query. The commands that may change the table
 * end in RefreshData, while picking fills SelectedItem and closes the form as accepted.
 */
#include "cheque/Templete_List_UNT.h"

#include "cheque/Templete_Get_UNT.h"

#include <QBuffer>
#include <QEvent>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Templete_Install_UNT.h"
#include "cheque/Templete_Texts.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/Query.h"

TTemplete_List_FRM *Templete_List_FRM = nullptr;

namespace {

// A scan of a cheque is a few million pixels; far more is not a picture to show.
constexpr qint64 MaxPreviewPixels = qint64(60) * 1000 * 1000;

// Throws when the data module is missing, so callers can use the reference unchecked.
// BuildGridPart and ShowPreview must work without the module and test Tarkeen_DM themselves.
Tarkeen::Db::Query &Templates()
{
    if (!Tarkeen_DM)
        throw Tarkeen::Db::Error(QStringLiteral("the cheque data module is not there"));
    return *Tarkeen_DM->Templete_QRY;
}

// A quiet band of tiles beside the preview.
QPixmap TilePicture()
{
    QPixmap tile(96, 96);
    tile.fill(QColor(236, 240, 245));
    QPainter p(&tile);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(210, 218, 228), 2));
    // Starting at -96 covers the upper left half too: i = 0 draws the full diagonal, i = -48 runs
    // from (-48, 96) to (48, 0). What falls outside the tile is clipped.
    for (int i = -96; i < 96; i += 12)
        p.drawLine(i, 96, i + 96, 0);
    return tile;
}

}  // namespace

// Returns a reference, so assigning to it replaces the designer for every later call. The opener's
// result tells whether a template changed; RunDesigner does nothing when the opener is empty.
TTemplateDesignerOpener &TemplateDesignerOpener()
{
    static TTemplateDesignerOpener opener = [](std::optional<int> Id) { return DesignChequeTemplate(Id).Changed; };
    return opener;
}

// The extension needs its dot but not its case: " .jpg " becomes ".JPG" and is read, while "JPG"
// or ".jpeg" gives a null image. So do empty bytes.
QImage TemplatePreviewPicture(const QByteArray &Bytes, const QString &Extension)
{
    const QString type = Extension.trimmed().toUpper();
    QByteArray format;
    if (type == QLatin1String(".BMP"))
        format = "BMP";
    else if (type == QLatin1String(".JPG"))
        format = "JPG";
    if (format.isEmpty() || Bytes.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    const QSize size = reader.size();
    // The size is tested before read() decodes the pixels, so an oversized picture is refused
    // before memory is taken for it. 8000 x 7500 is exactly the limit and passes. The qint64 cast
    // matters because 50000 x 50000 would overflow an int.
    if (!size.isValid() || qint64(size.width()) * size.height() > MaxPreviewPixels)
        return {};
    return reader.read();
}

TTemplete_List_FRM::TTemplete_List_FRM() : TBaseDataList_FRM(QStringLiteral("Templete_List_FRM"))
{
    HelpKeyword = QStringLiteral("Templete");
    Title_LBL->setText(TempleteTexts::ListTitle);
    auto *layout = new QHBoxLayout(Content_PNL);
    layout->setContentsMargins(3, 3, 3, 3);
    auto *list = new TSmartPanel_NRL(Content_PNL);
    list->setObjectName(QStringLiteral("List_PNL"));
    list->SetCaption(TempleteTexts::ListPanelCaption);
    list->SetShowHeader(true);
    BuildGridPart(list);
    BuildPreviewPanel();
    // Right to left: the list at the right, the preview beside it.
    layout->addWidget(list, 0);
    layout->addWidget(ImagePreview_PNL, 1);
    // Needs BuildGridPart to have run, since the grid and search objects it creates are passed
    // here. The query goes in as a function, so Templates() runs, and can throw, only when that
    // function is called.
    UseSpec({[] { return &Templates(); },
             QStringLiteral("Select * from [Cheques_Print] order by CHQ_ID"),
             {{QStringLiteral("CHQ_ID"), TempleteTexts::CodeColumn}, {QStringLiteral("CHQ_Name"), TempleteTexts::NameColumn}},
             {{TempleteTexts::CodeColumn, QStringLiteral("CHQ_ID"), idtDigit},
              {TempleteTexts::NameColumn, QStringLiteral("CHQ_Name"), idtString}},
             {{&New_BTN, "New_BTN", btNew, {}, [this] { New_BTNClick(); }},
              {&Edit_BTN, "Edit_BTN", btEdit, {}, [this] { Edit_BTNClick(); }},
              {&Delete_BTN, "Delete_BTN", btDelete, QKeySequence(Qt::Key_F6), [this] { Delete_BTNClick(); }},
              {&Select_BTN, "Select_BTN", btSelect, {}, [this] { Select_BTNClick(); }},
              {&TempleteInstaller_BTN, "TempleteInstaller_BTN", btNone, QKeySequence(Qt::CTRL | Qt::Key_F4),
               [this] { TempleteInstaller_BTNClick(); }, QStringLiteral("نصب کننده قالب")},
              {&Close_BTN, "Close_BTN", btClose, {}, {}}},
             {QStringLiteral("CHQ_Image")}},
            Templete_GRD, GeneralSearch_Frame, SmartSearchManager1, Search_EXP);
    StoreGrid(QStringLiteral("Templete_GRD"), Templete_GRD);
    resize(820, 480);
}

void TTemplete_List_FRM::BuildGridPart(QWidget *Part)
{
    auto *layout = new QVBoxLayout(Part);
    layout->setContentsMargins(3, 3, 3, 3);  // the panel keeps its children below its header
    Search_EXP = BuildSearchExpander(Part, TempleteTexts::SearchCaption, GeneralSearch_Frame);
    layout->addWidget(Search_EXP);
    Templete_GRD = new TSmartDBGrid_NRL(Part);
    Templete_GRD->setObjectName(QStringLiteral("Templete_GRD"));
    Templete_GRD->setMinimumWidth(260);
    Templete_GRD->SetEmptyListText(TSmartDBGrid_NRL::NoDataText());
    layout->addWidget(Templete_GRD, 1);

    SmartSearchManager1 = new TSmartSearchManager(this);
    SmartSearchManager1->setObjectName(QStringLiteral("SmartSearchManager1"));
    SmartSearchManager1->OnAfterFilterDataset = [this](QObject *) { RefreshData(); };
    // The frame handles the new search text first, then the manager filters by it; the manager's
    // callback above reloads the list.
    GeneralSearch_Frame->General_SmartSearch->OnChange = [this](QObject *Sender) {
        GeneralSearch_Frame->General_SmartSearchChange(Sender);
        SmartSearchManager1->ExecuteDataSetFilter();
    };
    connect(Templete_GRD, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded(objectName(), [this] { GridDoubleClicked(); }); });
    UseGridMenu(*this, Templete_GRD);
    if (Tarkeen_DM) {
        // The preview follows both a move to another row and a new result set. Overlapping signals
        // cost little, as ShowPreview skips a picture it already shows.
        connect(Tarkeen_DM->Templete_QRY, &Tarkeen::Db::Query::CurrentChanged, this, [this] { ShowPreview(); });
        connect(Tarkeen_DM->Templete_QRY, &Tarkeen::Db::Query::Reset, this, [this] { ShowPreview(); });
    }
}

void TTemplete_List_FRM::BuildPreviewPanel()
{
    ImagePreview_PNL = new TSmartPanel_NRL(Content_PNL);
    ImagePreview_PNL->setObjectName(QStringLiteral("ImagePreview_PNL"));
    ImagePreview_PNL->setMinimumSize(200, 150);
    // The panel can change size without the form doing so; eventFilter then refits the picture.
    ImagePreview_PNL->installEventFilter(this);
    Tile_IMG = new QLabel(ImagePreview_PNL);
    Tile_IMG->setObjectName(QStringLiteral("Tile_IMG"));
    Tile_IMG->setPixmap(TilePicture());
    Tile_IMG->setGeometry(0, 0, 96, 96);
    Templete_IMG = new QLabel(ImagePreview_PNL);
    Templete_IMG->setObjectName(QStringLiteral("Templete_IMG"));
    Templete_IMG->setAlignment(Qt::AlignCenter);
    Templete_IMG->raise();
}

void TTemplete_List_FRM::OpenData()
{
    SetListStatement();  // the refresh that follows reads it
}

void TTemplete_List_FRM::RefreshData()
{
    Tarkeen::Db::Query &q = Templates();
    if (q.Active()) {
        RefreshQuery(&q);
    } else {
        // Only the opening sets widths, so later refreshes leave the user's column widths alone.
        q.Open();
        // The design widths, once the first reading gave the grid its columns.
        Templete_GRD->setColumnWidth(Templete_GRD->ColumnOfField(QStringLiteral("CHQ_ID")), 50);
        Templete_GRD->setColumnWidth(Templete_GRD->ColumnOfField(QStringLiteral("CHQ_Name")), 150);
    }
    // ID is a request for one row, used once: " 12 " moves to template 12, "abc" moves nowhere,
    // and both are cleared so that the next refresh doesn't jump back.
    if (!ID.isEmpty()) {
        bool ok = false;
        const qint64 id = ID.trimmed().toLongLong(&ok);
        if (ok)
            q.Locate(QStringLiteral("CHQ_ID"), id);
        ID.clear();
    }
    SetEnableButton(Footer_PNL, &q);
    ShowPreview();
}

void TTemplete_List_FRM::InitSelective()
{
    // Drops an earlier choice, so a cancelled selection can't hand it back.
    SelectedItem = TTempleteSelectedItem();
    if (!FocusFirstSearch(Search_EXP, GeneralSearch_Frame))
        Templete_GRD->setFocus();
}

void TTemplete_List_FRM::FormShow()
{
    TBaseDataList_FRM::FormShow();
    FitPreview();
}

void TTemplete_List_FRM::ShowPreview()
{
    Tarkeen::Db::Query *q = Tarkeen_DM ? Tarkeen_DM->Templete_QRY : nullptr;
    std::pair<QByteArray, QString> shown;
    if (q && q->Active() && !q->IsEmpty())
        shown = {q->FieldByName(QStringLiteral("CHQ_Image")).AsBytes(), q->FieldByName(QStringLiteral("CHQ_ImageExt")).AsString()};
    // Comparing bytes and extension saves decoding the same picture again. With no module, a
    // closed query or no rows the pair stays empty, which clears the old picture.
    if (shown == ShownPicture) {
        FitPreview();
        return;
    }
    // Stored before decoding, so an unreadable picture isn't tried again at each refresh.
    ShownPicture = shown;
    const QImage picture = TemplatePreviewPicture(shown.first, shown.second);
    if (picture.isNull())
        Templete_IMG->clear();
    else
        Templete_IMG->setPixmap(QPixmap::fromImage(picture));
    FitPreview();
}

void TTemplete_List_FRM::FitPreview()
{
    // Leaves 15 pixels on each side: a 430 x 330 panel gives a 400 x 300 box at (15, 15). The
    // label gets the whole box again before each fit, and the tile goes to the lower right corner.
    const int width = ImagePreview_PNL->width() - 30;
    const int height = ImagePreview_PNL->height() - 30;
    Templete_IMG->setGeometry(15, (ImagePreview_PNL->height() - height) / 2, width, height);
    FitImageInBox(Templete_IMG, height, width, Templete_IMG->y(), 15);
    Tile_IMG->move(ImagePreview_PNL->width() - Tile_IMG->width(), ImagePreview_PNL->height() - Tile_IMG->height());
    // Here this-> is essential, as the local width is that of the picture box.
    Tile_IMG->setVisible(this->width() > 750);
}

void TTemplete_List_FRM::resizeEvent(QResizeEvent *Event)
{
    TBaseDataList_FRM::resizeEvent(Event);
    FitPreview();
}

bool TTemplete_List_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ImagePreview_PNL && Event->type() == QEvent::Resize)
        FitPreview();
    return TBaseDataList_FRM::eventFilter(Watched, Event);
}

void TTemplete_List_FRM::RunDesigner(std::optional<int> Id)
{
    const TTemplateDesignerOpener &opener = TemplateDesignerOpener();
    if (opener && opener(Id))
        RefreshData();
}

void TTemplete_List_FRM::New_BTNClick()
{
    RunDesigner(std::nullopt);
}

void TTemplete_List_FRM::Edit_BTNClick()
{
    // A double click on the grid also gets here, without passing through the button, so its state
    // is tested again.
    if (!Edit_BTN->isEnabled())
        return;
    RunDesigner(Templates().FieldByName(QStringLiteral("CHQ_ID")).AsInteger());
}

void TTemplete_List_FRM::Delete_BTNClick()
{
    if (!Delete_BTN->isEnabled() || !AskDeleteRecord())
        return;
    // The key is read while the row is still current, before the deletion and the refresh.
    const qint64 id = Templates().FieldByName(QStringLiteral("CHQ_ID")).AsLargeInt();
    ExecSQL(QStringLiteral("DELETE FROM Cheques_Print WHERE CHQ_ID = ?"), {id});
    RefreshData();
}

void TTemplete_List_FRM::Select_BTNClick()
{
    Tarkeen::Db::Query &q = Templates();
    if (!Select_BTN->isEnabled() || FFormMode != fmSelective || !q.Active() || q.IsEmpty())
        return;
    // The choice is filled in before the accepted result is set, so whoever opened the form finds
    // it complete.
    SelectedItem.Code = q.FieldByName(QStringLiteral("CHQ_ID")).AsInteger();
    SelectedItem.Name = q.FieldByName(QStringLiteral("CHQ_Name")).AsString();
    SelectedItem.IsChange = q.FieldByName(QStringLiteral("CHQ_IsChange")).AsBoolean();
    SetModalResult(QDialog::Accepted);
}

void TTemplete_List_FRM::GridDoubleClicked()
{
    if (Select_BTN->isEnabled())
        Select_BTNClick();
    else
        Edit_BTNClick();
}

void TTemplete_List_FRM::TempleteInstaller_BTNClick()
{
    ExecuteForm(Templete_Install_FRM, [](TTemplete_Install_FRM &f) { f.init(fmNone, QString()); });
    // No result of the installer is looked at, so the list is reread however it was closed.
    RefreshData();
}
