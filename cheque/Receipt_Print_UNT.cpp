/*
 * Shows the form on which a receipt for a cheque is filled in, and sends it to the report layer
 * for preview or design. One form serves two modes, payment and receipt; the mode picks the title,
 * the report template, the number counter and the side on which the saved payer name is put.
 * FormShow calls ReadParameters, which sets the mode, clears the editors and fills them from the
 * caller's list. Printing and designing both pass CheckValues first, then hand over the lines of
 * GetPrintListDescription. Counter, copies and the Toman choice are stored when the form closes.
 */
#include "cheque/Receipt_Print_UNT.h"

#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "Utility/AmountWords.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/INI_Utility.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/PrintTemplateMenu.h"
#include "Utility/Report_FRM_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/ChequeFormRules.h"
#include "cheque/Description_List_UNT.h"
#include "controls/DateEditRules.h"
#include "controls/EditRules.h"
#include "controls/Sharing_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

TReceipt_Print_FRM *Receipt_Print_FRM = nullptr;

namespace {

const QString PaymentTitle = QStringLiteral("رسيد پرداخت چک");
const QString ReceiptTitle = QStringLiteral("رسيد دريافت چک");
const QString WithoutDateLine = QStringLiteral("بدون تاريخ");

const QString ConfigurationFile = QStringLiteral("Configuration.ini");
const QString GeneralSection = QStringLiteral("General");
// The two modes count separately under these keys. The keys are already written in users'
// configuration files, so a changed spelling would lose the stored number and start again from 1.
const QString PayNoKey = QStringLiteral("ReceiptPayNo");
const QString ReciveNoKey = QStringLiteral("ReceiptReciveNo");
const QString CopiesKey = QStringLiteral("ReceiptCopiesCount");

// The code serves both as the place in SettingOption.OtherOption and as the code in the stored
// settings, so FormClose and ClearEditors have to use the same one.
constexpr int TomanOptionCategory = 8, TomanOptionCode = 6;
constexpr int RaiseNumberOptionCode = 0;  // category 6

TSpinButtons SpinRange(double Min, double Max)
{
    TSpinButtons spin;
    spin.MinValue = Min;
    spin.MaxValue = Max;
    spin.Visible = true;
    spin.ValidateRange = true;
    return spin;
}

TSmartEdit_NRL *NumberEdit(QWidget *Parent, const char *Name, double Min, double Max)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetEditType(etNumeric);
    edit->SetValueType(vtInt);
    edit->SetSpinButtons(SpinRange(Min, Max));
    edit->SetSpinVisible(true);
    return edit;
}

// A whole number of an edit, held to Min..Max.
int EditNumber(const TSmartEdit_NRL *Edit, int Min, int Max)
{
    // The fraction is cut off, not rounded, and the value is held to the range before the cast, so
    // a huge entry cannot overflow the int. With 1 to 10, an entry of 3.9 gives 3, 0 gives 1 and
    // 25 gives 10.
    const long double value = std::trunc(Edit->Value());
    return int(std::clamp<long double>(value, Min, Max));
}

bool IsPersianDate(const QString &Text)
{
    // The shape demands two digits for month and day, so "1403/5/2" is refused before the calendar
    // is asked. The calendar check is still needed, since the shape alone would let "1403/13/01"
    // through.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}/\\d{2}/\\d{2}$"));
    return shape.match(Text).hasMatch() && ValidateDateText(Text, ctSolar, QString(), QString()).valid;
}

}  // namespace

TReceiptAccountPicker &ReceiptAccountPicker()
{
    // A single picker for the whole program, returned by reference so that other code can put its
    // own in place. While it is empty, the button of the bank name does nothing.
    static TReceiptAccountPicker picker;
    return picker;
}

TReceipt_Print_FRM::TReceipt_Print_FRM() : TBaseDock_FRM(QStringLiteral("Receipt_Print_FRM"))
{
    HelpKeyword = QStringLiteral("ReceiptPrint");
    Title_LBL->setText(PaymentTitle);
    auto *fields = new QWidget(Content_PNL);
    auto *column = new QVBoxLayout(Content_PNL);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(fields);
    column->addStretch(1);
    BuildEditors(fields);
    BuildFooterButtons();
    // Has to follow BuildEditors, which creates Description_EDT.
    SetAutoComplete(Description_EDT);
    resize(720, 520);
}

void TReceipt_Print_FRM::BuildEditors(QWidget *Parent)
{
    auto *grid = new QGridLayout(Parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // Captions are plain text, so characters that look like markup are shown as they are. The
    // buddy ties the caption to its editor.
    auto label = [Parent](const QString &Caption, QWidget *Buddy) {
        auto *l = new TSmartLabel_NRL(Parent);
        l->setTextFormat(Qt::PlainText);
        l->setText(Caption);
        l->setBuddy(Buddy);
        return l;
    };
    auto text = [Parent](const char *Name) {
        auto *edit = new TSmartEdit_NRL(Parent);
        edit->setObjectName(QLatin1String(Name));
        return edit;
    };
    auto buttonEdit = [Parent](const char *Name) {
        auto *edit = new TSmartButtonEdit_NRL(Parent);
        edit->setObjectName(QLatin1String(Name));
        edit->SetEditType(betString);
        return edit;
    };
    auto dateEdit = [Parent](const char *Name) {
        auto *edit = new TSmartDateEdit_NRL(Parent);
        edit->setObjectName(QLatin1String(Name));
        edit->SetCalendarButton(true);
        return edit;
    };
    auto checkBox = [Parent](const char *Name, const QString &Caption) {
        auto *box = new TSmartCheckBox_NRL(Parent);
        box->setObjectName(QLatin1String(Name));
        box->setText(Caption);
        return box;
    };
    // Puts two widgets into one grid cell; the first takes the spare width and the second keeps
    // its own size.
    auto beside = [Parent](QWidget *First, QWidget *Second) {
        auto *pair = new QWidget(Parent);
        auto *row = new QHBoxLayout(pair);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(First, 1);
        row->addWidget(Second, 0);
        return pair;
    };

    // Created in the order the Tab key walks them.
    No_EDT = NumberEdit(Parent, "No_EDT", 1, 999999);
    Date_EDT = dateEdit("Date_EDT");
    BankName_EDT = buttonEdit("BankName_EDT");
    // The handler runs through Guarded, as the other button handlers of this form do, under the
    // form's object name.
    BankName_EDT->OnButtonClick = [this](QObject *) { Guarded(objectName(), [this] { BankName_EDTButtonClick(); }); };
    BranchName_EDT = text("BranchName_EDT");
    Account_EDT = text("Account_EDT");
    ChequeDate_EDT = dateEdit("ChequeDate_EDT");
    WithoutDate_CHK = checkBox("WithoutDate_CHK", QStringLiteral("بدون تاریخ"));
    Serial_EDT = text("Serial_EDT");
    Price_EDT = new TSmartEdit_NRL(Parent);
    Price_EDT->setObjectName(QStringLiteral("Price_EDT"));
    Price_EDT->SetEditType(etCurrency);
    ISToman_CHK = checkBox("ISToman_CHK", QStringLiteral("مبلغ به تومان"));
    Payer_EDT = text("Payer_EDT");
    SavePayerName_BTN = new TSmartButton_NRL(Parent);
    SavePayerName_BTN->setObjectName(QStringLiteral("SavePayerName_BTN"));
    SavePayerName_BTN->SetButtonType(btCustom);
    SavePayerName_BTN->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    SavePayerName_BTN->setToolTip(QStringLiteral("ذخیره اطلاعات پرداخت کننده"));
    SavePayerName_BTN->setFixedWidth(40);
    SavePayerName_BTN->setAutoDefault(false);
    ToName_EDT = buttonEdit("ToName_EDT");
    // Unlike the bank name, this field never gets its button shown here; the edit type is shared
    // just for the looks and behaviour of its text part.
    ToName_EDT->SetShowButton(false);
    Reciver_EDT = text("Reciver_EDT");
    Description_EDT = buttonEdit("Description_EDT");
    Description_EDT->OnButtonClick = [this](QObject *) {
        Guarded(objectName(), [this] { Description_EDTButtonClick(); });
    };

    // Each grid line holds two pairs of caption and editor, and row moves on with the last widget
    // of a line. The recipient stands alone on its line, and the description spans the three
    // columns left of its caption.
    int row = 0;
    grid->addWidget(label(QStringLiteral("شماره :"), No_EDT), row, 0);
    grid->addWidget(No_EDT, row, 1);
    grid->addWidget(label(QStringLiteral("تاریخ صدور :"), Date_EDT), row, 2);
    grid->addWidget(Date_EDT, row++, 3);
    grid->addWidget(label(QStringLiteral("نام بانک :"), BankName_EDT), row, 0);
    grid->addWidget(BankName_EDT, row, 1);
    grid->addWidget(label(QStringLiteral("نام شعبه :"), BranchName_EDT), row, 2);
    grid->addWidget(BranchName_EDT, row++, 3);
    grid->addWidget(label(QStringLiteral("شماره حساب :"), Account_EDT), row, 0);
    grid->addWidget(Account_EDT, row, 1);
    grid->addWidget(label(QStringLiteral("تاریخ سررسید چک :"), ChequeDate_EDT), row, 2);
    grid->addWidget(beside(ChequeDate_EDT, WithoutDate_CHK), row++, 3);
    grid->addWidget(label(QStringLiteral("سریال چک :"), Serial_EDT), row, 0);
    grid->addWidget(Serial_EDT, row, 1);
    grid->addWidget(label(QStringLiteral("مبلغ چک :"), Price_EDT), row, 2);
    grid->addWidget(beside(Price_EDT, ISToman_CHK), row++, 3);
    grid->addWidget(label(QStringLiteral("پرداخت کننده :"), Payer_EDT), row, 0);
    grid->addWidget(beside(Payer_EDT, SavePayerName_BTN), row, 1);
    grid->addWidget(label(QStringLiteral("در وجه :"), ToName_EDT), row, 2);
    grid->addWidget(ToName_EDT, row++, 3);
    grid->addWidget(label(QStringLiteral("تحویل گیرنده :"), Reciver_EDT), row, 0);
    grid->addWidget(Reciver_EDT, row++, 1);
    grid->addWidget(label(QStringLiteral("بابت :"), Description_EDT), row, 0);
    grid->addWidget(Description_EDT, row++, 1, 1, 3);

    // toggled also fires when code changes the box, but not when the state stays the same. That is
    // why ClearEditors and ReadParameters call UpdateChequeDateEnabled themselves after setting
    // it.
    connect(WithoutDate_CHK, &QCheckBox::toggled, this, [this] { UpdateChequeDateEnabled(); });
    connect(ISToman_CHK, &QCheckBox::clicked, this, [this] { UpdateChequeDateEnabled(); });
    connect(SavePayerName_BTN, &QAbstractButton::clicked, this,
            [this] { Guarded(objectName(), [this] { SavePayerName_BTNClick(); }); });
    // Leaving this field is noticed through eventFilter, which then calls ToName_EDTExit.
    ToName_EDT->installEventFilter(this);
}

void TReceipt_Print_FRM::BuildFooterButtons()
{
    auto *footer = Footer_PNL->layout();
    Preview_BTN = new TSmartButton_NRL(Footer_PNL);
    Preview_BTN->setObjectName(QStringLiteral("Preview_BTN"));
    Preview_BTN->SetButtonType(btPrint);
    Preview_BTN->setAutoDefault(false);
    footer->addWidget(Preview_BTN);
    Close_BTN = new TSmartButton_NRL(Footer_PNL);
    Close_BTN->setObjectName(QStringLiteral("Close_BTN"));
    Close_BTN->SetButtonType(btClose);
    Close_BTN->setAutoDefault(false);
    footer->addWidget(Close_BTN);

    auto *copiesLabel = new TSmartLabel_NRL(Footer_PNL);
    copiesLabel->setText(QStringLiteral("تعداد چاپ :"));
    CopiesCount_EDT = NumberEdit(Footer_PNL, "CopiesCount_EDT", 1, 10);
    CopiesCount_EDT->setFixedWidth(70);
    copiesLabel->setBuddy(CopiesCount_EDT);
    footer->addWidget(copiesLabel);
    footer->addWidget(CopiesCount_EDT);
    // The buttons keep the size of their captions, as on every other form.
    if (auto *row = qobject_cast<QBoxLayout *>(footer))
        row->addStretch(1);

    // The template name is passed as a function and not as a text, because the mode is not yet
    // known when the form is built; ReadParameters sets it at each showing.
    const TPrintTemplateMenu menu = AddPrintTemplateMenu(
        this, Preview_BTN, [this] { return TemplateName(); }, [this] { N1Click(); });
    PopupMenu1 = menu.Menu;
    N1 = menu.Design_MNU;
    DefaultTemplete_PMI = menu.DefaultTemplate_MNU;
    connect(Preview_BTN, &QAbstractButton::clicked, this, [this] { Guarded(objectName(), [this] { Preview_BTNClick(); }); });
}

QString TReceipt_Print_FRM::TemplateName() const
{
    // Names a report template by its exact spelling, which OpenReport is given for both preview
    // and design. Any mode other than rpoReceipt gives the payment template.
    return ReceiptPrint_OpenMode == rpoReceipt ? QStringLiteral("Reciept_Recive_FR") : QStringLiteral("Reciept_Payment_FR");
}

QString TReceipt_Print_FRM::KindTitle() const
{
    return ReceiptPrint_OpenMode == rpoReceipt ? ReceiptTitle : PaymentTitle;
}

void TReceipt_Print_FRM::UpdateChequeDateEnabled()
{
    ChequeDate_EDT->SetEnabled(!WithoutDate_CHK->isChecked());
}

void TReceipt_Print_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    // Runs at each showing, so entries from an earlier use of the form do not remain. The focus is
    // set afterwards whatever the parameters held, provided Guarded has dealt with the error.
    Guarded(objectName(), [this] { ReadParameters(); });
    Date_EDT->setFocus();
}

// Expects ReceiptPrint_OpenMode to be set already, since the number and both names depend on it.
// In payment mode the saved name is the payer and the recipient is empty; in receipt mode it is
// the other way round.
void TReceipt_Print_FRM::ClearEditors()
{
    const TSmartINI configuration(ConfigurationFile);
    Date_EDT->Init();
    ChequeDate_EDT->Init();
    WithoutDate_CHK->setChecked(false);
    UpdateChequeDateEnabled();
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{BankName_EDT, BranchName_EDT, Account_EDT, Serial_EDT,
                                                              Price_EDT, ToName_EDT, Description_EDT})
        edit->clear();
    ISToman_CHK->setChecked(SettingOption.OtherOption.Has(TomanOptionCode));
    const bool payment = ReceiptPrint_OpenMode == rpoPayment;
    // A configuration without the key starts the numbering at 1. The number shown is the next one
    // to use, as Preview_BTNClick has already moved it on after a print.
    No_EDT->SetValue(configuration.ReadInteger(GeneralSection, payment ? PayNoKey : ReciveNoKey, 1));
    Payer_EDT->setText(payment ? SettingOption.PayerName : QString());
    Reciver_EDT->setText(payment ? QString() : SettingOption.PayerName);
    CopiesCount_EDT->SetValue(configuration.ReadInteger(GeneralSection, CopiesKey, 1));
}

void TReceipt_Print_FRM::ReadParameters()
{
    const TCustomParam &param = CustomParameter();
    // An item that is missing or of the wrong kind reads as nothing.
    auto item = [&param](int Index) -> QString {
        try {
            return param.HasElement(Index) ? param.GetData(Index).AsString().trimmed() : QString();
        } catch (const std::exception &) {
            return QString();
        }
    };

    // A value other than "1", a missing one included, means payment. The mode comes first, because
    // the title, the button and ClearEditors below all depend on it.
    ReceiptPrint_OpenMode = item(0) == QLatin1String("1") ? rpoReceipt : rpoPayment;
    const bool payment = ReceiptPrint_OpenMode == rpoPayment;
    Title_LBL->setText(KindTitle());
    BankName_EDT->SetShowButton(payment);
    ClearEditors();

    if (param.Count() > 1) {
        QString chequeDate = item(1);
        // An empty date is replaced by today's, whereas one that is present but not a valid
        // Persian date leaves the editor empty, so the user has to enter it.
        if (chequeDate.isEmpty())
            chequeDate = GetTodayPersianDate(QStringLiteral("/"));
        ChequeDate_EDT->SetText(IsPersianDate(chequeDate) ? chequeDate : QString());
        bool withoutDate = false;
        // A value that cannot be read as a boolean is logged and counts as false, so the cheque
        // keeps its date.
        try {
            withoutDate = TCustomParamValue(item(2)).AsBoolean();
        } catch (const std::exception &e) {
            WriteFormLog(QStringLiteral("last values: ") + QString::fromUtf8(e.what()));
        }
        WithoutDate_CHK->setChecked(withoutDate);
        try {
            // The amount comes in ten-thousandths of a Rial. 1250000 stands for 125 Rials and is
            // accepted; 1255000 stands for 125.5, leaves a remainder of 5000 and is refused.
            const qint64 amount = TCustomParamValue(item(3)).AsCurrency();
            if (amount % 10000 != 0) {
                // Whole Rials only: a fraction is refused, never rounded away unseen.
                Price_EDT->clear();
                MsgControlBalloon(QStringLiteral("اعتبارسنجی"), VoucherFractionText(), Price_EDT, false);
            } else {
                Price_EDT->SetValue(static_cast<long double>(amount) / 10000);
            }
        } catch (const std::exception &) {
            Price_EDT->clear();
        }
        // Item 8 is the other party: the payee in payment mode, the payer in receipt mode. The
        // saved name that ClearEditors put on the opposite side therefore stays in place.
        BankName_EDT->setText(item(4));
        BranchName_EDT->setText(item(5));
        Account_EDT->setText(item(6));
        (payment ? static_cast<QLineEdit *>(ToName_EDT) : Payer_EDT)->setText(item(8));
        Description_EDT->setText(item(7));
        UpdateChequeDateEnabled();
    }
    // The serial is tested for separately, since a list may end before it; the field then stays
    // empty from ClearEditors.
    if (param.Count() > 9)
        Serial_EDT->setText(item(9));
}

// Checks the fields one after another and stops at the first that fails, so the user gets one
// message at a time. The chains of || rely on this: once missing returns true, the later fields
// are not asked and show nothing.
bool TReceipt_Print_FRM::CheckValues()
{
    auto missing = [](QLineEdit *Edit, const QString &Word) {
        if (!Edit->text().trimmed().isEmpty())
            return false;
        MsgSpecifyValue(Word, Edit);
        return true;
    };
    if (!Date_EDT->IsValid()) {
        Date_EDT->setFocus();
        return false;
    }
    if (missing(BankName_EDT, QStringLiteral("نام بانک")) || missing(BranchName_EDT, QStringLiteral("شعبه بانک"))
        || missing(Account_EDT, QStringLiteral("شماره حساب")))
        return false;
    // A cheque without a date prints no date, so its date edit is not asked.
    if (!WithoutDate_CHK->isChecked() && !ChequeDate_EDT->IsValid()) {
        ChequeDate_EDT->setFocus();
        return false;
    }
    if (missing(Serial_EDT, QStringLiteral("سريال چک")))
        return false;
    // Zero is refused like an empty field, so an amount that was cleared in ReadParameters has to
    // be entered before printing.
    if (Price_EDT->IsEmpty() || Price_EDT->Value() == 0) {
        MsgSpecifyValue(QStringLiteral("مبلغ چک"), Price_EDT);
        return false;
    }
    // An amount whose last digit is not 0, such as 1255 Rials, cannot be told in whole Toman. If
    // the user agrees to go on, the box is unchecked and the voucher is worded in Rials; otherwise
    // the check fails and nothing is printed.
    if (ISToman_CHK->isChecked() && !AmountTakesToman(Amount())) {
        if (!AskYesNo(QStringLiteral("هشدار"),
                      QStringLiteral("امکان چاپ اين مبلغ به تومان وجود ندارد، ادامه عمليات را تاييد مي کنيد؟"),
                      QStringLiteral("رقم يکان در زمان چاپ چک به تومان حتما بايد صفر باشد")))
            return false;
        ISToman_CHK->setChecked(false);
    }
    return !(missing(Payer_EDT, QStringLiteral("پرداخت کننده")) || missing(ToName_EDT, QStringLiteral("در وجه"))
             || missing(Reciver_EDT, QStringLiteral("دريافت کننده")) || missing(Description_EDT, QStringLiteral("بابت")));
}

QStringList TReceipt_Print_FRM::GetPrintListDescription()
{
    // Posts what is still being typed, so that the amount line and the words below are both built
    // from the finished text.
    Price_EDT->PostEditValue();
    QStringList lines;
    lines << QString::number(int(ReceiptPrint_OpenMode))                                  // 0
          << Date_EDT->Text()                                                              // 1
          << Reciver_EDT->text()                                                           // 2
          << Payer_EDT->text()                                                             // 3
          << Description_EDT->text()                                                       // 4
          << Serial_EDT->text()                                                            // 5
          << Account_EDT->text()                                                           // 6
          << (WithoutDate_CHK->isChecked() ? WithoutDateLine : ChequeDate_EDT->Text())     // 7
          << BankName_EDT->text() + QStringLiteral(" - ") + BranchName_EDT->text()         // 8
          << ToName_EDT->text()                                                            // 9
          << Price_EDT->text() + QStringLiteral(" ريال ")                                  // 10
          << AmountWords()                                                                 // 11
          << No_EDT->text()                                                                // 12
          << QStringLiteral("CopiesCount=") + CopiesCount_EDT->text();
    return lines;
}

Tarkeen::Db::Currency TReceipt_Print_FRM::Amount() const
{
    // Text that is not an amount counts as zero. On the way to a printout CheckValues has already
    // refused an empty or zero price.
    return AmountOfText(Price_EDT->text()).value_or(Tarkeen::Db::Currency());
}

QString TReceipt_Print_FRM::AmountWords() const
{
    if (ISToman_CHK->isChecked())
        return PersianAmountWords(Amount(), TAmountUnit::RialToman);
    // The voucher templates take the Rials alone with a closing blank.
    return PersianAmountWords(Amount(), TAmountUnit::Rial) + QLatin1Char(' ');
}

void TReceipt_Print_FRM::Preview_BTNClick()
{
    if (!CheckValues())
        return;
    // The question is asked before the report opens, and not at all when the option is set, since
    // || then skips it. The answer takes effect later, and only if OpenReport returns true.
    const bool raise = SettingOption.MessageOption.Has(RaiseNumberOptionCode) || AskIncreaseNumber(KindTitle());
    const bool printed = OpenReport(nullptr, TemplateName(), 0, ormPerview, GetPrintListDescription());
    // Only a voucher that reached the printer uses up its number.
    if (raise && printed)
        No_EDT->SetValue(std::trunc(No_EDT->Value()) + 1);
}

void TReceipt_Print_FRM::N1Click()
{
    if (!CheckValues())
        return;
    // Designing goes through the same checks and lines as printing, so the designer works with
    // real values. The number is left as it is.
    OpenReport(nullptr, TemplateName(), 0, ormDesign, GetPrintListDescription());
}

void TReceipt_Print_FRM::BankName_EDTButtonClick()
{
    // The accounts offered belong to the paying side, so in receipt mode the click does nothing,
    // in keeping with the button that ReadParameters hides.
    if (ReceiptPrint_OpenMode != rpoPayment || !ReceiptAccountPicker())
        return;
    const std::optional<TReceiptBankAccount> chosen = ReceiptAccountPicker()();
    if (!chosen)
        return;
    BankName_EDT->setText(chosen->Name);
    BranchName_EDT->setText(chosen->Branch);
    Account_EDT->setText(chosen->Account);
    // The three fields just filled need no more typing, so the focus goes to the next one that
    // does. With the cheque date switched off that is the serial, since a disabled editor cannot
    // take the focus.
    if (ChequeDate_EDT->isEnabled())
        ChequeDate_EDT->setFocus();
    else
        Serial_EDT->setFocus();
}

void TReceipt_Print_FRM::Description_EDTButtonClick()
{
    TSelectedItem chosen;
    ExecuteForm(
        Description_List_FRM, [](TDescription_List_FRM &Form) { Form.init(fmSelective, QString()); },
        [&chosen](TDescription_List_FRM &Form, int) { chosen = Form.SelectedItem; });
    // Code 0 counts as nothing chosen and leaves the description as it was.
    if (chosen.Code == 0)
        return;
    Description_EDT->setText(chosen.Name);
    // focusNextChild moves on from the widget that has the focus, so the description must have it
    // first. The effect is that of pressing Tab after typing the text.
    Description_EDT->setFocus();
    focusNextChild();
}

void TReceipt_Print_FRM::ToName_EDTExit()
{
    // Suggests the payee as the recipient, but only into an empty field, so neither a typed name
    // nor the saved one from ClearEditors is overwritten.
    if (Reciver_EDT->text().isEmpty() && !ToName_EDT->text().isEmpty())
        Reciver_EDT->setText(ToName_EDT->text());
}

void TReceipt_Print_FRM::SavePayerName_BTNClick()
{
    const QString payer = Payer_EDT->text();
    // When saving fails, the name in memory is left alone too, so the running program and the
    // stored settings do not drift apart.
    if (!SaveSettingStr(1, 0, payer))
        return;
    // The next voucher of this run starts with the saved name.
    SettingOption.PayerName = payer;
    ShowFlashBox(QStringLiteral("اطلاعات ذخیره شد."));
}

bool TReceipt_Print_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ToName_EDT && Event->type() == QEvent::FocusOut)
        Guarded(objectName(), [this] { ToName_EDTExit(); });
    // The event is always passed on, so the editor still does its own work on losing the focus.
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

void TReceipt_Print_FRM::FormClose()
{
    const bool toman = ISToman_CHK->isChecked();
    // The choice goes both into SettingOption and into the stored settings: ClearEditors reads the
    // former at the next showing, the latter is for later runs.
    if (toman)
        SettingOption.OtherOption.Include(TomanOptionCode);
    else
        SettingOption.OtherOption.Exclude(TomanOptionCode);
    SaveSettingBool(TomanOptionCategory, TomanOptionCode, toman);
    TSmartINI configuration(ConfigurationFile);
    configuration.WriteInteger(GeneralSection, CopiesKey, EditNumber(CopiesCount_EDT, 1, 10));
    // Only the counter of the current mode is written, so closing a payment leaves the receipt
    // number alone. The range holds here as well: a number raised past 999999 is stored as 999999.
    configuration.WriteInteger(GeneralSection, ReceiptPrint_OpenMode == rpoPayment ? PayNoKey : ReciveNoKey,
                               EditNumber(No_EDT, 1, 999999));
    TBaseDock_FRM::FormClose();
}

void ExecuteReceiptPrint(const QVariant &Param)
{
    // Param becomes the list that ReadParameters takes apart by position, so callers have to keep
    // its order: mode, cheque date, without date, amount, bank, branch, account, description,
    // other party, serial.
    ExecuteForm(Receipt_Print_FRM, [&Param](TReceipt_Print_FRM &Form) { Form.init(fmNone, Param, QString()); });
}
