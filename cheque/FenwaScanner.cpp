#include "cheque/FenwaScanner.h"

#include <QWidget>

#include "Utility/ExceptionBoundary.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "cheque/Fenwa_Texts.h"
#include "controls/EditRules.h"

bool TFenwaScanner::Key(const QString &Text, bool Escape)
{
    if (Text == QLatin1String("$")) {
        if (!BarcodeTypeActive) {
            BarcodeTypeActive = true;
            BarcodeType.clear();
            return true;
        }
        BarcodeTypeActive = false;
        if (BarcodeType.isEmpty())
            return false;  // "$$" types one "$"
        const QString scanned = BarcodeType;
        BarcodeType.clear();
        Guarded(m_form->objectName(), [&] { Read(scanned); });
        return true;
    }
    if (!BarcodeTypeActive)
        return false;
    if (Escape) {
        // A lost closing "$" would swallow every later key: Esc gives up the scan.
        BarcodeTypeActive = false;
        BarcodeType.clear();
        return true;
    }
    for (const QChar ch : NormalizeDigits(Text))
        if (ch.isPrint())
            BarcodeType += ch;
    return true;
}

void TFenwaScanner::Read(const QString &Text)
{
    // The names may need the index from the web site: the cheque is entered once
    // they have answered, and the form takes no keys meanwhile.
    try {
        ParseFenwaChequeString(Text, m_form, [this](const TFenwaChequeInfo &Info) {
            Guarded(m_form->objectName(), [&] { Enter(Info); });
        });
    } catch (const EFenwaChequeError &) {
        ShowMessageOK(FenwaTexts::InvalidInputInstruction, FenwaTexts::InvalidInputContent, mkError);
    }
}

void TFenwaScanner::Enter(const TFenwaChequeInfo &Info)
{
    // A status word or an empty name must never become the locked payee.
    if (!IsFenwaNameIdentified(Info.ToName)) {
        ShowMessageOK(FenwaTexts::InvalidInputInstruction,
                      QStringLiteral("گیرنده چک (در وجه) در فهرست شرکت شناسایی نشد؛ اطلاعات چک وارد نشد."), mkError,
                      Info.ToName);
        return;
    }
    if (!m_enter(Info, FenwaScannedPayee(Info)))
        return;
    // A scanned cheque prints no weekday and leaves no last values behind.
    for (int code : {34, 30}) {
        SettingOption.Tarkeen.Exclude(code);
        SaveSettingBool(7, code, false);
    }
}

QString FenwaScannedPayee(const TFenwaChequeInfo &Info)
{
    QString payee = Info.ToName + QStringLiteral("**");
    if (Info.ControlNo.size() >= 5)
        payee += Info.ControlNo.right(6) + QStringLiteral("**");
    return payee;
}
