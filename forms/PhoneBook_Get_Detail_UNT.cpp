#include "forms/PhoneBook_Get_Detail_UNT.h"

#include <QGridLayout>
#include <QLabel>

#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"
#include "forms/PhoneBook_DM_UNT.h"

TPhoneBook_Get_Detail_FRM *PhoneBook_Get_Detail_FRM = nullptr;

namespace {

QLabel *RequiredLabel(const QString &Text, QWidget *Parent)
{
    // The red star marks a value that must be given.
    auto *label = new QLabel(Parent);
    label->setTextFormat(Qt::RichText);
    label->setText(Text.toHtmlEscaped() + QStringLiteral(" <span style=\"color:red\">*</span>"));
    return label;
}

}  // namespace

TPhoneBook_Get_Detail_FRM::TPhoneBook_Get_Detail_FRM(QWidget *Parent)
    : TBaseDataGetDetail_FRM(QStringLiteral("PhoneBook_Get_Detail_FRM"), Parent)
{
    HelpKeyword = QStringLiteral("PhoneBook");
    Title_LBL->setText(QStringLiteral("اطلاعات شماره"));
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(10, 12, 10, 12);
    NumberType_CMB = new TSmartComboBox_NRL(Content_PNL);
    NumberType_CMB->setObjectName(QStringLiteral("NumberType_CMB"));
    NumberType_CMB->setEditable(false);
    Number_EDT = new TSmartMaskEdit_NRL(Content_PNL);
    Number_EDT->setObjectName(QStringLiteral("Number_EDT"));
    TRegExp rules;
    rules.ValidKey = vkNumber;
    rules.DisablePaste = true;
    rules.RegExp.clear();
    rules.MsgError = QStringLiteral("مقدار وارده معتبر نیست");
    Number_EDT->SetRegExp(rules);
    // A number is kept as typed, Persian digits included.
    Number_EDT->SetKeepDigitScript(true);
    grid->addWidget(RequiredLabel(QStringLiteral("نوع شماره :"), Content_PNL), 0, 0);
    grid->addWidget(NumberType_CMB, 0, 1);
    grid->addWidget(RequiredLabel(QStringLiteral("شماره :"), Content_PNL), 1, 0);
    grid->addWidget(Number_EDT, 1, 1);
    grid->setRowStretch(2, 1);

    Save_BTN = new TSmartButton_NRL(Footer_PNL);
    Save_BTN->setObjectName(QStringLiteral("Save_BTN"));
    Save_BTN->SetButtonType(btSave);
    Close_BTN = new TSmartButton_NRL(Footer_PNL);
    Close_BTN->setObjectName(QStringLiteral("Close_BTN"));
    Close_BTN->SetButtonType(btClose);
    Close_BTN->SetModalResult(mrCancel);
    Footer_PNL->layout()->addWidget(Save_BTN);
    Footer_PNL->layout()->addWidget(Close_BTN);

    connect(NumberType_CMB, &QComboBox::currentIndexChanged, this, [this] { SetIsSaved(false); });
    connect(Number_EDT, &QLineEdit::textChanged, this, [this] { SetIsSaved(false); });
    setFixedSize(274, 214);
}

TPhoneNumberSet &TPhoneBook_Get_Detail_FRM::Numbers() const
{
    if (!PhoneBook_DM)
        throw Tarkeen::Db::Error(QStringLiteral("PhoneBook_DM is not created"));
    return *PhoneBook_DM->PhoneNumber_CDS;
}

void TPhoneBook_Get_Detail_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
}

void TPhoneBook_Get_Detail_FRM::FillNumberType(int Index)
{
    NumberType_CMB->clear();
    const QString names[] = {QStringLiteral("انتخاب نشده"), QStringLiteral("منزل"), QStringLiteral("محل کار"),
                             QStringLiteral("موبايل"), QStringLiteral("فکس")};
    for (int type = 0; type < 5; ++type)
        NumberType_CMB->addItem(names[type], type);
    NumberType_CMB->setCurrentIndex(Index < 0 || Index >= 5 ? 0 : Index);
}

void TPhoneBook_Get_Detail_FRM::ClearData()
{
    FillNumberType(0);
    Number_EDT->clear();
    NumberType_CMB->setFocus();
}

void TPhoneBook_Get_Detail_FRM::LoadData(const QVariant &)
{
    const TPhoneNumberRow &row = Numbers().Current();
    FillNumberType(row.Type);
    Number_EDT->setText(row.Number);
    NumberType_CMB->setFocus();
}

bool TPhoneBook_Get_Detail_FRM::ValidateData()
{
    if (NumberType_CMB->currentIndex() <= 0) {
        MsgSpecifyValue(QStringLiteral("نوع شماره"), NumberType_CMB);
        return false;
    }
    if (Number_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("شماره"), Number_EDT);
        return false;
    }
    // Counted in characters: eleven Persian digits are eleven, whatever their bytes.
    if (NumberType_CMB->currentData().toInt() == 3 && Number_EDT->text().size() != 11) {
        MsgInvalidValue(QStringLiteral("شماره موبایل"), Number_EDT);
        return false;
    }
    return true;
}

void TPhoneBook_Get_Detail_FRM::SaveData()
{
    TPhoneNumberSet &numbers = Numbers();
    TPhoneNumberRow row;
    if (FFormMode == fmNew) {
        row.ID = 0;
        row.PhoneBookID = FParentCode.toInt();
    } else {
        row = numbers.Current();
    }
    row.Type = NumberType_CMB->currentData().toInt();
    row.TypeName = NumberType_CMB->currentText();
    row.Number = Number_EDT->text();
    row.IsDelete = false;
    row.IsUpdate = true;
    if (FFormMode == fmNew)
        numbers.Append(row);
    else
        numbers.SetCurrent(row);
    SetIsSaved(true);
}
