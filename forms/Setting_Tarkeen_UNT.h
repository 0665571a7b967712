#pragma once

#include <functional>

#include "Utility/FormKit.h"

class QTreeWidget;
class QTreeWidgetItem;
class TSmartButton_NRL;

// A few program options in a right-to-left inspector, each written to the table
// Settings the moment it changes; a reset of the stored form layouts; and a
// button that opens the data root in the file manager. Opened in fmNone; the
// global options are reloaded when the form is destroyed.
class TSetting_Tarkeen_FRM : public TWorkForm_FRM
{
    Q_OBJECT
public:
    TSetting_Tarkeen_FRM();
    ~TSetting_Tarkeen_FRM() override;

    QTreeWidget *SettingList_NXI = nullptr;
    QTreeWidgetItem *General_NX = nullptr;
    QTreeWidgetItem *PayerName_EDT = nullptr;
    QTreeWidgetItem *AutoCompletion_CHK = nullptr;
    QTreeWidgetItem *Appearance_NX = nullptr;
    QTreeWidgetItem *Skin_CMB = nullptr;
    QTreeWidgetItem *FormSetting_CHK = nullptr;
    QTreeWidgetItem *ResetSetting_FBTN = nullptr;
    TSmartButton_NRL *ResetSetting_BTN = nullptr;
    QTreeWidgetItem *Cheque_NX = nullptr;
    QTreeWidgetItem *SaveLastData_CHK = nullptr;
    QTreeWidgetItem *ApproveChequeDate_CHK = nullptr;
    QTreeWidgetItem *ApproveChequeTemplete_CHK = nullptr;
    TSmartButton_NRL *AppPath_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // 100 while the values are loaded, so loading writes nothing back.
    int InspectorTag = 0;

    // The value an item holds: the text of a text item, "true"/"false" of a check box.
    static QString ItemValue(const QTreeWidgetItem *Item);

    void ResetSetting_BTNClick();
    void AppPath_BTNClick();
    // Enables the reset row and its button while the layouts are stored.
    void UpdateResetState();

protected:
    void FormShow() override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void BuildInspector();
    QTreeWidgetItem *AddGroup(const QString &Name, const QString &Caption);
    QTreeWidgetItem *AddItem(QTreeWidgetItem *Parent, const QString &Name, const QString &Caption);
    QTreeWidgetItem *AddCheck(QTreeWidgetItem *Parent, const QString &Name, const QString &Caption);
    void LoadValues();
    void ItemChanged(QTreeWidgetItem *Item);
    bool InspectorKey(int Key);

    bool m_saveLayoutAtOpen = false;
};

extern TSetting_Tarkeen_FRM *Setting_Tarkeen_FRM;
