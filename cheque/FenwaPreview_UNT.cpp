/*
 * Builds a fixed-size form with one caption and one value label per cheque field, and fills the
 * values when the form is shown. The constructor creates the labels, so init may run at any time
 * after it. ChequeInfo has to be set before the form is shown, or init called again after a
 * change, because the labels hold copies of the texts.
 */
#include "cheque/FenwaPreview_UNT.h"

#include <QGridLayout>

#include "Utility/String_Utility_UNT.h"
#include "Utility/FormKit.h"
#include "cheque/Fenwa_Texts.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"

using namespace FenwaTexts;

TFenwaPreview_FRM::TFenwaPreview_FRM(QWidget *Parent) : TWorkForm_FRM(QStringLiteral("FenwaPreview_FRM"), Parent)
{
    HelpKeyword = QStringLiteral("CashPrint");
    Title_LBL->setText(PreviewTitle);
    BuildLabels();
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    // A dialog border: the client area keeps its size.
    setFixedSize(591, 462);
}

void TFenwaPreview_FRM::BuildLabels()
{
    auto *grid = new QGridLayout(Content_PNL);
    grid->setContentsMargins(24, 16, 24, 16);
    grid->setHorizontalSpacing(16);
    grid->setColumnStretch(1, 1);
    // Value is a reference to the member pointer, so the loop below sets Date_LBL and the others
    // themselves. A new field needs its member, a row here and a line in init.
    const struct {
        TSmartLabel_NRL *&Value;
        const char *Name;
        QString Caption;
    } rows[] = {
        {Date_LBL, "Date_LBL", DateCaption},
        {Price_LBL, "Price_LBL", PriceCaption},
        {BankName_LBL, "BankName_LBL", BankNameCaption},
        {BankBranch_LBL, "BankBranch_LBL", BankBranchCaption},
        {BankAccount_LBL, "BankAccount_LBL", BankAccountCaption},
        {PreSerial_LBL, "PreSerial_LBL", PreSerialCaption},
        {Serial_LBL, "Serial_LBL", SerialCaption},
        {ToName_LBL, "ToName_LBL", ToNameCaption},
        {AgentCode_LBL, "AgentCode_LBL", AgentCodeCaption},
        {NationalCode_LBL, "NationalCode_LBL", NationalCodeCaption},
    };
    int row = 0;
    for (const auto &r : rows) {
        auto *caption = new TSmartLabel_NRL(Content_PNL);
        caption->setTextFormat(Qt::PlainText);
        caption->setText(r.Caption);
        r.Value = new TSmartLabel_NRL(Content_PNL);
        r.Value->setObjectName(QLatin1String(r.Name));
        // Scanned texts are data: never rich text.
        r.Value->setTextFormat(Qt::PlainText);
        r.Value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Numbers and names alike stand right beside their caption.
        r.Value->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
        grid->addWidget(caption, row, 0);
        grid->addWidget(r.Value, row, 1);
        ++row;
    }
    // After the loop row is 10, one past the last label row. This empty row takes the spare height
    // and keeps the labels together at the top.
    grid->setRowStretch(row, 1);
}

void TFenwaPreview_FRM::init()
{
    Date_LBL->setText(ChequeInfo.Date);
    // The price is the one field held as a number; it is turned into text and grouped by thousands
    // here.
    Price_LBL->setText(FormatThousands(ChequeInfo.Price.ToString()));
    BankName_LBL->setText(ChequeInfo.BankName);
    BankBranch_LBL->setText(ChequeInfo.BankBranch);
    BankAccount_LBL->setText(ChequeInfo.BankAccount);
    PreSerial_LBL->setText(ChequeInfo.PreSerial);
    Serial_LBL->setText(ChequeInfo.Serial);
    ToName_LBL->setText(ChequeInfo.ToName);
    NationalCode_LBL->setText(ChequeInfo.NationalCode);
    AgentCode_LBL->setText(ChequeInfo.AgentCode);
}

// Fills the labels on each showing, after the base class has done its own part.
void TFenwaPreview_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    init();
}
