/*
 * Edits one record of the Indorse table: the holder of an account, either a person or a legal
 * entity. The constructor builds the editors and footer buttons, SetBaseControls hands two of them
 * to the base form, and ClearData or LoadData then fills the editors for a new or a stored record.
 * Changes in the editors are passed to EditorChanged, and ValidateData and SaveData check the
 * input and write it back. Both kinds share the same editors and table columns; only four captions
 * differ.
 */
#include "forms/Indorse_Get_UNT.h"

#include <QGridLayout>
#include <QHBoxLayout>

#include "Utility/Database_Utility_UNT.h"
#include "platform/db/Query.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartRadioButton_NRL_UNT.h"

TIndorse_Get_FRM *Indorse_Get_FRM = nullptr;

// For a legal entity the same four columns hold other facts: FatherName the post box, IDNumber the
// registration number, NationalCode the economic number and BrithDay the registration date.
// Whoever reads the table needs IsLegal to know which is meant.
TIndorseLabels IndorseEditLabels(bool IsLegal)
{
    if (IsLegal)
        return {QStringLiteral("صندوق پستي :"), QStringLiteral("شماره ثبت :"), QStringLiteral("شماره اقتصادي :"), QStringLiteral("تاريخ ثبت :")};
    return {QStringLiteral("نام پدر :"), QStringLiteral("شماره شناسنامه :"), QStringLiteral("شماره ملي :"), QStringLiteral("تاريخ تولد :")};
}

TIndorse_Get_FRM::TIndorse_Get_FRM() : TTableGet_FRM(QStringLiteral("Indorse_Get_FRM"), QStringLiteral("Indorse"))
{
    HelpKeyword = QStringLiteral("IndorsePrint");
    Title_LBL->setText(QStringLiteral("اطلاعات پشت نویسی"));
    BuildEditors();
    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    resize(560, 470);
}

void TIndorse_Get_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    // Gives a text editor its object name and reports its changes to EditorChanged; an editor made
    // without this helper has to be connected by hand, as the date editor is.
    auto textEdit = [this](const char *name) {
        auto *edit = new TSmartEdit_NRL(Content_PNL);
        edit->setObjectName(QLatin1String(name));
        edit->OnChange = [this] { EditorChanged(); };
        return edit;
    };
    // The code is numeric with spin buttons and, unlike the other editors, is not connected to
    // EditorChanged here.
    Code_EDT = new TSmartEdit_NRL(Content_PNL);
    Code_EDT->setObjectName(QStringLiteral("Code_EDT"));
    Code_EDT->SetEditType(etNumeric);
    Code_EDT->SetSpinVisible(true);
    BankName_EDT = textEdit("BankName_EDT");
    Name_EDT = textEdit("Name_EDT");
    Account_EDT = textEdit("Account_EDT");

    // The two radio buttons share this parent of their own, which makes Qt treat them as mutually
    // exclusive.
    auto *kind = new QWidget(Content_PNL);
    auto *kindRow = new QHBoxLayout(kind);
    kindRow->setContentsMargins(0, 0, 0, 0);
    IsReal_RB = new TSmartRadioButton_NRL(kind);
    IsReal_RB->setObjectName(QStringLiteral("IsReal_RB"));
    IsReal_RB->setText(QStringLiteral("حقیقی"));
    // Checked before the signals are connected: IsReal_RBClick would otherwise run now and reach
    // for captions that are only created further down.
    IsReal_RB->setChecked(true);
    IsLegal_RB = new TSmartRadioButton_NRL(kind);
    IsLegal_RB->setObjectName(QStringLiteral("IsLegal_RB"));
    IsLegal_RB->setText(QStringLiteral("حقوقی"));
    kindRow->addWidget(IsReal_RB);
    kindRow->addWidget(IsLegal_RB);
    kindRow->addStretch(1);
    // Switching the kind makes both buttons emit toggled, one going off and one on; only the one
    // going on is acted upon, so a switch is handled once.
    connect(IsReal_RB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            IsReal_RBClick();
    });
    connect(IsLegal_RB, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            IsLegal_RBClick();
    });

    FatherName_EDT = textEdit("FatherName_EDT");
    IDNumber_EDT = textEdit("IDNumber_EDT");
    NationalCode_EDT = textEdit("NationalCode_EDT");
    BrithDay_EDT = new TSmartDateEdit_NRL(Content_PNL);
    BrithDay_EDT->setObjectName(QStringLiteral("BrithDay_EDT"));
    // textChanged also fires when the code sets the text, so loading a record passes through here
    // as well.
    connect(BrithDay_EDT, &QLineEdit::textChanged, this, [this] { EditorChanged(); });
    Tel_EDT = textEdit("Tel_EDT");
    Address_EDT = textEdit("Address_EDT");

    AddEditRow(grid, 0, QStringLiteral("کد :"), Code_EDT);
    AddEditRow(grid, 1, QStringLiteral("نام بانک و شعبه :"), BankName_EDT);
    AddEditRow(grid, 2, QStringLiteral("نام صاحب حساب :"), Name_EDT);
    AddEditRow(grid, 3, QStringLiteral("شماره حساب :"), Account_EDT);
    AddEditRow(grid, 4, QStringLiteral("ماهیت :"), kind);
    // These four captions are kept because ShowLabels rewrites them when the kind changes; the
    // others are fixed.
    FatherName_LBL = AddEditRow(grid, 5, QStringLiteral("نام پدر :"), FatherName_EDT);
    SSN_LBL = AddEditRow(grid, 6, QStringLiteral("شماره شناسنامه :"), IDNumber_EDT);
    NationalCode_LBL = AddEditRow(grid, 7, QStringLiteral("شماره ملی :"), NationalCode_EDT);
    BrithDay_LBL = AddEditRow(grid, 8, QStringLiteral("تاریخ تولد :"), BrithDay_EDT);
    AddEditRow(grid, 9, QStringLiteral("تلفن :"), Tel_EDT);
    AddEditRow(grid, 10, QStringLiteral("آدرس :"), Address_EDT);
    FatherName_LBL->setObjectName(QStringLiteral("FatherName_LBL"));
    SSN_LBL->setObjectName(QStringLiteral("SSN_LBL"));
    NationalCode_LBL->setObjectName(QStringLiteral("NationalCode_LBL"));
    BrithDay_LBL->setObjectName(QStringLiteral("BrithDay_LBL"));
    // The empty row below the last editor takes the spare height, so the rows stay together at the
    // top.
    grid->setRowStretch(11, 1);
    grid->setColumnStretch(1, 1);
}

void TIndorse_Get_FRM::ShowLabels(bool IsLegal)
{
    const TIndorseLabels labels = IndorseEditLabels(IsLegal);
    FatherName_LBL->setText(labels.FatherName);
    SSN_LBL->setText(labels.IDNumber);
    NationalCode_LBL->setText(labels.NationalCode);
    BrithDay_LBL->setText(labels.BrithDay);
}

// The captions are set explicitly because toggled stays silent when the kind does not change, for
// instance when a person's record follows another person's. Turning one button on turns the other
// off, so the order of the two calls does not matter.
void TIndorse_Get_FRM::SetPersonKind(bool IsLegal)
{
    IsLegal_RB->setChecked(IsLegal);
    IsReal_RB->setChecked(!IsLegal);
    ShowLabels(IsLegal);
}

// Runs on a user's click, but also when SetPersonKind turns the button on, which is why the
// callers of SetPersonKind raise Loading first.
void TIndorse_Get_FRM::IsReal_RBClick()
{
    ShowLabels(false);
    // The kind is stored with the record: changing it alone is a change to save.
    EditorChanged();
}

void TIndorse_Get_FRM::IsLegal_RBClick()
{
    ShowLabels(true);
    EditorChanged();
}

// Both pointers are filled by the constructor, so this has to run after it.
void TIndorse_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
    BaseCode_EDT = Code_EDT;
}

void TIndorse_Get_FRM::FormShow()
{
    TTableGet_FRM::FormShow();
    // Set after the base class has run, so this value is the one that stands.
    FTitle = QStringLiteral("حساب");
}

// Prepares the form for a new record, with a person as the default kind. The code editor is left
// as it is.
void TIndorse_Get_FRM::ClearData()
{
    // Clearing the editors fires their change handlers; Loading marks these changes as the form's
    // own, and is lowered only after the last editor is set.
    Loading = true;
    SetPersonKind(false);
    for (TSmartEdit_NRL *e : {BankName_EDT, Account_EDT, Name_EDT, IDNumber_EDT, NationalCode_EDT, FatherName_EDT,
                              Tel_EDT, Address_EDT})
        e->clear();
    // An unknown birth date stays empty rather than today's.
    BrithDay_EDT->SetText(QString());
    Loading = false;
    BankName_EDT->setFocus();
}

// Checks the code, then the holder's name, then the date, and stops at the first that fails. The
// remaining fields may be left empty.
bool TIndorse_Get_FRM::ValidateData()
{
    if (!CodeIsUsable())
        return false;
    if (Name_EDT->text().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("نام صاحب حساب"), Name_EDT);
        return false;
    }
    // The date is optional: empty passes, anything else must be valid.
    return BrithDay_EDT->text().isEmpty() || BrithDay_EDT->IsValid();
}

// The argument is not used; the values come from Record(), which must already stand on the row to
// edit.
void TIndorse_Get_FRM::LoadData(const QVariant &)
{
    auto text = [this](const char *field) { return Record().FieldByName(QLatin1String(field)).AsString(); };
    Loading = true;
    SetPersonKind(Record().FieldByName(QStringLiteral("IsLegal")).AsBoolean());
    BankName_EDT->setText(text("BankName"));
    Account_EDT->setText(text("Account"));
    Name_EDT->setText(text("Name"));
    IDNumber_EDT->setText(text("IDNumber"));
    NationalCode_EDT->setText(text("NationalCode"));
    FatherName_EDT->setText(text("FatherName"));
    BrithDay_EDT->SetText(text("BrithDay"));
    Tel_EDT->setText(text("Tel"));
    Address_EDT->setText(text("Address"));
    Loading = false;
    BankName_EDT->setFocus();
}

void TIndorse_Get_FRM::SaveData()
{
    // The order serves both statements: INSERT puts the ID in front of these ten values and UPDATE
    // puts it behind them, for the WHERE. A new column has to be added here and at the same place
    // in both texts.
    const QVariantList values{IsLegal_RB->isChecked() ? 1 : 0, BankName_EDT->text(),     Account_EDT->text(),
                              Name_EDT->text(),                IDNumber_EDT->text(),     NationalCode_EDT->text(),
                              FatherName_EDT->text(),          BrithDay_EDT->Text(),     Tel_EDT->text(),
                              Address_EDT->text()};
    // A new record takes its ID from the code editor, while an update finds its row by FCode,
    // whatever the editor shows.
    if (FFormMode == fmNew)
        ExecSQL(QStringLiteral("INSERT INTO Indorse (ID, IsLegal, BankName, Account, Name, IDNumber, NationalCode, "
                               "FatherName, BrithDay, Tel, Address) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                QVariantList{CodeParameter(Code_EDT->text())} + values);
    else
        ExecSQL(QStringLiteral("UPDATE Indorse SET IsLegal = ?, BankName = ?, Account = ?, Name = ?, IDNumber = ?, "
                               "NationalCode = ?, FatherName = ?, BrithDay = ?, Tel = ?, Address = ? WHERE ID = ?"),
                values + QVariantList{CodeParameter(FCode)});
    MsgSaved(QStringLiteral("حساب"));
    // Comes after the statement, so an exception from ExecSQL would leave the record unmarked as
    // saved.
    SetIsSaved(true);
}
