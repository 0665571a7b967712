/*
 * Builds the row in which a slip form picks a print template, and does the work behind it.
 * BuildPrintTemplateRow wires the web label itself but hands the two buttons back without a click
 * handler, so the calling form has to connect them. LoadPrintTemplates puts a placeholder at index
 * 0 and ChosenPrintTemplate depends on it being there, so the two must change together. The id it
 * answers is the kind of id ExtractSlipTemplate takes.
 */
#include "forms/PrintTemplateChooser.h"

#include <QEvent>
#include <QHBoxLayout>

#include "Utility/ExceptionBoundary.h"
#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/MakerSite.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "platform/db/Query.h"

namespace {

// Underlines the web label while the mouse is over it.
class THoverUnderline : public QObject
{
public:
    using QObject::QObject;

protected:
    // The cast to QWidget holds because the filter is installed on a label only; installing it on
    // a plain QObject would break it.
    bool eventFilter(QObject *Watched, QEvent *Event) override
    {
        if (Event->type() == QEvent::Enter || Event->type() == QEvent::Leave) {
            auto *label = static_cast<QWidget *>(Watched);
            QFont font = label->font();
            font.setUnderline(Event->type() == QEvent::Enter);
            label->setFont(font);
        }
        // False lets the label go on handling the event itself.
        return false;
    }
};

TSmartButton_NRL *RowButton(QWidget *Row, const char *Name, const QString &Caption)
{
    auto *button = new TSmartButton_NRL(Row);
    button->setObjectName(QLatin1String(Name));
    button->SetTextCaption(Caption);
    button->SetAutoWidth(true);
    return button;
}

}  // namespace

TPrintTemplateRow BuildPrintTemplateRow(QWidget *Parent, const QString &Caption, const QString &ChooserName)
{
    TPrintTemplateRow r;
    r.Row = new QWidget(Parent);
    r.Row->setObjectName(QStringLiteral("Template_PNL"));
    auto *layout = new QHBoxLayout(r.Row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *caption = new TSmartLabel_NRL(r.Row);
    caption->setText(Caption);
    r.Chooser = new TSmartComboBox_NRL(r.Row);
    r.Chooser->setObjectName(ChooserName);
    r.Chooser->setMinimumWidth(220);
    caption->setBuddy(r.Chooser);
    r.New_BTN = RowButton(r.Row, "New_BTN", QStringLiteral("بانک جدید"));
    r.Delete_BTN = RowButton(r.Row, "Delete_BTN", QStringLiteral("حذف"));
    r.WebSite_LBL = new TSmartLabel_NRL(r.Row);
    r.WebSite_LBL->setObjectName(QStringLiteral("WebSite_LBL"));
    r.WebSite_LBL->setText(QStringLiteral("دریافت قالب های جدید از وب سایت"));
    r.WebSite_LBL->setCursor(Qt::PointingHandCursor);
    r.WebSite_LBL->setForegroundRole(QPalette::Link);
    // The label pointer is captured by value, because r is a local that is gone by the time of a
    // click. The window's name is looked up at the click, when the row sits in its final form.
    r.WebSite_LBL->OnClick = [label = r.WebSite_LBL] { Guarded(label->window()->objectName(), OpenTemplateWebSite); };
    // The filter is a child of the label and is destroyed with it.
    r.WebSite_LBL->installEventFilter(new THoverUnderline(r.WebSite_LBL));
    layout->addWidget(caption);
    layout->addWidget(r.Chooser);
    layout->addWidget(r.New_BTN);
    layout->addWidget(r.Delete_BTN);
    layout->addStretch(1);
    layout->addWidget(r.WebSite_LBL, 0, Qt::AlignVCenter);
    // A Parent without a layout still owns the row, but the caller then has to place it.
    if (Parent->layout())
        Parent->layout()->addWidget(r.Row);
    return r;
}

void OpenTemplateWebSite()
{
    OpenMakerSite(QStringLiteral("/Download.aspx"));
}

void LoadPrintTemplates(TSmartComboBox_NRL *Chooser, Tarkeen::Db::Query *Query, int PartCode)
{
    Chooser->clear();
    Chooser->InsertItem(QStringLiteral("انتخاب نشده"), QStringLiteral("0"));
    // The caller's query is closed before its SQL is replaced, and closed again after the loop, so
    // it can be reused.
    Query->Close();
    Query->SetSQL(QStringLiteral("SELECT ID, Name FROM PrintFiles WHERE PartCode = ?"));
    Query->SetParams({PartCode});
    Query->Open();
    for (Query->First(); !Query->Eof(); Query->Next())
        Chooser->InsertItem(Query->FieldByName(QStringLiteral("Name")).AsString(),
                            Query->FieldByName(QStringLiteral("ID")).AsString());
    Query->Close();
    Chooser->SetItemIndex(0);
}

bool AskDeletePrintTemplate()
{
    return AskYesNo(QStringLiteral("حذف قالب"), QStringLiteral("آيا مايل به حذف قالب انتخابي هستيد؟"));
}

int ChosenPrintTemplate(const TSmartComboBox_NRL *Chooser)
{
    // Index 0 is the placeholder and a negative index is no item, so both give 0. With item 2
    // chosen and its value "7" the answer is 7.
    return Chooser->ItemIndex() > 0 ? Chooser->SelectedValue().toInt() : 0;
}

bool ExtractSlipTemplate(int Id, QString &FileName, bool WithTemplateId)
{
    if (ExtractPrintFile(Id, FileName))
        return true;
    // For template 7 the details are this advice, a line break and "7"; without WithTemplateId
    // they are the advice alone.
    const QString advice = QStringLiteral("با پشتيباني فني تماس بگيريد");
    ShowMessageOK(QStringLiteral("پيام"), QStringLiteral("آماده سازي فايل قالب چاپ با خطا مواجه شد."), mkError,
                  WithTemplateId ? advice + QStringLiteral("\n\r") + QString::number(Id) : advice);
    return false;
}
