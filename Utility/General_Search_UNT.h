#pragma once

#include <QFrame>

class QLabel;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartEdit_NRL;
class TSmartSearch;

// The search-by strip that list forms place above their grid: the fields of its
// smart search in a combo, one editor for the chosen field's kind and, for money,
// a search button. List forms define the smart search's items.
class TGeneral_Search : public QFrame
{
    Q_OBJECT
public:
    explicit TGeneral_Search(QWidget *Parent = nullptr);

    QLabel *Label1 = nullptr;
    TSmartComboBox_NRL *Search_CMB = nullptr;
    TSmartEdit_NRL *Cost_EDT = nullptr;
    TSmartEdit_NRL *Digit_EDT = nullptr;
    TSmartEdit_NRL *String_EDT = nullptr;
    TSmartButton_NRL *Search_BTN = nullptr;
    TSmartSearch *General_SmartSearch = nullptr;

    // Offers the search's fields, selects its item and makes it active.
    void init();

    // The smart search's change: the editor and the combo show its value and item.
    // List forms that bind their own handler call this first.
    void General_SmartSearchChange(QObject *Sender);
    void General_SmartSearchChangeItemIndex(QObject *Sender);
    void Search_CMBPropertiesChange(QObject *Sender);
    void Search_BTNClick();
    void String_EDTPropertiesChange();
    void Digit_EDTPropertiesChange();
    void Cost_EDTPropertiesChange() {}

private:
    void attachEditors(bool On);
};
