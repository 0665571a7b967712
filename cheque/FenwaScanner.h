#pragma once

#include <QString>

#include <functional>

#include "cheque/Fenwa_UNT.h"

class QWidget;

// A scanned cheque of the client firm reaches a form as keys typed between two
// "$": the scanner gathers them, reads the text, has the names looked up and hands
// the cheque on once they are known. It knows nothing of the form it serves: the
// form passes its keys in and takes the cheque through Enter.
class TFenwaScanner
{
public:
    // Enter puts a read cheque, with its payee text, on the form; false when the
    // form refused it (a batch row of that date is there already).
    TFenwaScanner(QWidget *Form, std::function<bool(const TFenwaChequeInfo &Info, const QString &Payee)> Enter)
        : m_form(Form), m_enter(std::move(Enter))
    {
    }

    // One key of the form (its text, and whether it is Esc): true when the scanner
    // took it, so that it reaches no control. A "$" opens and closes a scan; "$$"
    // types one "$"; Esc gives a scan up.
    bool Key(const QString &Text, bool Escape);
    // Reads a scanned text and hands the cheque on; a malformed text or a payee the
    // firm's index does not know changes nothing and says so.
    void Read(const QString &Text);

    // On between the two "$", with the characters so far.
    bool BarcodeTypeActive = false;
    QString BarcodeType;

private:
    void Enter(const TFenwaChequeInfo &Info);

    QWidget *m_form;
    std::function<bool(const TFenwaChequeInfo &, const QString &)> m_enter;
};

// The payee text of a scanned cheque: the name with "**", and the last six
// characters of a control number of five or more with "**".
QString FenwaScannedPayee(const TFenwaChequeInfo &Info);
