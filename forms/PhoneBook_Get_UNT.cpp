#include "forms/PhoneBook_Get_UNT.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Library_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartMaskEdit_NRL_UNT.h"
#include "controls/SmartMemo_NRL_UNT.h"
#include "forms/PhoneBook_DM_UNT.h"
#include "forms/PhoneBook_Get_Detail_UNT.h"
#include "forms/Select_Entity_Frame_UNT.h"

TPhoneBook_Get_FRM *PhoneBook_Get_FRM = nullptr;

namespace {

// The postcode takes the digits 1 to 9 only (a zero never appears in one).
class TPostCodeEdit : public TSmartMaskEdit_NRL
{
public:
    using TSmartMaskEdit_NRL::TSmartMaskEdit_NRL;

protected:
    static bool IsZero(char16_t Key) { return Key == u'0' || Key == u'\u06F0' || Key == u'\u0660'; }
    KeyOutcome RuleKey(const EditState &State, char16_t Key) override
    {
        if (IsZero(Key)) {
            KeyOutcome o;
            o.state = State;
            o.refused = true;
            return o;
        }
        return TSmartMaskEdit_NRL::RuleKey(State, Key);
    }
    KeyOutcome RuleInsert(const EditState &State, const QString &Text) override
    {
        for (const QChar c : Text)
            if (IsZero(c.unicode())) {
                KeyOutcome o;
                o.state = State;
                o.refused = true;
                return o;
            }
        return TSmartMaskEdit_NRL::RuleInsert(State, Text);
    }
};

constexpr int kEnglish = 0, kPersian = 1;

}  // namespace

TPhoneBook_Get_FRM::TPhoneBook_Get_FRM(QWidget *Parent) : TBaseDataGet_FRM(QStringLiteral("PhoneBook_Get_FRM"), Parent)
{
    HelpKeyword = QStringLiteral("PhoneBook");
    Title_LBL->setText(QStringLiteral("اطلاعات مخاطب"));
    // The contact's fields at the right, its numbers beside them.
    auto *row = new QHBoxLayout(Content_PNL);
    row->setContentsMargins(8, 4, 8, 4);
    auto *fields = new QWidget(Content_PNL);
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    auto *numbers = new QWidget(Content_PNL);
    auto *numbersColumn = new QVBoxLayout(numbers);
    numbersColumn->setContentsMargins(0, 0, 0, 0);
    row->addWidget(fields, 3);
    row->addWidget(numbers, 2);
    BuildEditors(fields);
    BuildPerson(fields);
    column->addStretch(1);
    BuildNumbers(numbers);
    BuildFooter();
    resize(900, 530);
}

void TPhoneBook_Get_FRM::BuildEditors(QWidget *Parent)
{
    auto *box = new QWidget(Parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(3);
    const auto edit = [&](const char *name) {
        auto *e = new TSmartEdit_NRL(box);
        e->setObjectName(QLatin1String(name));
        e->SetMaxLength(255);
        e->OnChange = [this] { SetIsSaved(false); };
        return e;
    };
    Code_EDT = new TSmartEdit_NRL(box);
    Code_EDT->setObjectName(QStringLiteral("Code_EDT"));
    Code_EDT->SetEditType(etNumeric);
    TSpinButtons spin = Code_EDT->SpinButtons();
    spin.Visible = true;
    Code_EDT->SetSpinButtons(spin);
    Code_EDT->SetSpinVisible(true);
    FName_EDT = edit("FName_EDT");
    LName_EDT = edit("LName_EDT");
    Company_EDT = edit("Company_EDT");
    Position_EDT = edit("Position_EDT");
    Email1_EDT = edit("Email1_EDT");
    Email2_EDT = edit("Email2_EDT");
    Site1_EDT = edit("Site1_EDT");
    Site2_EDT = edit("Site2_EDT");
    Brithday_EDT = new TSmartDateEdit_NRL(box);
    Brithday_EDT->setObjectName(QStringLiteral("Brithday_EDT"));
    connect(Brithday_EDT, &QLineEdit::textChanged, this, [this] { SetIsSaved(false); });
    City_EDT = edit("City_EDT");
    Address_EDT = edit("Address_EDT");
    PostCode_EDT = new TPostCodeEdit(box);
    PostCode_EDT->setObjectName(QStringLiteral("PostCode_EDT"));
    PostCode_EDT->SetMaxLength(10);
    TRegExp postCode;
    postCode.ValidKey = vkNumber;
    postCode.DisablePaste = false;
    postCode.RegExp.clear();
    PostCode_EDT->SetRegExp(postCode);
    connect(PostCode_EDT, &QLineEdit::textChanged, this, [this] { SetIsSaved(false); });
    Description_MEM = new TSmartMemo_NRL(box);
    Description_MEM->setObjectName(QStringLiteral("Description_MEM"));
    Description_MEM->setFixedHeight(44);
    connect(Description_MEM, &QPlainTextEdit::textChanged, this, [this] { SetIsSaved(false); });

    const std::pair<const char *, QWidget *> rows[] = {
        {"کد :", Code_EDT},           {"نام :", FName_EDT},           {"نام خانوادگی :", LName_EDT},
        {"نام شرکت :", Company_EDT},  {"سمت :", Position_EDT},        {"پست الکترونیک 1 :", Email1_EDT},
        {"پست الکترونیک 2 :", Email2_EDT}, {"وب سایت 1 :", Site1_EDT}, {"وب سایت 2 :", Site2_EDT},
        {"تاریخ تولد :", Brithday_EDT}, {"شهر :", City_EDT},          {"آدرس :", Address_EDT},
        {"کد پستی :", PostCode_EDT},  {"توضیحات :", Description_MEM},
    };
    // Two columns of label and editor; the address and the description take the full width.
    int r = 0, c = 0;
    for (const auto &[caption, editor] : rows) {
        const bool wide = editor == Address_EDT || editor == Description_MEM;
        if (wide && c != 0) {
            ++r;
            c = 0;
        }
        grid->addWidget(new QLabel(QString::fromUtf8(caption), box), r, c * 2);
        grid->addWidget(editor, r, c * 2 + 1, 1, wide ? 3 : 1);
        if (wide || c == 1) {
            ++r;
            c = 0;
        } else {
            c = 1;
        }
    }
    for (QWidget *w : {static_cast<QWidget *>(Email1_EDT), static_cast<QWidget *>(Email2_EDT),
                       static_cast<QWidget *>(Site1_EDT), static_cast<QWidget *>(Site2_EDT)})
        w->installEventFilter(this);
    Parent->layout()->addWidget(box);
}

void TPhoneBook_Get_FRM::BuildNumbers(QWidget *Parent)
{
    auto *box = new QWidget(Parent);
    auto *row = new QVBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    PhoneNumber_GRDDBTableView1 = new QTableView(box);
    PhoneNumber_GRDDBTableView1->setObjectName(QStringLiteral("PhoneNumber_GRDDBTableView1"));
    PhoneNumber_GRDDBTableView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    PhoneNumber_GRDDBTableView1->setSelectionMode(QAbstractItemView::SingleSelection);
    PhoneNumber_GRDDBTableView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PhoneNumber_GRDDBTableView1->horizontalHeader()->setStretchLastSection(true);
    PhoneNumber_GRDDBTableView1->verticalHeader()->hide();
    auto *buttons = new QHBoxLayout;
    const auto button = [&](const char *name, TButtonType type) {
        auto *b = new TSmartButton_NRL(box);
        b->setObjectName(QLatin1String(name));
        b->SetButtonType(type);
        buttons->addWidget(b);
        return b;
    };
    NewNumber_BTN = button("NewNumber_BTN", btNew);
    EditNumber_BTN = button("EditNumber_BTN", btEdit);
    DeleteNumber_BTN = button("DeleteNumber_BTN", btDelete);
    DeleteNumber_BTN->SetShortCut(QKeySequence(Qt::Key_F6));
    buttons->addStretch(1);
    row->addWidget(PhoneNumber_GRDDBTableView1, 1);
    row->addLayout(buttons);
    connect(NewNumber_BTN, &QPushButton::clicked, this, [this] { Guarded(objectName(), [this] { NewNumber_BTNClick(); }); });
    connect(EditNumber_BTN, &QPushButton::clicked, this, [this] { Guarded(objectName(), [this] { EditNumber_BTNClick(); }); });
    connect(DeleteNumber_BTN, &QPushButton::clicked, this,
            [this] { Guarded(objectName(), [this] { DeleteNumber_BTNClick(); }); });
    static_cast<QVBoxLayout *>(Parent->layout())->addWidget(box, 1);
}

void TPhoneBook_Get_FRM::BuildPerson(QWidget *Parent)
{
    Person_CHK = new QCheckBox(QStringLiteral("اتصال مخاطب به شخص"), Parent);
    Person_CHK->setObjectName(QStringLiteral("Person_CHK"));
    Person_GRP = new QGroupBox(Parent);
    Person_GRP->setObjectName(QStringLiteral("Person_GRP"));
    auto *row = new QHBoxLayout(Person_GRP);
    Person_Frame = new TSelect_Entity_Frame(Person_GRP);
    Person_Frame->setObjectName(QStringLiteral("Person_Frame"));
    Person_Frame->Code_EDT->SetEntityType(ekPerson);
    Person_BTN = new QToolButton(Person_GRP);
    Person_BTN->setObjectName(QStringLiteral("Person_BTN"));
    Person_BTN->setToolTip(QStringLiteral("دریافت اطلاعات از لیست اشخاص"));
    row->addWidget(Person_Frame, 1);
    row->addWidget(Person_BTN);
    Parent->layout()->addWidget(Person_CHK);
    Parent->layout()->addWidget(Person_GRP);
    connect(Person_CHK, &QCheckBox::toggled, this, [this] { Person_CHKClick(); });
}

void TPhoneBook_Get_FRM::Person_CHKClick()
{
    const bool on = Person_CHK->isChecked();
    Person_Frame->Enabled(on, true);
    Person_GRP->setEnabled(on);
    Person_BTN->setEnabled(on);
}

void TPhoneBook_Get_FRM::BuildFooter()
{
    Save_BTN = new TSmartButton_NRL(Footer_PNL);
    Save_BTN->setObjectName(QStringLiteral("Save_BTN"));
    Save_BTN->SetButtonType(btSave);
    Close_BTN = new TSmartButton_NRL(Footer_PNL);
    Close_BTN->setObjectName(QStringLiteral("Close_BTN"));
    Close_BTN->SetButtonType(btClose);
    Close_BTN->SetModalResult(mrCancel);
    Footer_PNL->layout()->addWidget(Save_BTN);
    Footer_PNL->layout()->addWidget(Close_BTN);
}

TPhoneNumberSet &TPhoneBook_Get_FRM::Numbers() const
{
    if (!PhoneBook_DM)
        throw Tarkeen::Db::Error(QStringLiteral("PhoneBook_DM is not created"));
    return *PhoneBook_DM->PhoneNumber_CDS;
}

void TPhoneBook_Get_FRM::FollowNumbers()
{
    TPhoneNumberSet &numbers = Numbers();
    if (PhoneNumber_GRDDBTableView1->model() == &numbers)
        return;
    PhoneNumber_GRDDBTableView1->setModel(&numbers);
    for (int c = 0; c < numbers.columnCount(); ++c)
        PhoneNumber_GRDDBTableView1->setColumnHidden(c, c != 3 && c != 4);
    // The grid and the set share the current number.
    connect(PhoneNumber_GRDDBTableView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    Numbers().SetRecNo(current.row());
            });
    connect(&numbers, &TPhoneNumberSet::CurrentChanged, this, [this](int row) {
        const QModelIndex at = PhoneNumber_GRDDBTableView1->model()->index(row, 4);
        if (at.isValid() && PhoneNumber_GRDDBTableView1->currentIndex().row() != row)
            PhoneNumber_GRDDBTableView1->setCurrentIndex(at);
    });
    connect(&numbers, &QAbstractItemModel::modelReset, this, [this] {
        for (int c = 0; c < 7; ++c)
            PhoneNumber_GRDDBTableView1->setColumnHidden(c, c != 3 && c != 4);
    });
}

void TPhoneBook_Get_FRM::SetBaseControls()
{
    BaseCode_EDT = Code_EDT;
    BaseSave_BTN = Save_BTN;
    FollowNumbers();
}

void TPhoneBook_Get_FRM::GetNewCode(QVariant &Code)
{
    Code = GetNextID(QStringLiteral("PhoneBook"), QStringLiteral("ID"), 1);
}

void TPhoneBook_Get_FRM::OpenRecord(const QVariant &Code)
{
    Tarkeen::Db::Query &q = *PhoneBook_DM->Tmp_QRY;
    q.SetSQL(QStringLiteral("Select * From PhoneBook Where ID = :ID"));
    q.SetParam(QStringLiteral("ID"), Code.toLongLong());
    q.Open();
}

bool TPhoneBook_Get_FRM::IsNewCode(const QVariant &Code)
{
    Tarkeen::Db::Query &q = *PhoneBook_DM->Tmp1_QRY;
    q.SetSQL(QStringLiteral("Select * From PhoneBook Where ID = :ID"));
    q.SetParam(QStringLiteral("ID"), Code.toLongLong());
    q.Open();
    const bool none = q.IsEmpty();
    q.Close();
    return none;
}

void TPhoneBook_Get_FRM::ClearData()
{
    for (TSmartEdit_NRL *e : {FName_EDT, LName_EDT, Company_EDT, Position_EDT, Email1_EDT, Email2_EDT, Site1_EDT,
                              Site2_EDT, City_EDT, Address_EDT})
        e->clear();
    PostCode_EDT->clear();
    Description_MEM->clear();
    Brithday_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    Numbers().Recreate();
    RefreshData();
    FName_EDT->setFocus();
}

void TPhoneBook_Get_FRM::LoadData(const QVariant &Code)
{
    const Tarkeen::Db::Query &q = *PhoneBook_DM->Tmp_QRY;
    const auto field = [&](const char *name) { return q.FieldByName(QLatin1String(name)).AsString(); };
    FName_EDT->setText(field("FName"));
    LName_EDT->setText(field("LName"));
    Company_EDT->setText(field("Company"));
    Position_EDT->setText(field("Position"));
    Email1_EDT->setText(field("Email1"));
    Email2_EDT->setText(field("Email2"));
    Site1_EDT->setText(field("WebSite1"));
    Site2_EDT->setText(field("WebSite2"));
    City_EDT->setText(field("City"));
    Address_EDT->setText(field("Address"));
    PostCode_EDT->setText(field("PostCode"));
    Description_MEM->setPlainText(field("Description"));
    const QString birthday = field("Brithday").trimmed();
    Brithday_EDT->SetText(birthday.isEmpty() ? GetTodayPersianDate(QStringLiteral("/")) : birthday);
    TPhoneNumberSet &numbers = Numbers();
    numbers.Recreate();
    for (const TPhoneNumberRow &row : LoadPhoneNumbers(*PhoneBook_DM->Tmp1_QRY, Code.toInt()))
        numbers.Append(row);
    numbers.SetRecNo(0);
    RefreshData();
    FName_EDT->setFocus();
}

void TPhoneBook_Get_FRM::RefreshData()
{
    TPhoneNumberSet &numbers = Numbers();
    numbers.SetDeletionFilter(true);
    const bool any = numbers.RecordCount() > 0;
    EditNumber_BTN->setEnabled(any);
    DeleteNumber_BTN->setEnabled(any);
}

bool TPhoneBook_Get_FRM::ValidateData()
{
    if (LName_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("نام خانوادگي"), LName_EDT);
        return false;
    }
    TPhoneNumberSet &numbers = Numbers();
    numbers.SetDeletionFilter(true);
    if (numbers.RecordCount() == 0) {
        MsgControlBalloon(QStringLiteral("اعنبارسنجي"), QStringLiteral("برای این مخاطب هیچ شماره ثبت نشده است."),
                          PhoneNumber_GRDDBTableView1, true);
        return false;
    }
    return true;
}

void TPhoneBook_Get_FRM::SaveData()
{
    Tarkeen::Db::Connection &connection = *PhoneBook_DM->Tmp_QRY->GetConnection();
    const qlonglong code = Code_EDT->text().toLongLong();
    const QVariantMap values{
        {QStringLiteral("FName"), FName_EDT->text()},       {QStringLiteral("LName"), LName_EDT->text()},
        {QStringLiteral("Company"), Company_EDT->text()},   {QStringLiteral("Position"), Position_EDT->text()},
        {QStringLiteral("Email1"), Email1_EDT->text()},     {QStringLiteral("Email2"), Email2_EDT->text()},
        {QStringLiteral("WebSite1"), Site1_EDT->text()},    {QStringLiteral("WebSite2"), Site2_EDT->text()},
        {QStringLiteral("Brithday"), Brithday_EDT->text()}, {QStringLiteral("City"), City_EDT->text()},
        {QStringLiteral("Address"), Address_EDT->text()},   {QStringLiteral("PostCode"), PostCode_EDT->text()},
        {QStringLiteral("Description"), Description_MEM->toPlainText()},
    };
    QStringList columns = values.keys();
    QVariantMap named;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        named.insert(QLatin1Char(':') + it.key(), it.value());
    // The contact and every number are written together or not at all.
    Tarkeen::Db::Transaction transaction(connection);
    if (FFormMode == fmNew) {
        named.insert(QStringLiteral(":ID"), code);
        QStringList marks;
        for (const QString &c : columns)
            marks << QLatin1Char(':') + c;
        connection.Exec(QStringLiteral("Insert Into PhoneBook (ID, %1) Values (:ID, %2)")
                            .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                        named);
    } else {
        named.insert(QStringLiteral(":ID"), FCode.toLongLong());
        QStringList sets;
        for (const QString &c : columns)
            sets << QStringLiteral("%1 = :%1").arg(c);
        connection.Exec(QStringLiteral("Update PhoneBook Set %1 Where ID = :ID").arg(sets.join(QStringLiteral(", "))), named);
    }
    TPhoneNumberSet &numbers = Numbers();
    // The grid does not follow the set while the numbers are written; every row is written,
    // the ones marked for deletion included.
    PhoneNumber_GRDDBTableView1->setUpdatesEnabled(false);
    numbers.SetDeletionFilter(false);
    const QList<TPhoneNumberRow> rows = numbers.AllRows();
    numbers.SetDeletionFilter(true);
    PhoneNumber_GRDDBTableView1->setUpdatesEnabled(true);
    WritePhoneNumbers(*PhoneBook_DM->Tmp1_QRY, int(code), rows);
    transaction.Commit();
    MsgSaved(QStringLiteral("شخص"));
    SetIsSaved(true);
}

void TPhoneBook_Get_FRM::RunNumberDialog(TFormMode Mode)
{
    bool changed = false;
    const int parent = Mode == fmNew ? 0 : Code_EDT->text().toInt();
    ExecuteForm(
        PhoneBook_Get_Detail_FRM,
        [&](TPhoneBook_Get_Detail_FRM &form) {
            if (Mode == fmNew)
                form.init(QVariant(parent), QString());
            else
                form.init(fmEdit, QVariant(parent), QVariant(Numbers().Current().ID), QString());
        },
        [&](TPhoneBook_Get_Detail_FRM &form, int) { changed = form.IsChanged(); });
    if (changed) {
        RefreshData();
        // A changed number is a change of the contact, which the save question covers.
        SetIsSaved(false);
    }
}

void TPhoneBook_Get_FRM::NewNumber_BTNClick()
{
    RunNumberDialog(fmNew);
}

void TPhoneBook_Get_FRM::EditNumber_BTNClick()
{
    if (EditNumber_BTN->isEnabled() && !Numbers().IsEmpty())
        RunNumberDialog(fmEdit);
}

void TPhoneBook_Get_FRM::DeleteNumber_BTNClick()
{
    if (!DeleteNumber_BTN->isEnabled() || Numbers().IsEmpty() || !AskDeleteRecord())
        return;
    TPhoneNumberRow row = Numbers().Current();
    row.IsDelete = true;
    Numbers().SetCurrent(row);
    RefreshData();
    SetIsSaved(false);
}

void TPhoneBook_Get_FRM::FormShow()
{
    TBaseDataGet_FRM::FormShow();
    resize(width(), 530);
    Person_GRP->hide();
    Person_CHK->hide();
}

void TPhoneBook_Get_FRM::FormClose()
{
    TBaseDataGet_FRM::FormClose();
    if (PhoneBook_DM)
        PhoneBook_DM->PhoneNumber_CDS->Close();
}

bool TPhoneBook_Get_FRM::FormKeyDown(QKeyEvent *Key)
{
    if (TBaseDataGet_FRM::FormKeyDown(Key))
        return true;
    if (Key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))
        return false;
    TSmartButton_NRL *button = Key->key() == Qt::Key_F4   ? NewNumber_BTN
                               : Key->key() == Qt::Key_F5 ? EditNumber_BTN
                               : Key->key() == Qt::Key_F6 ? DeleteNumber_BTN
                                                          : nullptr;
    if (!button)
        return false;
    if (button->isEnabled())
        button->click();
    return true;
}

bool TPhoneBook_Get_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    // Addresses of mail and web are typed in English.
    const bool address = Watched == Email1_EDT || Watched == Email2_EDT || Watched == Site1_EDT || Watched == Site2_EDT;
    if (address && Event->type() == QEvent::FocusIn)
        SwitchKeyboardLayout(kEnglish);
    else if (address && Event->type() == QEvent::FocusOut)
        SwitchKeyboardLayout(kPersian);
    return TBaseGet_FRM::eventFilter(Watched, Event);
}
