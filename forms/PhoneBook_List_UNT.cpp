#include "forms/PhoneBook_List_UNT.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/General_Search_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "controls/SmartDetailFields_NRL_UNT.h"
#include "controls/SmartDetailView_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartExpander_NRL_UNT.h"
#include "controls/SmartSearchManager_UNT.h"
#include "controls/SmartSearch_UNT.h"
#include "platform/db/QueryModel.h"
#include "Utility/Report_FRM_UNT.h"
#include "platform/report/ReportPreview.h"
#include "forms/PhoneBook_DM_UNT.h"
#include "forms/PhoneBook_Get_UNT.h"

TPhoneBook_List_FRM *PhoneBook_List_FRM = nullptr;

std::function<void(Tarkeen::PreparedReport &)> TPhoneBook_List_FRM::ShowBook = [](Tarkeen::PreparedReport &Report) {
    Tarkeen::ReportPreview preview(std::move(Report));
    preview.setLayoutDirection(Qt::RightToLeft);
    TReport_FRM::Instance()->UseForMail(preview);
    preview.exec();
};

TPhoneBook_List_FRM::TPhoneBook_List_FRM(QWidget *Parent) : TBaseDataList_FRM(QStringLiteral("PhoneBook_List_FRM"), Parent)
{
    HelpKeyword = QStringLiteral("PhoneBook");
    Title_LBL->setText(QStringLiteral("دفتر تلفن"));
    auto *column = new QVBoxLayout(Content_PNL);
    column->setContentsMargins(4, 4, 4, 4);
    BuildSearch(Content_PNL);
    BuildGrids(Content_PNL);
    BuildDetails(Content_PNL);
    BuildFooter();
    setMinimumSize(750, 550);
    resize(800, 580);
}

void TPhoneBook_List_FRM::BuildSearch(QWidget *Parent)
{
    General_Search = new TGeneral_Search(Parent);
    TSmartSearch *search = General_Search->General_SmartSearch;
    TSearchCollection items;
    const std::pair<const char *, const char *> fields[] = {
        {"کد", "ID"},
        {"نام خانوادگی", "LName"},
        {"نام", "FName"},
        {"نام شرکت", "Company"},
        {"سمت", "Position"},
        {"پست الکترونیک 1", "Email1"},
        {"پست الکترونیک 2", "Email2"},
        {"وب سایت 1", "WebSite1"},
        {"وب سایت 2", "WebSite2"},
        {"شهر", "City"},
        {"آدرس", "Address"},
        {"کد پستی", "PostCode"},
        {"توضیحات", "Description"},
    };
    for (const auto &[title, field] : fields) {
        TSearchCollectionItem &item = items.Add();
        item.Title = QString::fromUtf8(title);
        item.FiledName = QLatin1String(field);
        item.DataType = item.FiledName == QLatin1String("ID") ? idtDigit : idtString;
        item.FilterType = iftDataset;
    }
    search->SetSearchItems(items);
    search->SetItemIndex(1);
    auto *manager = new TSmartSearchManager(this);
    manager->setObjectName(QStringLiteral("SmartSearchManager"));
    manager->SearchCollection().Add().SmartSearch = search;
    search->OnChange = [this](QObject *Sender) {
        General_Search->General_SmartSearchChange(Sender);
        if (SearchManager) {
            SearchManager->ExecuteDataSetFilter();
            SetEnableButton(Footer_PNL, PhoneBook_DM->PhoneBook_QRY);
        }
    };
    Parent->layout()->addWidget(General_Search);
    UseSearch(General_Search, manager);
}

void TPhoneBook_List_FRM::BuildGrids(QWidget *Parent)
{
    auto *split = new QSplitter(Qt::Horizontal, Parent);
    PhoneBook_GRD = new TSmartDBGrid_NRL(split);
    PhoneBook_GRD->setObjectName(QStringLiteral("PhoneBook_GRD"));
    PhoneNumber_GRD = new TSmartDBGrid_NRL(split);
    PhoneNumber_GRD->setObjectName(QStringLiteral("PhoneNumber_GRD"));
    split->addWidget(PhoneBook_GRD);
    split->addWidget(PhoneNumber_GRD);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    Parent->layout()->addWidget(split);
    General_Search->General_SmartSearch->SetGridControl(PhoneBook_GRD);
    connect(PhoneBook_GRD, &QAbstractItemView::doubleClicked, this, [this] { Guarded(objectName(), [this] { Edit_BTNClick(); }); });
}

void TPhoneBook_List_FRM::BuildDetails(QWidget *Parent)
{
    Detail_EXP = new TSmartExpander_NRL(Parent);
    Detail_EXP->setObjectName(QStringLiteral("Detail_EXP"));
    Detail_EXP->SetCollapsedText(QStringLiteral("اطلاعات بیشتر"));
    Detail_EXP->SetExpandedText(QStringLiteral("اطلاعات کمتر"));
    DetailFields = new TSmartDetailFields_NRL(this);
    const std::pair<const char *, const char *> fields[] = {
        {"FName", "نام"},
        {"LName", "نام خانوادگی"},
        {"Company", "نام شرکت"},
        {"Position", "سمت"},
        {"Email1", "پست الکترونیک 1"},
        {"Email2", "پست الکترونیک 2"},
        {"WebSite1", "آدرس وب سایت 1"},
        {"WebSite2", "آدرس وب سایت 2"},
        {"Brithday", "تاریخ تولد"},
        {"City", "شهر"},
        {"Address", "آدرس"},
        {"PostCode", "کد پستی"},
        {"Description", "توضیحات"},
    };
    for (const auto &[field, title] : fields) {
        TFiledCollectionItem &item = DetailFields->FieldsCollection().Add();
        item.FiledName = QLatin1String(field);
        item.Title = QString::fromUtf8(title);
    }
    auto *grid = new QGridLayout(Detail_EXP);
    // The four views start on the e-mail, the position, the address and the second e-mail.
    const int shown[4] = {4, 3, 10, 5};
    for (int i = 0; i < 4; ++i) {
        DetailView[i] = new TSmartDetailView_NRL(Detail_EXP);
        DetailView[i]->setObjectName(QStringLiteral("DetailView%1").arg(i + 1));
        DetailView[i]->SetFields(DetailFields);
        DetailView[i]->SetItemIndex(shown[i]);
        DetailView[i]->setMinimumHeight(26);
        grid->addWidget(DetailView[i], i / 2, i % 2);
    }
    Detail_EXP->setMinimumHeight(Detail_EXP->HeaderHeight() + 70);
    Parent->layout()->addWidget(Detail_EXP);
}

void TPhoneBook_List_FRM::BuildFooter()
{
    const auto button = [this](const char *name, TButtonType type) {
        auto *b = new TSmartButton_NRL(Footer_PNL);
        b->setObjectName(QLatin1String(name));
        b->SetButtonType(type);
        Footer_PNL->layout()->addWidget(b);
        return b;
    };
    New_BTN = button("New_BTN", btNew);
    Edit_BTN = button("Edit_BTN", btEdit);
    Delete_BTN = button("Delete_BTN", btDelete);
    Delete_BTN->SetShortCut(QKeySequence(Qt::Key_F6));
    Print_BTN = button("Print_BTN", btPrint);
    Select_BTN = button("Select_BTN", btSelect);
    Close_BTN = button("Close_BTN", btClose);
    Close_BTN->SetModalResult(mrCancel);
    const auto guarded = [this](TSmartButton_NRL *b, void (TPhoneBook_List_FRM::*handler)()) {
        connect(b, &QPushButton::clicked, this, [this, handler] { Guarded(objectName(), [this, handler] { (this->*handler)(); }); });
    };
    guarded(New_BTN, &TPhoneBook_List_FRM::New_BTNClick);
    guarded(Edit_BTN, &TPhoneBook_List_FRM::Edit_BTNClick);
    guarded(Delete_BTN, &TPhoneBook_List_FRM::Delete_BTNClick);
    guarded(Print_BTN, &TPhoneBook_List_FRM::Print_BTNClick);
}

void TPhoneBook_List_FRM::OpenData()
{
    Tarkeen::Db::Query *contacts = PhoneBook_DM->PhoneBook_QRY;
    Tarkeen::Db::Query *numbers = PhoneBook_DM->PhoneNumber_QRY;
    contacts->SetSQL(QStringLiteral("Select * From PhoneBook"));
    contacts->Open();
    numbers->SetSQL(QStringLiteral(
        "Select *, Case Type When 1 Then 'منزل' When 2 Then 'محل کار' When 3 Then 'موبایل' Else 'فکس' End As TypeName "
        "From PhoneNumber"));
    numbers->Open();
    if (PhoneBook_GRD->DataSet() != contacts) {
        PhoneBook_GRD->SetColumns({{QStringLiteral("FName"), QStringLiteral("نام")},
                                   {QStringLiteral("LName"), QStringLiteral("نام خانوادگی")},
                                   {QStringLiteral("Company"), QStringLiteral("شرکت")},
                                   {QStringLiteral("Position"), QStringLiteral("سمت")}});
        PhoneBook_GRD->SetDataSet(contacts);
        connect(contacts, &Tarkeen::Db::Query::CurrentChanged, this, [this] { FilterNumbers(); });
        connect(contacts, &Tarkeen::Db::Query::Reset, this, [this] { FilterNumbers(); });
        DetailFields->SetDataSource(contacts);
        for (TSmartDetailView_NRL *view : DetailView)
            view->SetFields(DetailFields);
    }
    if (PhoneNumber_GRD->DataSet() != numbers) {
        PhoneNumber_GRD->SetColumns(
            {{QStringLiteral("TypeName"), QStringLiteral("نوع ")}, {QStringLiteral("Number"), QStringLiteral("شماره")}});
        PhoneNumber_GRD->SetDataSet(numbers);
    }
    if (SearchManager)
        SearchManager->SetDataSource(contacts);
    FilterNumbers();
}

void TPhoneBook_List_FRM::FilterNumbers()
{
    Tarkeen::Db::Query *contacts = PhoneBook_DM->PhoneBook_QRY;
    Tarkeen::Db::Query *numbers = PhoneBook_DM->PhoneNumber_QRY;
    if (!numbers->Active())
        return;
    if (!contacts->Active() || contacts->IsEmpty()) {
        numbers->SetFilter([](const Tarkeen::Db::Record &) { return false; });
        return;
    }
    const int id = contacts->FieldByName(QStringLiteral("ID")).AsInteger();
    numbers->SetFilter([id](const Tarkeen::Db::Record &r) { return r.FieldByName(QStringLiteral("PhoneBookID")).AsInteger() == id; });
}

void TPhoneBook_List_FRM::RefreshData()
{
    RefreshQuery(PhoneBook_DM->PhoneBook_QRY);
    RefreshQuery(PhoneBook_DM->PhoneNumber_QRY);
    FilterNumbers();
    SetEnableButton(Footer_PNL, PhoneBook_DM->PhoneBook_QRY);
}

QString TPhoneBook_List_FRM::SearchCondition(QVariantList &Values) const
{
    if (!SearchManager)
        return {};
    const TSearchCondition condition = SearchManager->DataSetCondition();
    return condition.IsEmpty() ? QString() : condition.Sql(Values);
}

void TPhoneBook_List_FRM::New_BTNClick()
{
    bool changed = false;
    ExecuteForm(
        PhoneBook_Get_FRM, [](TPhoneBook_Get_FRM &form) { form.init(QString()); },
        [&](TPhoneBook_Get_FRM &form, int) { changed = form.IsChanged(); });
    if (changed)
        RefreshData();
}

void TPhoneBook_List_FRM::Edit_BTNClick()
{
    Tarkeen::Db::Query *contacts = PhoneBook_DM->PhoneBook_QRY;
    if (!Edit_BTN->isEnabled() || !contacts->Active() || contacts->IsEmpty())
        return;
    const QVariant id = contacts->FieldByName(QStringLiteral("ID")).AsLargeInt();
    bool changed = false;
    ExecuteForm(
        PhoneBook_Get_FRM, [&](TPhoneBook_Get_FRM &form) { form.init(fmEdit, id, QString()); },
        [&](TPhoneBook_Get_FRM &form, int) { changed = form.IsChanged(); });
    if (changed)
        RefreshData();
}

void TPhoneBook_List_FRM::Delete_BTNClick()
{
    Tarkeen::Db::Query *contacts = PhoneBook_DM->PhoneBook_QRY;
    if (!Delete_BTN->isEnabled() || !contacts->Active() || contacts->IsEmpty() || !AskDeleteRecord())
        return;
    const int id = contacts->FieldByName(QStringLiteral("ID")).AsInteger();
    try {
        DeleteContact(*contacts->GetConnection(), id);
    } catch (const Tarkeen::Db::Error &e) {
        WriteLog(objectName() + QStringLiteral(" -- ") + e.Text());
        MsgCannotDelete(QStringLiteral("مخاطب"));
    }
    RefreshData();
}

void TPhoneBook_List_FRM::Print_BTNClick()
{
    if (!Print_BTN->isEnabled())
        return;
    QVariantList values;
    const QString condition = SearchCondition(values);
    QString error;
    Tarkeen::PreparedReport book = PhoneBook_DM->PrepareBook(condition, values, &error);
    if (book.pages.empty())
        throw Tarkeen::Db::Error(error.isEmpty() ? QStringLiteral("the contact book could not be laid out") : error);
    if (ShowBook)
        ShowBook(book);
}

void TPhoneBook_List_FRM::FormShow()
{
    TBaseDataList_FRM::FormShow();
    Select_BTN->hide();
}

void TPhoneBook_List_FRM::FormClose()
{
    if (PhoneBook_DM)
        PhoneBook_DM->PhoneBook_QRY->Close();
}
