/*
 * Declares a dialog that only ever adds: the overrides for opening and loading a record are empty,
 * so saving is an insert.
 */
#pragma once

#include "Utility/FormKit.h"

class QToolButton;
class TSmartButton_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// Adds one cheque (due date, amount, remark) to the list of the average due date.
class TChequeAverage_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TChequeAverage_Get_FRM();

    TSmartDateEdit_NRL *ChequeDate_EDT = nullptr;
    QToolButton *CalcRemainDate_BTN = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartEdit_NRL *Comment_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

protected:
    void SetBaseControls() override;
    // The code is a constant because SaveData does not use it; its INSERT names no ID.
    void GetNewCode(QVariant &Code) override { Code = 1; }
    bool ValidateData() override;
    void OpenRecord(const QVariant &) override {}
    void ClearData() override;
    void LoadData(const QVariant &) override {}
    void SaveData() override;
    // Every code counts as new, so no existing row is looked up.
    bool IsNewCode(const QVariant &) override { return true; }

private:
    void BuildEditors();
    void EditorChanged();
    // True only while ClearData fills the editors.
    bool m_loading = false;
};

extern TChequeAverage_Get_FRM *ChequeAverage_Get_FRM;
