/*
 * Collects the values of a promissory note and turns them into the text lines of its report.
 * Values reads the editors into a plain struct and PromissoryNoteLines turns that struct into
 * lines without touching the form, so the layout of the lines can be followed apart from the
 * widgets. FormShow resets the editors and restores the remembered choices from the history file,
 * and the destructor writes those choices back. The two radio buttons decide which of two report
 * templates is used.
 */
#include "forms/PromissoryNote_Print_UNT.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>

#include "Utility/AmountWords.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/INI_Utility.h"
#include "Utility/SmartDate_UNT.h"
#include "controls/EditRules.h"
#include "controls/Sharing_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartCheckBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "controls/SmartRadioButton_NRL_UNT.h"
#include "forms/BaseDataForms.h"

TPromissoryNote_Print_FRM *PromissoryNote_Print_FRM = nullptr;

namespace {

const QString kHistoryFile = QStringLiteral("History.dat");
// The destructor writes this section and FormShow reads it; the key names are spelled out in both
// places and must stay the same.
const QString kHistorySection = QStringLiteral("PromissoryNote");

// Puts the null marker in place of an empty text, so the value still takes up its line.
QString orNull(const QString &Text)
{
    return Text.isEmpty() ? kNullLine : Text;
}

// Runs Step when Watched loses the focus.
class FocusOutHook : public QObject
{
public:
    // The hook is a child of the widget it watches, so nobody has to keep or delete the pointer
    // that new returns.
    FocusOutHook(QWidget *Watched, std::function<void()> Step) : QObject(Watched), m_step(std::move(Step))
    {
        Watched->installEventFilter(this);
    }
    // Step runs before the widget handles the focus loss itself; answering false then lets that
    // handling go on.
    bool eventFilter(QObject *, QEvent *Event) override
    {
        if (Event->type() == QEvent::FocusOut)
            m_step();
        return false;
    }

private:
    std::function<void()> m_step;
};

}  // namespace

// Answers thirteen lines in a fixed order: four for the dates, two for the amount, six texts and
// the copies line. A value that is left out still takes its line, because dropping it would shift
// the lines after it.
QStringList PromissoryNoteLines(const TPromissoryNoteValues &V)
{
    QStringList lines;
    lines << (V.WithoutRegisterDate ? kNullLine : V.RegisterDateWords) << (V.WithoutRegisterDate ? kNullLine : V.RegisterDate)
          << (V.WithoutDate ? kNullLine : V.DateWords) << (V.WithoutDate ? kNullLine : V.Date);
    // An empty amount gets neither the rial suffix nor words, but still fills two lines.
    if (V.PriceEmpty) {
        lines << V.PriceText << kNullLine;
    } else {
        // IsToman changes only the wording of the amount; the figure keeps the rial suffix either
        // way.
        lines << V.PriceText + kRialSuffix
              << PersianAmountWords(V.Price, V.IsToman ? TAmountUnit::RialToman : TAmountUnit::Rial);
    }
    lines << orNull(V.Description) << orNull(V.ToName) << orNull(V.Creditor) << orNull(V.CityName)
          << orNull(V.CityPayer) << orNull(V.NationalCode) << CopiesLine(QStringLiteral("1"));
    return lines;
}

TPromissoryNote_Print_FRM::TPromissoryNote_Print_FRM()
    : TBankPrint_FRM(QStringLiteral("PromissoryNote_Print_FRM"), QStringLiteral("چاپ سفته"), QStringLiteral("PromissoryNotePrint"))
{
    // The editors are built first, since SetAutoComplete below needs Description_EDT to exist.
    BuildEditors();
    BuildFooterButtons();
    SetAutoComplete(Description_EDT);
    resize(560, 470);
}

// The choices are saved when the form is destroyed, not when it prints. The boxes can still be
// read here, because Qt deletes child widgets only after this body has run.
TPromissoryNote_Print_FRM::~TPromissoryNote_Print_FRM()
{
    TSmartINI history(kHistoryFile);
    history.WriteBool(kHistorySection, QStringLiteral("Type"), Old_CXRB->isChecked());
    history.WriteBool(kHistorySection, QStringLiteral("WithOutDate"), WithoutDate_CHK->isChecked());
    history.WriteBool(kHistorySection, QStringLiteral("IsToman"), IsToman_CHK->isChecked());
}

void TPromissoryNote_Print_FRM::BuildEditors()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setColumnStretch(1, 1);

    auto *kinds = new QWidget(Content_PNL);
    auto *kindRow = new QHBoxLayout(kinds);
    kindRow->setContentsMargins(0, 0, 0, 0);
    Old_CXRB = new TSmartRadioButton_NRL(kinds);
    Old_CXRB->setObjectName(QStringLiteral("Old_CXRB"));
    Old_CXRB->setText(QStringLiteral("قالب قدیم"));
    New_CXRB = new TSmartRadioButton_NRL(kinds);
    New_CXRB->setObjectName(QStringLiteral("New_CXRB"));
    New_CXRB->setText(QStringLiteral("قالب جدید"));
    New_CXRB->setChecked(true);
    kindRow->addWidget(Old_CXRB);
    kindRow->addWidget(New_CXRB);
    kindRow->addStretch(1);
    AddEditRow(grid, 0, QStringLiteral("نوع قالب :"), kinds);

    // Adds a date editor and, in column 2 of the same row, the box that leaves the date out. The
    // references let one helper fill either pair of members.
    auto withBox = [&](int row, TSmartDateEdit_NRL *&edit, TSmartCheckBox_NRL *&box, const QString &caption,
                       const char *editName, const char *boxName) {
        edit = AddDateEdit(grid, row, caption, editName);
        box = new TSmartCheckBox_NRL(Content_PNL);
        box->setObjectName(QLatin1String(boxName));
        box->setText(QStringLiteral("بدون تاریخ"));
        grid->addWidget(box, row, 2);
        // The connection outlives this call, so it keeps a copy of the pointer and not the
        // reference parameter.
        TSmartDateEdit_NRL *date = edit;
        connect(box, &QCheckBox::toggled, this, [date](bool on) { date->SetEnabled(!on); });
    };
    withBox(1, RegisterDate_EDT, WithoutRegisterDate_CHK, QStringLiteral("تاریخ صدور :"), "RegisterDate_EDT",
            "WithoutRegisterDate_CHK");
    withBox(2, Date_EDT, WithoutDate_CHK, QStringLiteral("تاریخ سررسید :"), "Date_EDT", "WithoutDate_CHK");

    Price_EDT = AddAmountEdit(grid, 3, QStringLiteral("مبلغ سفته :"), "Price_EDT");
    IsToman_CHK = new TSmartCheckBox_NRL(Content_PNL);
    IsToman_CHK->setObjectName(QStringLiteral("IsToman_CHK"));
    IsToman_CHK->setText(QStringLiteral("مبلغ حروفی به تومان"));
    grid->addWidget(IsToman_CHK, 3, 2);

    // This field gets a pick step for its button; the two after it are given an empty one.
    Description_EDT = AddButtonEdit(grid, 4, QStringLiteral("به حواله کرد :"), "Description_EDT",
                                    [this](TSmartButtonEdit_NRL *edit) { PickDescription(edit); });
    Creditor_EDT = AddButtonEdit(grid, 5, QStringLiteral("نام بستانکار :"), "Creditor_EDT", {});
    ToName_EDT = AddButtonEdit(grid, 6, QStringLiteral("نام متعهد :"), "ToName_EDT", {});
    NationalCode_EDT = AddTextEdit(grid, 7, QStringLiteral("کد ملی متعهد :"), "NationalCode_EDT");
    CityPayer_EDT = AddTextEdit(grid, 8, QStringLiteral("محل پرداخت :"), "CityPayer_EDT");
    CityName_EDT = AddTextEdit(grid, 9, QStringLiteral("محل اقامت :"), "CityName_EDT");
    // The empty row 10 takes the spare height, which keeps rows 0 to 9 together at the top.
    grid->setRowStretch(10, 1);
    new FocusOutHook(CityPayer_EDT, [this] { CityPayer_EDTExit(); });
}

QString TPromissoryNote_Print_FRM::CurrentTemplate() const
{
    return Old_CXRB->isChecked() ? QStringLiteral("PromissoryNote1_FR") : QStringLiteral("PromissoryNote2_FR");
}

void TPromissoryNote_Print_FRM::FormShow()
{
    TBankPrint_FRM::FormShow();
    const QString today = GetTodayPersianDate(QStringLiteral("/"));
    RegisterDate_EDT->SetText(today);
    Date_EDT->SetText(today);
    Price_EDT->Clear();
    // The editors are of different classes, so each is cast to QLineEdit to give the list a single
    // type.
    for (QLineEdit *edit : {static_cast<QLineEdit *>(ToName_EDT), static_cast<QLineEdit *>(Creditor_EDT),
                            static_cast<QLineEdit *>(CityName_EDT), static_cast<QLineEdit *>(CityPayer_EDT),
                            static_cast<QLineEdit *>(Description_EDT), static_cast<QLineEdit *>(NationalCode_EDT)})
        edit->clear();
    // These two editors have no pick step, so their buttons are hidden.
    ToName_EDT->SetShowButton(false);
    Creditor_EDT->SetShowButton(false);
    // A missing key reads as false, so without a history the new template is chosen, the due date
    // is printed and the words are in rial.
    const TSmartINI history(kHistoryFile);
    (history.ReadBool(kHistorySection, QStringLiteral("Type"), false) ? Old_CXRB : New_CXRB)->setChecked(true);
    WithoutDate_CHK->setChecked(history.ReadBool(kHistorySection, QStringLiteral("WithOutDate"), false));
    // toggled fires only when a box changes state, so the editor is set here as well for a box
    // that already had the restored state.
    Date_EDT->SetEnabled(!WithoutDate_CHK->isChecked());
    // This box is not restored from the history; the editor just follows the state it has now.
    RegisterDate_EDT->SetEnabled(!WithoutRegisterDate_CHK->isChecked());
    IsToman_CHK->setChecked(history.ReadBool(kHistorySection, QStringLiteral("IsToman"), false));
    RegisterDate_EDT->setFocus();
}

// Offers the place of payment as the place of residence too, but only while that field is empty,
// so a typed value is not overwritten.
void TPromissoryNote_Print_FRM::CityPayer_EDTExit()
{
    if (CityName_EDT->text().isEmpty())
        CityName_EDT->setText(CityPayer_EDT->text());
}

// The due date is looked at only after the register date has passed.
bool TPromissoryNote_Print_FRM::ValidateData()
{
    // Both dates are checked, also when their box leaves them out of print.
    return CheckDate(RegisterDate_EDT) && CheckDate(Date_EDT);
}

void TPromissoryNote_Print_FRM::PrintDocument()
{
    CallReport(ormPerview);
}

// The date texts stay empty when their box is ticked; PromissoryNoteLines tests the same flags and
// does not read them then.
TPromissoryNoteValues TPromissoryNote_Print_FRM::Values()
{
    TPromissoryNoteValues v;
    v.WithoutRegisterDate = WithoutRegisterDate_CHK->isChecked();
    if (!v.WithoutRegisterDate) {
        v.RegisterDateWords = RegisterDate_EDT->Alphabetic(true);
        v.RegisterDate = RegisterDate_EDT->Text();
    }
    v.WithoutDate = WithoutDate_CHK->isChecked();
    if (!v.WithoutDate) {
        v.DateWords = Date_EDT->Alphabetic(true);
        v.Date = Date_EDT->Text();
    }
    // The amount is taken twice: the text as typed for the figure line, and the number for the
    // words.
    v.PriceText = Price_EDT->text();
    v.PriceEmpty = AmountIsEmpty(Price_EDT);
    v.Price = EditAmount(Price_EDT);
    v.IsToman = IsToman_CHK->isChecked();
    v.Description = Description_EDT->text();
    v.ToName = ToName_EDT->text();
    v.Creditor = Creditor_EDT->text();
    v.CityName = CityName_EDT->text();
    v.CityPayer = CityPayer_EDT->text();
    v.NationalCode = NationalCode_EDT->text();
    return v;
}

QStringList TPromissoryNote_Print_FRM::GetPrintListDescription()
{
    // The editors are read anew at each call, so the lines show what they hold at that moment.
    return PromissoryNoteLines(Values());
}
