/*
 * Fills in and prints a cash deposit slip whose optional fields depend on the chosen report
 * template. Choosing a template extracts its report file, reads the field list from the report's
 * description, shows the matching rows and loads the values last used with it. FOldPrintCode
 * records which template the editors' values belong to, so they are saved under that id when
 * another template is chosen or the form closes. While m_loadingTemplates is set, changes of the
 * combo box made by the form itself do not start this sequence. Printing hands the values to the
 * report as an ordered list of texts.
 */
#include "forms/CashPrint_UNT.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "Utility/AutoCompletion_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Report_Interface_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Feature_DM_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/CashPrint_GetTemplete_UNT.h"
#include "forms/PrintTemplateChooser.h"
#include "platform/db/Connection.h"

TCashPrint_FRM *CashPrint_FRM = nullptr;
// Offers each optional field, for when no template is chosen or its report gives no field list.
// The names have to match those looked up in ParseCashSlipFields, which passes over a name it does
// not know.
const QString kDefaultCashSlipFields = QStringLiteral(
    "Address=1 , NationalCode=1 , Tel=1 , PostalCode=1 , PaymentID=1 , BrithDate=1 , BrithDayPlace=1 , Description=1");

namespace {

const QString kHistoryFile = QStringLiteral("CashHistory.dat");
// The height of each optional row, taken off the form when the row is hidden.
constexpr int kOptionalRowHeight = 34;
constexpr int kCaptionWidth = 110;

QString HistorySection(int Id)
{
    // Template 7 keeps its values in section "CP7".
    return QStringLiteral("CP") + QString::number(Id);
}

TFeature_DM &FeatureDataModule()
{
    if (!Feature_DM)
        throw Tarkeen::Db::Error(QStringLiteral("The description data module is not open."));
    return *Feature_DM;
}

// The history holds national codes, telephones and addresses: only the user may
// read it, from before the first value is written.
void ProtectHistory(const TSmartINI &History)
{
    // A missing file is created empty first, because permissions can only be set on a file that
    // exists.
    QFile file(History.FileName());
    if (!file.exists() && QDir().mkpath(QFileInfo(file).absolutePath()) && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(History.FileName(), QFile::ReadOwner | QFile::WriteOwner);
}

TSmartINI OpenHistory()
{
    TSmartINI history(kHistoryFile);
    // The writers, SaveHistory and Delete_BTNClick, come through here so that the file is
    // restricted before they change it.
    ProtectHistory(history);
    return history;
}

TSmartLabel_NRL *Caption(QWidget *Parent, const QString &Text)
{
    auto *label = new TSmartLabel_NRL(Parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(Text);
    label->setFixedWidth(kCaptionWidth);
    return label;
}

// A row of the optional fields: a frame of fixed height with its own grid.
QWidget *OptionalRow(QVBoxLayout *Content, const char *Name, QGridLayout *&Grid)
{
    auto *row = new QWidget(Content->parentWidget());
    row->setObjectName(QLatin1String(Name));
    row->setFixedHeight(kOptionalRowHeight);
    // Grid is replaced on each call, so a caller that fills the row through it must do so before
    // asking for the next row. The rows with two fields are reached later through their layout().
    Grid = new QGridLayout(row);
    Grid->setContentsMargins(0, 0, 0, 0);
    Content->addWidget(row);
    return row;
}

TSmartEdit_NRL *TextEdit(QWidget *Parent, const char *Name, int MaxLength = 0)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetMaxLength(MaxLength);
    return edit;
}

// Places the two fields of a row: the first on the right, the second on the left,
// or in the first one's place when it is offered alone.
void PlaceTwoFields(QGridLayout *Grid, QWidget *Label1, QWidget *Edit1, bool Show1, QWidget *Label2, QWidget *Edit2,
                    bool Show2)
{
    // The widgets are taken out before they are placed again, because another template can move
    // the second field to other columns. On the first call they are not in the grid yet, and
    // removeWidget then changes nothing.
    for (QWidget *w : {Label1, Edit1, Label2, Edit2})
        Grid->removeWidget(w);
    Label1->setVisible(Show1);
    Edit1->setVisible(Show1);
    Label2->setVisible(Show2);
    Edit2->setVisible(Show2);
    // With both fields shown the second takes columns 2 and 3. Shown alone it takes columns 0 and
    // 1, the same cells as the hidden first field, which needs no room there.
    const int second = Show1 ? 2 : 0;
    Grid->addWidget(Label1, 0, 0);
    Grid->addWidget(Edit1, 0, 1);
    Grid->addWidget(Label2, 0, second);
    Grid->addWidget(Edit2, 0, second + 1);
    // Only the editor columns 1 and 3 stretch; the captions in columns 0 and 2 have a fixed width.
    for (int c = 0; c < 4; ++c)
        Grid->setColumnStretch(c, c % 2 == 1 ? 1 : 0);
}

}  // namespace

TCashSlipFields ParseCashSlipFields(const QString &Text)
{
    TCashSlipFields fields;
    QStringList items;
    // Blank pieces are dropped and the others trimmed, so " Tel=1 ,, Address=0" becomes the
    // Setting "Tel=1,Address=0".
    for (const QString &item : Text.split(QLatin1Char(','))) {
        const QString trimmed = item.trimmed();
        if (!trimmed.isEmpty())
            items << trimmed;
    }
    fields.Setting = items.join(QLatin1Char(','));
    // The first item of a name counts, and names are matched without case.
    auto offered = [&items](const char *Name) {
        // The test eq > 0 passes over an item with no equals sign (-1) or with no name before it
        // (0). In "Tel=0,tel=1" the first item ends the search, so Tel is not offered. A value
        // other than exactly "1" also counts as not offered.
        for (const QString &item : std::as_const(items)) {
            const qsizetype eq = item.indexOf(QLatin1Char('='));
            if (eq > 0 && item.left(eq).trimmed().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0)
                return item.mid(eq + 1).trimmed() == QLatin1String("1");
        }
        return false;
    };
    fields.Address = offered("Address");
    fields.NationalCode = offered("NationalCode");
    fields.Tel = offered("Tel");
    fields.PostalCode = offered("PostalCode");
    fields.PaymentID = offered("PaymentID");
    fields.BrithDate = offered("BrithDate");
    fields.BrithDayPlace = offered("BrithDayPlace");
    fields.Description = offered("Description");
    return fields;
}

QString CashSlipFieldText(const std::optional<QStringList> &Description)
{
    // No description, one without lines and one with a blank first line are treated alike, so a
    // template that says nothing about fields offers all the optional ones. Later lines are not
    // looked at.
    if (!Description || Description->isEmpty() || Description->first().trimmed().isEmpty())
        return kDefaultCashSlipFields;
    return Description->first();
}

// Building

TCashPrint_FRM::TCashPrint_FRM()
    : TBankPrint_FRM(QStringLiteral("CashPrint_FRM"), QStringLiteral("چاپ فیش واریز نقدی"), QStringLiteral("CashPrint"))
{
    // A dialog: its height follows the template's rows, its width is fixed.
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setFixedWidth(660);
    auto *content = new QVBoxLayout(Content_PNL);
    content->setContentsMargins(10, 8, 10, 8);
    content->setSpacing(4);
    BuildTemplateRow(content);
    BuildMainRows(content);
    BuildOptionalRows(content);
    content->addStretch(1);
    BuildFooter();
    SetAutoComplete(Description_EDT);
    // A cancelled file dialog gives a null string, which New_BTNClick passes on to the template
    // dialog like any other answer.
    AskTemplateFile = [this] {
        return QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("FastReport Files (*.fr3)"));
    };
    // This has to follow the Build calls, because the change handler writes to the editors,
    // including CopiesCount_EDT from the footer. LoadTemplates keeps the combo box's signal from
    // having an effect, so the handler is called once by hand to bring the form in line with the
    // selected entry.
    LoadTemplates();
    Template_CMBPropertiesEditValueChanged();
}

TCashPrint_FRM::~TCashPrint_FRM() = default;

void TCashPrint_FRM::BuildTemplateRow(QVBoxLayout *Content)
{
    const TPrintTemplateRow row = BuildPrintTemplateRow(Content_PNL, QStringLiteral("نام قالب :"), QStringLiteral("Template_CMB"));
    Template_CMB = row.Chooser;
    New_BTN = row.New_BTN;
    Delete_BTN = row.Delete_BTN;
    WebSite_LBL = row.WebSite_LBL;
    Q_UNUSED(Content);
    connect(Template_CMB, &QComboBox::currentIndexChanged, this, [this] {
        // Filling the list also changes the current index; without this test the handler would
        // save and load values while the list is still incomplete.
        if (!m_loadingTemplates)
            Guarded(objectName(), [this] { Template_CMBPropertiesEditValueChanged(); });
    });
    ConnectClicks<TCashPrint_FRM>(this, {{New_BTN, &TCashPrint_FRM::New_BTNClick}, {Delete_BTN, &TCashPrint_FRM::Delete_BTNClick}});
}

void TCashPrint_FRM::BuildMainRows(QVBoxLayout *Content)
{
    auto *main = new QWidget(Content_PNL);
    main->setObjectName(QStringLiteral("Main_PNL"));
    auto *grid = new QGridLayout(main);
    grid->setContentsMargins(0, 4, 0, 0);
    grid->setColumnMinimumWidth(0, kCaptionWidth);
    grid->setColumnStretch(3, 1);
    Date_EDT = AddDateEdit(grid, 0, QStringLiteral("تاریخ :"), "Date_EDT");
    // The lambda captures this instead of the editors, so BranchName_EDT, Account_EDT and
    // AccountOwner_EDT, which are created further down, are read at the click, when they are set.
    BankName_EDT = AddButtonEdit(grid, 1, QStringLiteral("نام بانک :"), "BankName_EDT",
                                 [this](TSmartButtonEdit_NRL *edit) { PickAccount(edit, BranchName_EDT, Account_EDT, AccountOwner_EDT); });
    BranchName_EDT = AddTextEdit(grid, 2, QStringLiteral("نام شعبه :"), "BranchName_EDT");
    Account_EDT = AddTextEdit(grid, 3, QStringLiteral("شماره حساب :"), "Account_EDT");
    AccountOwner_EDT = AddButtonEdit(grid, 4, QStringLiteral("نام صاحب حساب :"), "AccountOwner_EDT", {});
    AccountOwner_EDT->SetShowButton(false);
    Price_EDT = AddAmountEdit(grid, 5, QStringLiteral("مبلغ  :"), "Price_EDT");
    PayerName_EDT = AddTextEdit(grid, 6, QStringLiteral("نام پرداخت کننده :"), "PayerName_EDT");
    Content->addWidget(main);
}

void TCashPrint_FRM::BuildOptionalRows(QVBoxLayout *Content)
{
    QGridLayout *grid = nullptr;
    Address_CXGP = OptionalRow(Content, "Address_CXGP", grid);
    Address_EDT = TextEdit(Address_CXGP, "Address_EDT");
    grid->addWidget(Caption(Address_CXGP, QStringLiteral("آدرس :")), 0, 0);
    grid->addWidget(Address_EDT, 0, 1);

    // The captions and editors of this row and the next two are not added to the grid here. Their
    // columns depend on which of the two fields is offered, so ApplyFieldText places them with
    // PlaceTwoFields; until then only their parent ties them to the row.
    NationalCode_CXGP = OptionalRow(Content, "NationalCode_CXGP", grid);
    NationalCode_LBL = Caption(NationalCode_CXGP, QStringLiteral("کد ملی :"));
    NationalCode_EDT = TextEdit(NationalCode_CXGP, "NationalCode_EDT", 11);
    Tel_LBL = Caption(NationalCode_CXGP, QStringLiteral("تلفن تماس :"));
    Tel_EDT = TextEdit(NationalCode_CXGP, "Tel_EDT");

    PostalCode_CXGP = OptionalRow(Content, "PostalCode_CXGP", grid);
    PostalCode_LBL = Caption(PostalCode_CXGP, QStringLiteral("کد پستی :"));
    PostalCode_EDT = TextEdit(PostalCode_CXGP, "PostalCode_EDT", 10);
    PaymentID_LBL = Caption(PostalCode_CXGP, QStringLiteral("شناسه پرداخت :"));
    PaymentID_EDT = TextEdit(PostalCode_CXGP, "PaymentID_EDT");

    BrithDay_CXGP = OptionalRow(Content, "BrithDay_CXGP", grid);
    BrithDate_LBL = Caption(BrithDay_CXGP, QStringLiteral("تاریخ تولد :"));
    BrithDate_EDT = new TSmartDateEdit_NRL(BrithDay_CXGP);
    BrithDate_EDT->setObjectName(QStringLiteral("BrithDate_EDT"));
    BrithDate_EDT->SetCalendarButton(false);
    BrithDayPlace_LBL = Caption(BrithDay_CXGP, QStringLiteral("محل تولد :"));
    BrithDayPlace_EDT = TextEdit(BrithDay_CXGP, "BrithDayPlace_EDT");

    Description_CXGB = OptionalRow(Content, "Description_CXGB", grid);
    Description_EDT = new TSmartButtonEdit_NRL(Description_CXGB);
    Description_EDT->setObjectName(QStringLiteral("Description_EDT"));
    Description_EDT->SetEditType(betString);
    Description_EDT->OnButtonClick = [this](QObject *) { Guarded(objectName(), [this] { PickDescription(Description_EDT); }); };
    grid->addWidget(Caption(Description_CXGB, QStringLiteral("توضیحات :")), 0, 0);
    grid->addWidget(Description_EDT, 0, 1);

    NationalCode_LBL->setBuddy(NationalCode_EDT);
    Tel_LBL->setBuddy(Tel_EDT);
    PostalCode_LBL->setBuddy(PostalCode_EDT);
    PaymentID_LBL->setBuddy(PaymentID_EDT);
    BrithDate_LBL->setBuddy(BrithDate_EDT);
    BrithDayPlace_LBL->setBuddy(BrithDayPlace_EDT);
}

void TCashPrint_FRM::BuildFooter()
{
    BuildFooterButtons(
        [this] {
            auto *copies = new QWidget(Footer_PNL);
            copies->setObjectName(QStringLiteral("Copies_PNL"));
            auto *grid = new QGridLayout(copies);
            grid->setContentsMargins(8, 0, 8, 0);
            CopiesCount_EDT = AddCopiesEdit(grid, 0);
            Footer_PNL->layout()->addWidget(copies);
        },
        false);
}

int TCashPrint_FRM::ChosenTemplate() const
{
    // An id of 0 means that no template is chosen, and the callers in this form test for it.
    return ChosenPrintTemplate(Template_CMB);
}

QString TCashPrint_FRM::CurrentTemplate() const
{
    // The path is set when a template is chosen and again by PrepareTemplate; it is not reset when
    // the chosen id is 0.
    return FTemplateFile;
}

// Templates

void TCashPrint_FRM::LoadTemplates()
{
    m_loadingTemplates = true;
    // The guard clears the flag even when the data module is not open or the query throws.
    // Otherwise the combo box would ignore the user's choices from then on.
    const auto done = qScopeGuard([this] { m_loadingTemplates = false; });
    LoadPrintTemplates(Template_CMB, FeatureDataModule().Temp1_QRY, kCashSlipPartCode);
    Delete_BTN->setEnabled(Template_CMB->count() > 1);
}

void TCashPrint_FRM::Template_CMBPropertiesEditValueChanged()
{
    const int id = ChosenTemplate();
    Delete_BTN->setVisible(id != 0);
    if (id == 0) {
        ApplyFieldText(kDefaultCashSlipFields);
        ClearEditors();
        // With 0 here the cleared editors belong to no template, so the blanks are not saved over
        // a template's stored values.
        FOldPrintCode = 0;
        return;
    }
    // Extraction writes to a local name, so after a failure FTemplateFile and FOldPrintCode still
    // describe what the editors show.
    QString fileName;
    if (!ExtractSlipTemplate(id, fileName)) {
        // The editors still hold the previous template's values: go back to it.
        m_loadingTemplates = true;
        // findData gives -1 when the previous id is not in the list, and max turns that into the
        // first entry. The flag keeps this change from running the handler again, so the delete
        // button is brought up to date by hand.
        Template_CMB->SetItemIndex(std::max(0, Template_CMB->findData(QString::number(FOldPrintCode))));
        m_loadingTemplates = false;
        Delete_BTN->setVisible(ChosenTemplate() != 0);
        return;
    }
    // Saving comes before the editors are overwritten: going from template 3 to 5 writes them to
    // "CP3" and then loads "CP5". Choosing the same id again, or the first template after none,
    // saves nothing.
    if (FOldPrintCode != 0 && FOldPrintCode != id)
        SaveHistory(FOldPrintCode);
    FOldPrintCode = id;
    // The file name must be set before ApplyTemplateFieldText, which reads the report's
    // description from it.
    FTemplateFile = fileName;
    ApplyTemplateFieldText();
    LoadHistory(id);
}

void TCashPrint_FRM::New_BTNClick()
{
    // A file that is no template is refused before a name is asked for.
    if (!RunPrintTemplateDialog(CashPrint_GetTemplete_FRM, AskTemplateFile ? AskTemplateFile() : QString()))
        return;
    LoadTemplates();
    // The flag is clear again by now, so this change of index runs the handler, which extracts the
    // new template and loads its fields. The template is picked by position, which relies on the
    // list putting the newest one last.
    Template_CMB->SetItemIndex(Template_CMB->count() - 1);
}

void TCashPrint_FRM::Delete_BTNClick()
{
    if (!AskDeletePrintTemplate())
        return;
    if (const int id = ChosenTemplate()) {
        DeletePrintTemplate(id, kCashSlipPrefix);
        // A later template that gets the same id must not show this one's payer.
        TSmartINI history = OpenHistory();
        history.EraseSection(HistorySection(id));
        ProtectHistory(history);
    }
    // The reload does not run the change handler, so the reset it makes for id 0 is repeated here.
    // If FOldPrintCode kept the deleted id, the next choice of a template would write the erased
    // section again.
    LoadTemplates();
    ApplyFieldText(kDefaultCashSlipFields);
    ClearEditors();
    FOldPrintCode = 0;
}

void TCashPrint_FRM::WebSite_LBLClick()
{
    OpenTemplateWebSite();
}

// Fields

void TCashPrint_FRM::ApplyFieldText(const QString &Text)
{
    const TCashSlipFields f = ParseCashSlipFields(Text);
    // The cleaned field list is kept because it is also the first text passed to the report.
    FReportSetting = f.Setting;
    // The cast holds because OptionalRow gives each row a QGridLayout.
    auto grid = [](QWidget *Row) { return static_cast<QGridLayout *>(Row->layout()); };
    Address_CXGP->setVisible(f.Address);
    // A shared row stays as long as either of its two fields is offered; PlaceTwoFields then hides
    // the one that is not.
    NationalCode_CXGP->setVisible(f.NationalCode || f.Tel);
    PlaceTwoFields(grid(NationalCode_CXGP), NationalCode_LBL, NationalCode_EDT, f.NationalCode, Tel_LBL, Tel_EDT, f.Tel);
    PostalCode_CXGP->setVisible(f.PostalCode || f.PaymentID);
    PlaceTwoFields(grid(PostalCode_CXGP), PostalCode_LBL, PostalCode_EDT, f.PostalCode, PaymentID_LBL, PaymentID_EDT,
                   f.PaymentID);
    BrithDay_CXGP->setVisible(f.BrithDate || f.BrithDayPlace);
    PlaceTwoFields(grid(BrithDay_CXGP), BrithDate_LBL, BrithDate_EDT, f.BrithDate, BrithDayPlace_LBL, BrithDayPlace_EDT,
                   f.BrithDayPlace);
    Description_CXGB->setVisible(f.Description);
    // isHidden() reports what setVisible asked for even while the form is not on screen, which
    // matters because the constructor comes through here too. isVisible() would be false for each
    // row then. With two rows hidden the form becomes 68 lower than kCashPrintFullHeight.
    int hidden = 0;
    for (QWidget *row : {Address_CXGP, NationalCode_CXGP, PostalCode_CXGP, BrithDay_CXGP, Description_CXGB})
        if (row->isHidden())
            hidden += kOptionalRowHeight;
    setFixedHeight(kCashPrintFullHeight - hidden);
}

void TCashPrint_FRM::ApplyTemplateFieldText()
{
    ApplyFieldText(CashSlipFieldText(GetReportDescription(FTemplateFile)));
}

void TCashPrint_FRM::ClearEditors()
{
    const QString today = GetTodayPersianDate(QStringLiteral("/"));
    Date_EDT->SetText(today);
    // Nobody paying in was born today: the birth date starts empty.
    BrithDate_EDT->SetText(QString());
    // These editors share QLineEdit as a base and can be cleared in one loop; the dates, the
    // amount and the number of copies are reset through their own setters.
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{
             BankName_EDT, BranchName_EDT, Account_EDT, PayerName_EDT, AccountOwner_EDT, Address_EDT, NationalCode_EDT,
             Tel_EDT, PostalCode_EDT, PaymentID_EDT, BrithDayPlace_EDT, Description_EDT})
        edit->clear();
    Price_EDT->Clear();
    AccountOwner_EDT->SetShowButton(false);
    CopiesCount_EDT->SetValue(1);
}

// History

void TCashPrint_FRM::LoadHistory(int Id)
{
    // The date and the amount are neither saved nor loaded, so they keep their contents when the
    // template changes. A template with no section yet gets empty texts and one copy.
    const TSmartINI history(kHistoryFile);
    const QString section = HistorySection(Id);
    auto text = [&](const char *Key) { return history.ReadString(section, QLatin1String(Key), QString()); };
    // A stored count outside 1 to 10 is brought to the nearer end: 0 becomes 1 and 25 becomes 10.
    CopiesCount_EDT->SetValue(std::clamp(history.ReadInteger(section, QStringLiteral("PrintCount"), 1), 1, 10));
    BankName_EDT->setText(text("BankName"));
    BranchName_EDT->setText(text("BranchName"));
    Account_EDT->setText(text("Account"));
    PayerName_EDT->setText(text("PayerName"));
    AccountOwner_EDT->setText(text("AccountOwner"));
    Address_EDT->setText(text("Address"));
    NationalCode_EDT->setText(text("NationalCode"));
    Tel_EDT->setText(text("Tel"));
    PostalCode_EDT->setText(text("PostalCode"));
    PaymentID_EDT->setText(text("PaymentID"));
    BrithDate_EDT->SetText(history.ReadString(section, QStringLiteral("BrithDate"), QString()));
    BrithDayPlace_EDT->setText(text("BrithDayPlace"));
    Description_EDT->setText(text("Description"));
}

void TCashPrint_FRM::SaveHistory(int Id)
{
    TSmartINI history = OpenHistory();
    const QString section = HistorySection(Id);
    history.WriteInteger(section, QStringLiteral("PrintCount"), EditInteger(CopiesCount_EDT));
    // The keys must stay the same as in LoadHistory, or a value is written but not read back.
    // Hidden editors are written as well, so the text of a field that the template does not offer
    // is kept.
    const std::pair<const char *, QString> values[] = {
        {"BankName", BankName_EDT->text()},         {"BranchName", BranchName_EDT->text()},
        {"Account", Account_EDT->text()},           {"PayerName", PayerName_EDT->text()},
        {"AccountOwner", AccountOwner_EDT->text()}, {"Address", Address_EDT->text()},
        {"NationalCode", NationalCode_EDT->text()}, {"Tel", Tel_EDT->text()},
        {"PostalCode", PostalCode_EDT->text()},     {"PaymentID", PaymentID_EDT->text()},
        {"BrithDate", BrithDate_EDT->Text()},       {"BrithDayPlace", BrithDayPlace_EDT->text()},
        {"Description", Description_EDT->text()},
    };
    for (const auto &[key, value] : values)
        history.WriteString(section, QLatin1String(key), value);
    // The permissions are set again so that they also hold for the file as it is after the writes.
    ProtectHistory(history);
}

// Printing

bool TCashPrint_FRM::ValidateData()
{
    if (ChosenTemplate() == 0) {
        MsgSpecifyValue(QStringLiteral("نام قالب"), Template_CMB);
        Template_CMB->setFocus();
        return false;
    }
    // The && chain stops at the first check that fails, so the fields after it are not tested in
    // that attempt. The order is that of the rows on the form, and the optional fields are not
    // required.
    return CheckDate(Date_EDT) && CheckText(BankName_EDT, QStringLiteral("نام بانک"))
           && CheckText(BranchName_EDT, QStringLiteral("شعبه بانک")) && CheckText(Account_EDT, QStringLiteral("شماره حساب"))
           && CheckText(AccountOwner_EDT, QStringLiteral("نام صاحب حساب")) && CheckAmount(Price_EDT, QStringLiteral("مبلغ"))
           && CheckText(PayerName_EDT, QStringLiteral("نام پرداخت کننده"));
}

bool TCashPrint_FRM::PrepareTemplate()
{
    // The template is extracted again before each preview or design, not taken from the file left
    // by the last choice. Both callers stop when this returns false.
    return ExtractSlipTemplate(ChosenTemplate(), FTemplateFile);
}

void TCashPrint_FRM::PrintDocument()
{
    if (PrepareTemplate())
        CallReport(ormPerview);
}

void TCashPrint_FRM::DesignTemplate()
{
    if (!PrepareTemplate())
        return;
    CallReport(ormDesign);
    // A changed first description line takes effect at once.
    ApplyTemplateFieldText();
}

QStringList TCashPrint_FRM::GetPrintListDescription()
{
    // A birth date equal to today counts as not filled in and is passed as a single blank. The
    // comparison is between texts, so both dates have to be written with the same separator.
    const QString birthDate = BrithDate_EDT->Text();
    // The texts carry no names, so the report can tell them apart only by position; inserting or
    // removing one shifts all that follow. Fields that are not offered still pass their text, and
    // the leading FReportSetting is what says which ones are.
    return {FReportSetting,
            Date_EDT->Text(),
            BankName_EDT->text(),
            BranchName_EDT->text(),
            Account_EDT->text(),
            AccountOwner_EDT->text(),
            Price_EDT->text(),
            OrderAmountWords(EditAmount(Price_EDT)),
            PayerName_EDT->text(),
            Address_EDT->text(),
            NationalCode_EDT->text(),
            Tel_EDT->text(),
            PostalCode_EDT->text(),
            PaymentID_EDT->text(),
            birthDate == GetTodayPersianDate(QStringLiteral("/")) ? QStringLiteral(" ") : birthDate,
            BrithDayPlace_EDT->text(),
            Description_EDT->text(),
            CopiesLine(CopiesCount_EDT->text())};
}

// Showing and closing

void TCashPrint_FRM::FormShow()
{
    TBankPrint_FRM::FormShow();
    ClearEditors();
    Template_CMB->setFocus();
    ApplyFieldText(kDefaultCashSlipFields);
}

void TCashPrint_FRM::FormClose()
{
    // The editors are saved only while they belong to the template that is still chosen. After a
    // deletion, or with none chosen, FOldPrintCode is 0 and nothing is written.
    if (FOldPrintCode != 0 && FOldPrintCode == ChosenTemplate())
        SaveHistory(FOldPrintCode);
}
