#pragma once

#include <QString>

#include <functional>

#include "cheque/ChequeTemplate.h"

class QGridLayout;
class TSmartButtonEdit_NRL;
class TSmartButton_NRL;
class TSmartLabel_NRL;
struct TChequeFormSteps;

// The template of a cheque on a row of a grid: the caption, the id in a button edit
// (its button picks from the template list, leaving it reads the row), the name,
// and a button that opens the template in the designer. It reads the steps it
// takes out of the form at the time they run, so that they can be replaced.
class TChequeTemplateField
{
public:
    // The controls take the names given: id edit, name label and edit button.
    TChequeTemplateField(QGridLayout *Grid, int Row, const char *EditName, const char *NameName,
                         const char *ButtonName, const TChequeFormSteps &Steps, const QString &FormName);

    TSmartButtonEdit_NRL *Edit;
    TSmartLabel_NRL *Name;
    TSmartButton_NRL *EditButton;

    // The row read for the id; the name is shown already.
    std::function<void(const ChequeTemplate &)> OnRow;
    // The designer saved the template.
    std::function<void()> OnDesigned;
    // The focus moves on after a pick.
    std::function<void()> FocusNext;

    // Reads the row of the id as when the user leaves the edit: an empty id clears
    // the name; an unknown one says so on the edit.
    void Load();
    // The id names a template; a balloon on the edit otherwise.
    bool Check() const;

private:
    void Pick();
    void Design();

    const TChequeFormSteps &m_steps;
    QString m_formName;
};
