/*
 * Edits the one row of Info together with the path of a logo picture. Showing the form reads the
 * row and remembers its rowid; typing or choosing a picture sets a changed flag; closing writes
 * the values back, as an insert or an update depending on that rowid. Just the picture's path goes
 * to the database, and the file is decoded again whenever it has to be drawn. A loading flag keeps
 * the filling of the editors from counting as an edit.
 */
#include "forms/CompanyInfo_UNT.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "Utility/Data_Module.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Library_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "Utility/FormKit.h"
#include "platform/db/Query.h"

TCompanyInfo_FRM *CompanyInfo_FRM = nullptr;

namespace {
// A logo larger than this is not decoded (about 48 megapixels).
constexpr qint64 kMaxLogoPixels = 8000LL * 6000LL;
// Side of the square, in pixels, that the logo is drawn in; the margin is the gap between that
// square and its frame.
constexpr int kPictureBox = 170;
constexpr int kPictureMargin = 4;
}  // namespace

QImage ReadLogoPicture(const QString &Path)
{
    if (Path.isEmpty() || !QFileInfo(Path).isFile())
        return {};
    QImageReader reader(Path, QByteArrayLiteral("jpeg"));
    reader.setDecideFormatFromContent(false);
    const QSize size = reader.size();
    // The size is asked for before any pixels are decoded, so a huge picture is turned away before
    // memory is taken for it. The product is computed in 64 bits: 8000 x 6000 gives 48,000,000 and
    // passes, 8001 x 6000 gives 48,006,000 and is refused.
    if (!size.isValid() || qint64(size.width()) * size.height() > kMaxLogoPixels)
        return {};
    return reader.read();
}

TCompanyInfo_FRM::TCompanyInfo_FRM() : TWorkForm_FRM(QStringLiteral("CompanyInfo_FRM"))
{
    HelpKeyword = QStringLiteral("CompanyInfo");
    Title_LBL->setText(QStringLiteral("اطلاعات شرکت"));
    auto *row = new QHBoxLayout(Content_PNL);
    row->setContentsMargins(12, 12, 12, 12);
    auto *fields = new QWidget(Content_PNL);
    BuildEditors(fields);
    BuildPicturePanel(Content_PNL);
    row->addWidget(fields, 1);
    row->addWidget(Picture_PNL, 0, Qt::AlignTop);
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    // Held as a replaceable function, so that the insert step can run without a real dialog.
    AskImageFile = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("All (*.jpg *.jpeg);;JPEG Image File (*.jpg);;JPEG Image File (*.jpeg)"));
    };
    resize(640, 330);
}

void TCompanyInfo_FRM::BuildEditors(QWidget *Parent)
{
    auto *grid = new QGridLayout(Parent);
    grid->setContentsMargins(0, 0, 0, 0);
    const int row = AddTextEditors(grid, 0,
                                   {{&Code_EDT, "Code_EDT", QStringLiteral("کد ملی / شماره ثبت :")},
                                    {&Name_EDT, "Name_EDT", QStringLiteral("نام شرکت :")},
                                    {&Tel_EDT, "Tel_EDT", QStringLiteral("تلفن :")},
                                    {&EconomicIssue_EDT, "EconomicIssue_EDT", QStringLiteral("شماره اقتصادی :")},
                                    {&Address_EDT, "Address_EDT", QStringLiteral("آدرس :")},
                                    {&PostalCode_EDT, "PostalCode_EDT", QStringLiteral("کد پستی :")}},
                                   [this] { EditorChanged(); });
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

void TCompanyInfo_FRM::BuildPicturePanel(QWidget *Parent)
{
    Picture_PNL = new QWidget(Parent);
    Picture_PNL->setObjectName(QStringLiteral("Picture_PNL"));
    auto *column = new QVBoxLayout(Picture_PNL);
    column->setContentsMargins(0, 0, 0, 0);
    auto *box = new QFrame(Picture_PNL);
    box->setFrameShape(QFrame::StyledPanel);
    // 170 + 2 * 4 = 178 pixels each way, which leaves 4 pixels free around the label placed at (4,
    // 4).
    box->setFixedSize(kPictureBox + 2 * kPictureMargin, kPictureBox + 2 * kPictureMargin);
    Logo_IMG = new QLabel(box);
    Logo_IMG->setObjectName(QStringLiteral("Logo_IMG"));
    Logo_IMG->setAlignment(Qt::AlignCenter);
    // The pixmap is stretched to whatever size the label has, so the label's geometry decides the
    // proportions shown.
    Logo_IMG->setScaledContents(true);
    Logo_IMG->setGeometry(kPictureMargin, kPictureMargin, kPictureBox, kPictureBox);
    Logo_IMG->setContextMenuPolicy(Qt::CustomContextMenu);
    // A label has no click signal; its mouse events reach this form through eventFilter instead.
    Logo_IMG->installEventFilter(this);

    Picture_PUM = new QMenu(this);
    Picture_PUM->setObjectName(QStringLiteral("Picture_PUM"));
    Picture_PUM->setLayoutDirection(Qt::RightToLeft);
    QAction *insert = Picture_PUM->addAction(QStringLiteral("درج"));
    QAction *remove = Picture_PUM->addAction(QStringLiteral("حذف"));
    connect(Logo_IMG, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { Picture_PUM->popup(Logo_IMG->mapToGlobal(at)); });

    auto *buttons = new QHBoxLayout;
    InsertImage_BTN = new QToolButton(Picture_PNL);
    InsertImage_BTN->setObjectName(QStringLiteral("InsertImage_BTN"));
    InsertImage_BTN->setToolTip(QStringLiteral("انتخاب تصویر "));
    InsertImage_BTN->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    DeleteImage_BTN = new QToolButton(Picture_PNL);
    DeleteImage_BTN->setObjectName(QStringLiteral("DeleteImage_BTN"));
    DeleteImage_BTN->setToolTip(QStringLiteral("حذف تصویر "));
    DeleteImage_BTN->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    for (QToolButton *b : {InsertImage_BTN, DeleteImage_BTN}) {
        b->setAutoRaise(true);
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    column->addWidget(box);
    column->addLayout(buttons);

    // Wraps a member function as a slot that runs inside Guarded under the form's name. Both
    // captures are copies, so the slot stays usable after this method returns. The buttons and the
    // matching menu entries share the same two steps.
    auto guarded = [this](void (TCompanyInfo_FRM::*step)()) {
        return [this, step] { Guarded(objectName(), [this, step] { (this->*step)(); }); };
    };
    connect(InsertImage_BTN, &QToolButton::clicked, this, guarded(&TCompanyInfo_FRM::InsertImage_BTNClick));
    connect(insert, &QAction::triggered, this, guarded(&TCompanyInfo_FRM::InsertImage_BTNClick));
    connect(DeleteImage_BTN, &QToolButton::clicked, this, guarded(&TCompanyInfo_FRM::DeleteImage_BTNClick));
    connect(remove, &QAction::triggered, this, guarded(&TCompanyInfo_FRM::DeleteImage_BTNClick));
}

// A left click released on the logo does the same as the insert button, and answering true stops
// the event there. Other buttons pass on to the base. The event type is tested before the cast,
// which is valid for mouse events alone.
bool TCompanyInfo_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == Logo_IMG && Event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(Event)->button() == Qt::LeftButton) {
        Guarded(objectName(), [this] { InsertImage_BTNClick(); });
        return true;
    }
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

// Called on each change of an editor's text, including those made by FormShow, which raises
// m_loading to have them ignored.
void TCompanyInfo_FRM::EditorChanged()
{
    if (!m_loading)
        IsChange = true;
}

void TCompanyInfo_FRM::ShowPicture()
{
    const QImage picture = ReadLogoPicture(Image_Address);
    // The full box is restored first, so that a size fitted to an earlier picture does not carry
    // over to the next one.
    Logo_IMG->setGeometry(kPictureMargin, kPictureMargin, kPictureBox, kPictureBox);
    // A file that can't be read empties the box but leaves Image_Address as it is, so the path is
    // still saved.
    if (picture.isNull()) {
        Logo_IMG->clear();
        return;
    }
    Logo_IMG->setPixmap(QPixmap::fromImage(picture));
    FitImageInBox(Logo_IMG, kPictureBox, kPictureBox, kPictureMargin, kPictureMargin);
}

void TCompanyInfo_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    Guarded(objectName(), [this] {
        ProgramConnection();  // raises without the data module
        Tarkeen::Db::Query *q = DM->Temp_QRY;
        q->SetSQL(QStringLiteral("SELECT * FROM  Info LIMIT 1"));
        q->Open();
        // A null key records that Info was empty and makes FormClose insert a row; otherwise the
        // rowid names the row to update.
        m_rowKey = q->IsEmpty() ? QVariant() : DM->ADOConnection.Scalar(QStringLiteral("SELECT rowid FROM Info LIMIT 1"));
        // With no row it answers an empty text for each field, so the editors are blanked instead
        // of keeping values from an earlier showing.
        auto text = [q](const char *field) { return q->IsEmpty() ? QString() : q->FieldByName(QLatin1String(field)).AsString(); };
        m_loading = true;
        Code_EDT->setText(text("Code"));
        Name_EDT->setText(text("Name"));
        Tel_EDT->setText(text("Tel"));
        Address_EDT->setText(text("Address"));
        EconomicIssue_EDT->setText(text("EconomicIssue"));
        PostalCode_EDT->setText(text("PostalCode"));
        m_loading = false;
        Image_Address = text("ImageAddress");
        ShowPicture();
    });
    // Showing the form starts a new round of editing, so a flag left from the last one must not
    // cause a write.
    IsChange = false;
    Code_EDT->setFocus();
}

void TCompanyInfo_FRM::InsertImage_BTNClick()
{
    // A cancelled dialog answers an empty path and leaves the picture and the changed flag
    // untouched.
    const QString path = AskImageFile ? AskImageFile() : QString();
    if (path.isEmpty())
        return;
    Image_Address = path;
    ShowPicture();
    IsChange = true;
}

void TCompanyInfo_FRM::DeleteImage_BTNClick()
{
    // An empty path makes ReadLogoPicture answer a null image, which blanks the box. The picture
    // file itself stays on disk.
    Image_Address.clear();
    ShowPicture();
    IsChange = true;
}

void TCompanyInfo_FRM::FormClose()
{
    // Without the data module there is neither a query to close nor a connection to write through.
    if (!DM)
        return;
    DM->Temp_QRY->Close();
    if (!IsChange)
        return;
    Guarded(objectName(), [this] {
        // The values are bound by position, so this order must match the column order of both
        // statements below; it differs from the order of the editors on the form. The update
        // appends the rowid as the eighth value, for its WHERE.
        const QVariantList values{Code_EDT->text(),    Name_EDT->text(),          Tel_EDT->text(),
                                  Address_EDT->text(), EconomicIssue_EDT->text(), PostalCode_EDT->text(),
                                  Image_Address};
        if (m_rowKey.isNull())
            DM->ADOConnection.Exec(QStringLiteral("INSERT INTO Info (Code, Name, Tel, Address, EconomicIssue, PostalCode, "
                                                  "ImageAddress) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                                   values);
        else
            DM->ADOConnection.Exec(QStringLiteral("UPDATE Info SET Code = ?, Name = ?, Tel = ?, Address = ?, "
                                                  "EconomicIssue = ?, PostalCode = ?, ImageAddress = ? WHERE rowid = ?"),
                                   values + QVariantList{m_rowKey});
        // An exception from the write skips this line, so the form still counts as changed.
        IsChange = false;
    });
}
