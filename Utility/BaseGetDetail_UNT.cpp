/*
 * Runs the life of a detail dialog: init opens a new or existing row, the editors are filled
 * through the derived form's steps, and saving goes through ValidateData and SaveRecord. FIsSaved
 * decides whether closing asks about unsaved edits, while FIsChanged records that a save took
 * place.
 */
#include "Utility/BaseGetDetail_UNT.h"

#include <QAbstractButton>

#include "Utility/BaseGet_UNT.h"
#include "Utility/ExceptionBoundary.h"

void TBaseGetDetail_FRM::SetIsSaved(bool Value)
{
    // The title bar marks unsaved changes through the caption's "[*]" place.
    setWindowModified(!Value);
    FIsSaved = Value;
}

void TBaseGetDetail_FRM::init(const QVariant &AParentCode, const QString &AParam)
{
    // GetNewCode gets no parent argument, so the parent is stored first for overrides that need
    // it.
    FParentCode = AParentCode;
    QVariant code;
    GetNewCode(code);
    init(fmNew, AParentCode, code, AParam);
}

void TBaseGetDetail_FRM::init(TFormMode AMode, const QVariant &AParentCode, const QVariant &ACode, const QString &AParam)
{
    TBaseDock_FRM::init(AMode, QVariant(AParam), QString());
    FParentCode = AParentCode;
    FCode = ACode;
    if (BaseSave_BTN)
        connect(BaseSave_BTN, &QAbstractButton::clicked, this,
                [this] { Guarded(objectName(), [this] { BaseSave_BTNClick(); }); });
    if (AMode == fmNew) {
        QVariant code;
        GetNewCode(code);
        NewRecord(code);
    } else if (AMode == fmEdit) {
        EditRecord(FCode);
    }
    SetIsSaved(true);
}

void TBaseGetDetail_FRM::NewRecord(const QVariant &ACode)
{
    FCode = ACode;
    OpenRecord(FCode);
    FFormMode = fmNew;
    ClearData();
    SetIsSaved(true);
}

void TBaseGetDetail_FRM::EditRecord(const QVariant &ACode)
{
    FCode = ACode;
    OpenRecord(FCode);
    FFormMode = fmEdit;
    BeforeLoadData(FCode);
    LoadData(FCode);
    AfterLoadData(FCode);
    // Comes last because filling the editors may itself mark the row as unsaved.
    SetIsSaved(true);
}

void TBaseGetDetail_FRM::SaveRecord()
{
    BeforeSaveData();
    SaveData();
    AfterSaveData();
}

void TBaseGetDetail_FRM::BaseSave_BTNClick()
{
    if (!ValidateData())
        return;
    SaveRecord();
    // Must precede SetModalResult, which leads to FormCloseQuery; an unsaved state there would
    // bring up the question again.
    SetIsSaved(true);
    FIsChanged = true;
    SetModalResult(QDialog::Accepted);
}

bool TBaseGetDetail_FRM::FormCloseQuery(int &ModalResult)
{
    if (FIsSaved)
        return true;
    bool saved = false;
    if (!CloseQueryOfUnsaved(QString(), objectName(), [this] { return ValidateData(); }, [this] { SaveRecord(); }, saved))
        return false;
    if (saved) {
        SetIsSaved(true);
        FIsChanged = true;
        ModalResult = QDialog::Accepted;
    }
    return true;
}

void TBaseGetDetail_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    // A dialog shown again reports only saves made during that showing.
    FIsChanged = false;
}
