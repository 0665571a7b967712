#pragma once

#include <QFrame>

#include "Utility/Enum_Type_UNT.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"

class TSmartLabel_NRL;

// A code edit with the entity's name beside it.
class TSelect_Entity_Frame : public QFrame
{
    Q_OBJECT
public:
    explicit TSelect_Entity_Frame(QWidget *Parent = nullptr);

    TSmartButtonEdit_NRL *Code_EDT = nullptr;
    TSmartLabel_NRL *Name_LBL = nullptr;

    void Clear();
    // Clears first when AClear; then enables or disables the edit and the label.
    void Enabled(bool AEnabled, bool AClear);
    // The code as an integer; 0 when the text is not a number.
    int Code() const;

    // What a picker chose; the side button takes it.
    void SetSelectedItem(const TSelectedItem &Item) { SelectedItem = Item; }

    void Code_EDTExit();
    void Code_EDTButtonClick();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TSelectedItem SelectedItem;
};
