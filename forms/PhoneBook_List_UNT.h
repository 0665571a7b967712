#pragma once

#include <functional>

#include "Utility/FormKit.h"
#include "platform/report/ReportEngine.h"

class TGeneral_Search;
class TSmartButton_NRL;
class TSmartDBGrid_NRL;
class TSmartDetailFields_NRL;
class TSmartDetailView_NRL;
class TSmartExpander_NRL;

// The contact book: the contacts with their numbers, a detail strip and the search strip.
class TPhoneBook_List_FRM : public TBaseDataList_FRM
{
    Q_OBJECT
public:
    explicit TPhoneBook_List_FRM(QWidget *Parent = nullptr);

    TGeneral_Search *General_Search = nullptr;
    TSmartDBGrid_NRL *PhoneBook_GRD = nullptr;
    TSmartDBGrid_NRL *PhoneNumber_GRD = nullptr;
    TSmartExpander_NRL *Detail_EXP = nullptr;
    TSmartDetailFields_NRL *DetailFields = nullptr;
    TSmartDetailView_NRL *DetailView[4] = {};
    TSmartButton_NRL *New_BTN = nullptr;
    TSmartButton_NRL *Edit_BTN = nullptr;
    TSmartButton_NRL *Delete_BTN = nullptr;
    TSmartButton_NRL *Print_BTN = nullptr;
    TSmartButton_NRL *Select_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    void New_BTNClick();
    void Edit_BTNClick();
    void Delete_BTNClick();
    void Print_BTNClick();

    // The SQL condition of the current search, with its values; empty for all rows.
    QString SearchCondition(QVariantList &Values) const;

    // Shows the laid-out book; by default in the preview, from which the user prints.
    static std::function<void(Tarkeen::PreparedReport &)> ShowBook;

protected:
    void OpenData() override;
    void RefreshData() override;

    void FormShow() override;
    void FormClose() override;

private:
    void BuildSearch(QWidget *Parent);
    void BuildGrids(QWidget *Parent);
    void BuildDetails(QWidget *Parent);
    void BuildFooter();
    void FilterNumbers();
};

extern TPhoneBook_List_FRM *PhoneBook_List_FRM;
