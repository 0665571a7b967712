#pragma once

#include "Utility/BaseDock_UNT.h"

class TSmartEdit_NRL;

// The caption after the saved state changes: a "*" is appended when unsaved changes
// begin and a trailing "*" removed when they end.
QString CaptionWithSavedMark(const QString &Caption, bool WasSaved, bool Saved);

// The close question of a dialog with unsaved changes (Cancel, Yes, No): true when it may
// close. Yes validates and saves; a failed validation or save keeps it open. Saved tells
// whether it saved.
bool CloseQueryOfUnsaved(const QString &Title, const QString &FormName, const std::function<bool()> &ValidateData,
                         const std::function<void()> &SaveRecord, bool &Saved);

// Base of the dialogs that edit one record chosen by its code in a code edit.
class TBaseGet_FRM : public TBaseDock_FRM
{
    Q_OBJECT
public:
    using TBaseDock_FRM::TBaseDock_FRM;

    // A dialog on a new record with the next free code.
    void init(const QString &AParam);
    // fmNew or fmEdit on ACode.
    void init(TFormMode AMode, const QVariant &ACode, const QString &AParam);
    // The same with the parameter given as its items, so an item may hold the delimiter.
    void init(const QStringList &AParam);
    void init(TFormMode AMode, const QVariant &ACode, const QStringList &AParam);

    bool IsSaved() const { return FIsSaved; }
    void SetIsSaved(bool Value);
    // True once something was saved; the caller refreshes its list then.
    bool IsChanged() const { return FIsChanged; }
    QVariant Code() const { return FCode; }

    // Set in SetBaseControls.
    TSmartEdit_NRL *BaseCode_EDT = nullptr;
    QPointer<QAbstractButton> BaseSave_BTN;

protected:
    virtual void DeleteTemporary(const QVariant &Code) = 0;
    virtual void GetNewCode(QVariant &Code) = 0;
    virtual bool ValidateData() = 0;
    virtual void OpenRecord(const QVariant &Code) = 0;
    virtual void ClearData() = 0;
    virtual void BeforeLoadData(const QVariant &Code) = 0;
    virtual void LoadData(const QVariant &Code) = 0;
    virtual void AfterLoadData(const QVariant &Code) = 0;
    virtual void BeforeSaveData() = 0;
    virtual void SaveData() = 0;
    virtual void AfterSaveData() = 0;
    virtual bool IsNewCode(const QVariant &Code) = 0;
    virtual void BaseCode_EDTEditValueChange();
    virtual void BaseSave_BTNClick();

    // The record-kind word of the save question ("حساب").
    QString FTitle;
    bool FHasTemporary = false;
    QVariant FCode;

    void FormShow() override;
    bool FormKeyDown(QKeyEvent *Key) override;
    bool FormCloseQuery(int &ModalResult) override;
    void FormClose() override;

    // The dialog's own steps, for derived dialogs that move between records.
    void NewRecord(const QVariant &ACode);
    void EditRecord(const QVariant &ACode);
    void LoadRecord(const QVariant &ACode);
    void SaveRecord();

private:
    void initDialog(TFormMode AMode, const QVariant &ACode, const QVariant &AParam);
    void showCode(const QVariant &ACode);

    bool FIsSaved = true;
    bool FIsChange = false;
    bool FIsChanged = false;
};
