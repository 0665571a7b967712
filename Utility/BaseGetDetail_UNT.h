/*
 * Declares the steps a detail dialog supplies and the order they are used in: OpenRecord, then
 * either ClearData for a new row or the three load steps for an existing one. Saving runs its own
 * three steps after ValidateData has agreed.
 */
#pragma once

#include "Utility/BaseDock_UNT.h"

// Base of the dialogs that edit one detail row of a parent record.
class TBaseGetDetail_FRM : public TBaseDock_FRM
{
    Q_OBJECT
public:
    using TBaseDock_FRM::TBaseDock_FRM;

    // A dialog on a new row of the parent AParentCode.
    void init(const QVariant &AParentCode, const QString &AParam);
    void init(TFormMode AMode, const QVariant &AParentCode, const QVariant &ACode, const QString &AParam);

    bool IsSaved() const { return FIsSaved; }
    void SetIsSaved(bool Value);
    bool IsChanged() const { return FIsChanged; }
    QVariant Code() const { return FCode; }
    QVariant ParentCode() const { return FParentCode; }

    // Set in SetBaseControls.
    QPointer<QAbstractButton> BaseSave_BTN;

protected:
    virtual void GetNewCode(QVariant &Code) = 0;
    // Returning false stops the save and keeps the dialog open.
    virtual bool ValidateData() = 0;
    virtual void OpenRecord(const QVariant &Code) = 0;
    virtual void ClearData() = 0;
    virtual void BeforeLoadData(const QVariant &Code) = 0;
    virtual void LoadData(const QVariant &Code) = 0;
    virtual void AfterLoadData(const QVariant &Code) = 0;
    virtual void BeforeSaveData() = 0;
    virtual void SaveData() = 0;
    virtual void AfterSaveData() = 0;
    virtual void BaseSave_BTNClick();

    QVariant FCode;
    QVariant FParentCode;

    void FormShow() override;
    bool FormCloseQuery(int &ModalResult) override;

    void NewRecord(const QVariant &ACode);
    void EditRecord(const QVariant &ACode);
    void SaveRecord();

private:
    // False makes closing ask whether to save.
    bool FIsSaved = true;
    // True once a save has finished in the current showing; callers can read it after the dialog
    // closes.
    bool FIsChanged = false;
};
