/*
 * Computes the due dates of a cheque series and runs the dialog that adds or edits rows of the
 * cheque batch. With a new record and an empty batch, an extra panel asks for an interval and a
 * count, and saving writes one row per date; otherwise saving writes a single row. ValidateData
 * must pass before SaveData, which repeats the same conversions and date computation without
 * testing their results. The change hooks mark the record unsaved, except while m_loading is set
 * because code is filling the fields. Rows live in MultiCheque_CDS of Tarkeen_DM, which the
 * loading and saving methods share.
 */
#include "cheque/Tarkeen_MultiCheque_Get_UNT.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>

#include <cmath>
#include <exception>

#include "Utility/Message_UNT.h"
#include "Utility/SmartDate_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "Utility/UConvert.h"
#include "Utility/FormKit.h"
#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

namespace {

// Together with the interval limit of 1,000,000 in ValidateData this keeps the offsets in
// ChequeSeriesDates within a 32-bit int: the largest is 999 * 1,000,000 = 999,000,000. Raise
// either limit only after working out that product again.
constexpr int kMaxSeries = 1000;
const QString kTitle = QStringLiteral("اطلاعات چک");

TSmartLabel_NRL *Caption(const QString &Text, QWidget *Parent)
{
    auto *label = new TSmartLabel_NRL(Parent);
    label->setText(Text);
    return label;
}

TSmartEdit_NRL *NewEdit(const char *Name, TEditType Type, int MaxLength, QWidget *Parent)
{
    auto *edit = new TSmartEdit_NRL(Parent);
    edit->setObjectName(QLatin1String(Name));
    edit->SetEditType(Type);
    edit->SetMaxLength(MaxLength);
    return edit;
}

// A whole number typed in a numeric edit; nothing for a fraction or a text that is none.
std::optional<long double> Whole(const TSmartEdit_NRL *Edit)
{
    const long double v = Edit->Value();
    // NaN and infinity have no whole part and could not be cast to int later, so they give
    // nothing.
    if (!std::isfinite(static_cast<double>(v)))
        return std::nullopt;
    // Cuts toward zero: 2.7 becomes 2, and 0.5 becomes 0, which the range check in ValidateData
    // then refuses.
    return std::trunc(v);
}

}  // namespace

// Each date is counted from Start and not from the date before it, so an adjustment for a short
// month does not carry into later dates. With Count 3, Interval 2 and Months true the offsets are
// 0, 2 and 4 months. A Count of zero or less gives an empty list, which is not the same as
// nothing.
std::optional<QStringList> ChequeSeriesDates(const QString &Start, int Count, int Interval, bool Months)
{
    QStringList dates;
    try {
        for (int i = 0; i < Count; ++i)
            dates << (i == 0 ? NormalizePersianDate(Start)
                             : Months ? AddPersianMonths(Start, i * Interval) : AddPersianDays(Start, i * Interval));
    } catch (const std::exception &) {
        // One date that cannot be computed drops the whole series, so a caller never receives a
        // shortened list.
        return std::nullopt;
    }
    // The series runs forward, so its last date decides whether the words still cover it.
    if (!dates.isEmpty() && DateToWords(dates.last(), false).isEmpty())
        return std::nullopt;
    return dates;
}

TTarkeen_MultiCheque_Get_FRM::TTarkeen_MultiCheque_Get_FRM()
    : TBaseDataGet_FRM(QStringLiteral("Tarkeen_MultiCheque_Get_FRM"))
{
    FTitle = QStringLiteral("چک");
    Title_LBL->setText(kTitle);
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(12, 12, 12, 12);

    ChequeDate_EDT = new TSmartDateEdit_NRL(Content_PNL);
    ChequeDate_EDT->setObjectName(QStringLiteral("ChequeDate_EDT"));
    CalcRemainDate_BTN = new TSmartButton_NRL(Content_PNL);
    CalcRemainDate_BTN->setObjectName(QStringLiteral("CalcRemainDate_BTN"));
    CalcRemainDate_BTN->SetTextCaption(QStringLiteral("موعد سررسيد"));
    // Qt lets Enter press an auto-default button in a dialog; switching that off keeps Enter in an
    // edit from opening the due-date message.
    CalcRemainDate_BTN->setAutoDefault(false);
    auto *dateRow = new QWidget(Content_PNL);
    auto *dateLayout = new QHBoxLayout(dateRow);
    dateLayout->setContentsMargins(0, 0, 0, 0);
    dateLayout->addWidget(ChequeDate_EDT);
    dateLayout->addWidget(CalcRemainDate_BTN);
    dateLayout->addStretch(1);
    Price_EDT = NewEdit("Price_EDT", etCurrency, 18, Content_PNL);
    ToName_EDT = new TSmartButtonEdit_NRL(Content_PNL);
    ToName_EDT->setObjectName(QStringLiteral("ToName_EDT"));
    // Free text as on the cheque form; the picker opens only from its button.
    ToName_EDT->SetEditType(betString);
    NationalCode_EDT = NewEdit("NationalCode_EDT", etString, 11, Content_PNL);

    // The series inputs sit in one widget of their own, so WizardShown can show or hide them
    // together without touching the rest of the grid.
    Wizard_PNL = new QWidget(Content_PNL);
    Wizard_PNL->setObjectName(QStringLiteral("Wizard_PNL"));
    auto *wizard = new QGridLayout(Wizard_PNL);
    wizard->setContentsMargins(0, 0, 0, 0);
    Distance_EDT = NewEdit("Distance_EDT", etNumeric, 4, Wizard_PNL);
    Distance_EDT->SetValueType(vtInt);
    DistanceType_CMB = new TSmartComboBox_NRL(Wizard_PNL);
    DistanceType_CMB->setObjectName(QStringLiteral("DistanceType_CMB"));
    // The order counts: ValidateData and SaveData take index 0 as months and anything else as
    // days.
    DistanceType_CMB->addItems({QStringLiteral("ماه"), QStringLiteral("روز")});
    Count_EDT = NewEdit("Count_EDT", etNumeric, 4, Wizard_PNL);
    Count_EDT->SetValueType(vtInt);
    wizard->addWidget(Caption(QStringLiteral("فاصله زمانی :"), Wizard_PNL), 0, 0);
    wizard->addWidget(Distance_EDT, 0, 1);
    wizard->addWidget(DistanceType_CMB, 0, 2);
    wizard->addWidget(Caption(QStringLiteral("تعداد چک :"), Wizard_PNL), 1, 0);
    wizard->addWidget(Count_EDT, 1, 1);

    grid->addWidget(Caption(QStringLiteral("تاریخ سررسید :"), Content_PNL), 0, 0);
    grid->addWidget(dateRow, 0, 1);
    grid->addWidget(Caption(QStringLiteral("مبلغ چک :"), Content_PNL), 1, 0);
    grid->addWidget(Price_EDT, 1, 1);
    grid->addWidget(Caption(QStringLiteral("در وجه :"), Content_PNL), 2, 0);
    grid->addWidget(ToName_EDT, 2, 1);
    grid->addWidget(Caption(QStringLiteral("کد ملی :"), Content_PNL), 3, 0);
    grid->addWidget(NationalCode_EDT, 3, 1);
    grid->addWidget(Wizard_PNL, 4, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(1, 1);

    Save_BTN = AddFooterButton(this, btSave, QStringLiteral("Save_BTN"));
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));

    // textChanged also fires when code sets the text, which is why ClearData and LoadData raise
    // m_loading around their work.
    connect(ChequeDate_EDT, &QLineEdit::textChanged, this, [this] { Changed(); });
    Price_EDT->OnChange = [this] { Changed(); };
    Distance_EDT->OnChange = [this] { Changed(); };
    Count_EDT->OnChange = [this] { Changed(); };
    // A payee or national code changed alone is an edit to save as well.
    connect(ToName_EDT, &QLineEdit::textChanged, this, [this] { Changed(); });
    NationalCode_EDT->OnChange = [this] { Changed(); };
    connect(CalcRemainDate_BTN, &QPushButton::clicked, this, [this] {
        ShowMessageOK(QStringLiteral("موعد سررسيد"), GetDueDateText(ChequeDate_EDT->Text()), mkInformation);
    });
    ToName_EDT->OnButtonClick = [this](QObject *) {
        // The callback is supplied by whoever opens the dialog; without it the button does nothing
        // and the payee is typed by hand.
        if (!PickDescription)
            return;
        const TSelectedItem picked = PickDescription();
        if (picked.Code != 0)
            ToName_EDT->setText(picked.Name);
    };
    resize(460, 320);
}

void TTarkeen_MultiCheque_Get_FRM::SetBaseControls()
{
    BaseSave_BTN = Save_BTN;
}

// Answered from the live row count each time. Once a first save has put rows in the batch it turns
// false, so the next save writes one row even in new mode. Tarkeen_DM is tested before it is used,
// so a null module means no wizard.
bool TTarkeen_MultiCheque_Get_FRM::WizardShown() const
{
    return FFormMode == fmNew && Tarkeen_DM && Tarkeen_DM->MultiCheque_CDS->RecordCount() == 0;
}

void TTarkeen_MultiCheque_Get_FRM::FormShow()
{
    TBaseDataGet_FRM::FormShow();
    Wizard_PNL->setVisible(WizardShown());
}

void TTarkeen_MultiCheque_Get_FRM::Changed()
{
    // Without this test, opening a record or clearing the form would at once mark it as having
    // unsaved edits.
    if (!m_loading)
        SetIsSaved(false);
}

void TTarkeen_MultiCheque_Get_FRM::ClearData()
{
    m_loading = true;
    ChequeDate_EDT->SetText(GetTodayPersianDate(QStringLiteral("/")));
    Price_EDT->clear();
    ToName_EDT->clear();
    NationalCode_EDT->clear();
    Distance_EDT->clear();
    Count_EDT->clear();
    DistanceType_CMB->setCurrentIndex(0);
    Wizard_PNL->setVisible(WizardShown());
    m_loading = false;
    ChequeDate_EDT->setFocus();
}

// The code argument is ignored: the fields come from whichever row of MultiCheque_CDS is current,
// so the caller has to make the wanted row current first. Tarkeen_DM must exist.
void TTarkeen_MultiCheque_Get_FRM::LoadData(const QVariant &)
{
    const Tarkeen::Db::Query &q = *Tarkeen_DM->MultiCheque_CDS;
    m_loading = true;
    ChequeDate_EDT->SetText(q.FieldByName(QStringLiteral("ChequeDate")).AsString());
    // The raw currency value counts ten-thousandths: 15,000,000 raw is shown as 1500. SaveData
    // multiplies by the same 10,000 on the way back.
    Price_EDT->SetValue(static_cast<long double>(q.FieldByName(QStringLiteral("Price")).AsCurrency().Raw()) / 10000.0L);
    ToName_EDT->setText(q.FieldByName(QStringLiteral("ToName")).AsString());
    NationalCode_EDT->setText(q.FieldByName(QStringLiteral("NationalCode")).AsString());
    Wizard_PNL->hide();
    m_loading = false;
    ChequeDate_EDT->setFocus();
}

bool TTarkeen_MultiCheque_Get_FRM::ValidateData()
{
    if (!ChequeDate_EDT->IsValid())
        return false;
    if (ToName_EDT->text().trimmed().isEmpty()) {
        MsgSpecifyValue(QStringLiteral("در وجه"), ToName_EDT);
        return false;
    }
    if (Price_EDT->Value() <= 0) {
        MsgSpecifyValue(QStringLiteral("مبلغ چک"), Price_EDT);
        return false;
    }
    // The interval and count matter only when SaveData will write a series, so hidden inputs
    // cannot block a single row.
    if (!WizardShown())
        return true;
    // A series is a whole count of at least one and at most kMaxSeries cheques, a whole
    // interval of at least one, and every date of it a real date.
    const struct {
        TSmartEdit_NRL *Edit;
        QString Name;
        long double Max;
    } numbers[] = {{Distance_EDT, QStringLiteral("فاصله زمانی"), 1e6L}, {Count_EDT, QStringLiteral("تعداد چک"), kMaxSeries}};
    for (const auto &n : numbers) {
        // An empty or zero number is reported as missing, while one that is out of range is
        // reported as invalid below: 0 asks for a value, -3 or a count of 1001 is refused.
        if (n.Edit->text().trimmed().isEmpty() || n.Edit->Value() == 0) {
            MsgSpecifyValue(n.Name, n.Edit);
            return false;
        }
        const std::optional<long double> v = Whole(n.Edit);
        // The range has to be checked before the casts to int that follow, since a value too large
        // for int has no defined result there.
        if (!v || *v < 1 || *v > n.Max) {
            MsgInvalidValue(n.Name, n.Edit);
            return false;
        }
    }
    // A trial run of the computation SaveData will repeat. It fails when the series leaves the
    // dates that can be handled, and the interval edit is given as the place to correct it.
    if (!ChequeSeriesDates(ChequeDate_EDT->Text(), int(*Whole(Count_EDT)), int(*Whole(Distance_EDT)),
                           DistanceType_CMB->currentIndex() == 0)) {
        MsgInvalidValue(QStringLiteral("فاصله زمانی"), Distance_EDT);
        return false;
    }
    return true;
}

void TTarkeen_MultiCheque_Get_FRM::SaveData()
{
    // Rounded, not cut, because an amount with decimals may sit just below its true value in
    // binary: 1500.25 becomes exactly 15,002,500.
    const qint64 price = qint64(std::llround(Price_EDT->Value() * 10000.0L));
    const QString payee = ToName_EDT->text();
    const QString code = NationalCode_EDT->text();
    qint64 last = 0;
    if (WizardShown()) {
        // The results are dereferenced untested, which holds because ValidateData accepted the
        // same edits. Any new limit in the computation has to be checked there too.
        const QStringList dates = *ChequeSeriesDates(ChequeDate_EDT->Text(), int(*Whole(Count_EDT)),
                                                     int(*Whole(Distance_EDT)), DistanceType_CMB->currentIndex() == 0);
        for (const QString &d : dates)
            last = Tarkeen_DM->WriteMultiCheque(0, d, payee, price, code);
    } else {
        // An id of 0 stands for a new row; an edit passes the id of the current row so that this
        // row is rewritten.
        const qint64 id = FFormMode == fmEdit ? Tarkeen_DM->MultiCheque_CDS->FieldByName(QStringLiteral("ID")).AsLargeInt() : 0;
        last = Tarkeen_DM->WriteMultiCheque(id, ChequeDate_EDT->Text(), payee, price, code);
    }
    // The rows are read again before the search, because a freshly written one has to be in the
    // set to be found. After a series the cursor ends on its last cheque.
    Tarkeen_DM->MultiCheque_CDS->Requery();
    Tarkeen_DM->MultiCheque_CDS->Locate(QStringLiteral("ID"), last);
    MsgSaved(kTitle);
    SetIsSaved(true);
}

bool TTarkeen_MultiCheque_Get_FRM::Save()
{
    BaseSave_BTNClick();
    return IsChanged();
}
