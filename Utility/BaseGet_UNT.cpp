/*
 * Runs the life of a dialog that edits one record chosen by its code. The init overloads meet in
 * initDialog, which hooks up the save button and the code editor and opens the record through
 * NewRecord or EditRecord. Typing another code, or stepping with Ctrl+Up and Ctrl+Down, settles
 * unsaved edits and moves to that record. FIsChange being false silences the code editor's handler
 * while the program itself sets the code; FIsChanged is a separate flag that tells a save took
 * place.
 */
#include "Utility/BaseGet_UNT.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>

#include "Utility/ExceptionBoundary.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"

namespace {
// Answers of AskSaveChanges; any other answer is handled as no.
constexpr int kCancel = 2, kYes = 6;
}

// "Price" going from saved to unsaved becomes "Price*", and saving takes the star off again. A
// caption already unsaved stays as it is, so stars do not pile up.
QString CaptionWithSavedMark(const QString &Caption, bool WasSaved, bool Saved)
{
    if (!Saved && WasSaved)
        return Caption + QLatin1Char('*');
    if (Saved && Caption.endsWith(QLatin1Char('*')))
        return Caption.chopped(1);
    return Caption;
}

void TBaseGet_FRM::SetIsSaved(bool Value)
{
    // The title bar marks unsaved changes through the caption's "[*]" place.
    setWindowModified(!Value);
    FIsSaved = Value;
}

void TBaseGet_FRM::init(const QString &AParam)
{
    QVariant code;
    GetNewCode(code);
    init(fmNew, code, AParam);
}

void TBaseGet_FRM::init(const QStringList &AParam)
{
    QVariant code;
    GetNewCode(code);
    initDialog(fmNew, code, QVariant(AParam));
}

void TBaseGet_FRM::init(TFormMode AMode, const QVariant &ACode, const QString &AParam)
{
    initDialog(AMode, ACode, QVariant(AParam));
}

void TBaseGet_FRM::init(TFormMode AMode, const QVariant &ACode, const QStringList &AParam)
{
    initDialog(AMode, ACode, QVariant(AParam));
}

void TBaseGet_FRM::initDialog(TFormMode AMode, const QVariant &ACode, const QVariant &AParam)
{
    // The base init runs the steps where derived forms set their controls, so it precedes the
    // tests of BaseSave_BTN and BaseCode_EDT. Call init once per form, since each call connects
    // the save button again.
    TBaseDock_FRM::init(AMode, AParam, QString());
    FCode = ACode;
    FIsChange = false;
    if (BaseSave_BTN)
        connect(BaseSave_BTN, &QAbstractButton::clicked, this,
                [this] { Guarded(objectName(), [this] { BaseSave_BTNClick(); }); });
    if (BaseCode_EDT)
        BaseCode_EDT->OnEditValueChange = [this](QObject *) {
            Guarded(objectName(), [this] { BaseCode_EDTEditValueChange(); });
        };
    if (AMode == fmNew) {
        QVariant code;
        GetNewCode(code);
        NewRecord(code);
    } else if (AMode == fmEdit) {
        EditRecord(FCode);
    }
    FIsChange = true;
    SetIsSaved(true);
}

void TBaseGet_FRM::showCode(const QVariant &ACode)
{
    if (BaseCode_EDT)
        BaseCode_EDT->setText(ACode.toString());
}

void TBaseGet_FRM::NewRecord(const QVariant &ACode)
{
    // Without this, showCode could start BaseCode_EDTEditValueChange in the middle of opening the
    // record.
    FIsChange = false;
    FCode = ACode;
    OpenRecord(FCode);
    showCode(FCode);
    FFormMode = fmNew;
    ClearData();
    SetIsSaved(true);
    FIsChange = true;
}

void TBaseGet_FRM::EditRecord(const QVariant &ACode)
{
    FIsChange = false;
    FCode = ACode;
    OpenRecord(FCode);
    showCode(FCode);
    FFormMode = fmEdit;
    LoadRecord(FCode);
    SetIsSaved(true);
    FIsChange = true;
}

void TBaseGet_FRM::LoadRecord(const QVariant &ACode)
{
    BeforeLoadData(ACode);
    LoadData(ACode);
    AfterLoadData(ACode);
}

void TBaseGet_FRM::SaveRecord()
{
    BeforeSaveData();
    SaveData();
    AfterSaveData();
}

// With code 5 unsaved and 7 typed, yes puts 5 back, saves, shows 7 and then opens 7. Cancel or a
// failed check puts 5 back and stays there.
void TBaseGet_FRM::BaseCode_EDTEditValueChange()
{
    if (!FIsChange || !BaseCode_EDT)
        return;
    const QString newCode = BaseCode_EDT->text();
    if (newCode == FCode.toString())
        return;
    if (!FIsSaved) {
        const int answer = AskSaveChanges(FTitle);
        if (answer == kCancel) {
            // If this raises the handler again, the text equals FCode and the nested call returns
            // at once.
            showCode(FCode);
            return;
        }
        if (answer == kYes) {
            if (!ValidateData()) {
                showCode(FCode);
                return;
            }
            // The edits belong to the old code: save them under it, not under the code just typed.
            FIsChange = false;
            showCode(FCode);
            SaveRecord();
            BaseCode_EDT->setText(newCode);
            FIsChange = true;
            FIsChanged = true;
        }
    }
    // FCode must still hold the old code here, as the temporary data belongs to it.
    if (FHasTemporary)
        DeleteTemporary(FCode);
    FCode = newCode;
    if (IsNewCode(newCode)) {
        if (FFormMode == fmNew)
            OpenRecord(newCode);  // the editors keep what was typed
        else
            NewRecord(newCode);
    } else {
        EditRecord(newCode);
    }
}

void TBaseGet_FRM::BaseSave_BTNClick()
{
    // A date being typed is checked before the editors are read.
    if (auto *date = qobject_cast<TSmartDateEdit_NRL *>(QApplication::focusWidget());
        date && date->metaObject() == &TSmartDateEdit_NRL::staticMetaObject)
        date->VerifyDate();
    if (!BaseSave_BTN || !BaseSave_BTN->isEnabled() || !ValidateData())
        return;
    SaveRecord();
    // Set before SetModalResult so that FormCloseQuery lets the form close without asking.
    SetIsSaved(true);
    FIsChanged = true;
    SetModalResult(QDialog::Accepted);
}

// The return value says whether the form may close, Saved whether the record was stored. Cancel
// gives false and false, no gives true and false, and yes gives true for both only after
// SaveRecord has returned.
bool CloseQueryOfUnsaved(const QString &Title, const QString &FormName, const std::function<bool()> &ValidateData,
                         const std::function<void()> &SaveRecord, bool &Saved)
{
    Saved = false;
    const int answer = AskSaveChanges(Title);
    if (answer == kCancel)
        return false;
    if (answer != kYes)
        return true;
    Guarded(FormName, [&] {
        if (!ValidateData())
            return;
        SaveRecord();
        Saved = true;
    });
    return Saved;
}

bool TBaseGet_FRM::FormCloseQuery(int &ModalResult)
{
    if (FIsSaved)
        return true;
    bool saved = false;
    if (!CloseQueryOfUnsaved(FTitle, objectName(), [this] { return ValidateData(); }, [this] { SaveRecord(); }, saved))
        return false;
    if (saved) {
        SetIsSaved(true);
        FIsChanged = true;
        // Closing with Esc and answering yes thus reports Accepted, so the caller learns of the
        // save.
        ModalResult = QDialog::Accepted;
    }
    return true;
}

void TBaseGet_FRM::FormClose()
{
    // Runs after FormCloseQuery, so a save made while closing still finds the temporary data.
    if (FHasTemporary)
        Guarded(objectName(), [this] { DeleteTemporary(FCode); });
}

void TBaseGet_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    SetIsSaved(true);
    FIsChanged = false;
}

bool TBaseGet_FRM::FormKeyDown(QKeyEvent *Key)
{
    if (TBaseDock_FRM::FormKeyDown(Key))
        return true;
    // The keypad flag is masked out because arrow keys may carry it. Without a change handler a
    // new code would not open its record, so the keys are left alone.
    if ((Key->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier || !BaseCode_EDT || !BaseCode_EDT->isEnabled() ||
        !BaseCode_EDT->OnEditValueChange)
        return false;
    if (Key->key() == Qt::Key_Up) {
        BaseCode_EDT->SetValue(BaseCode_EDT->Value() + 1);
        return true;
    }
    if (Key->key() == Qt::Key_Down) {
        // Code 1 is the lowest reachable by stepping; Ctrl+Down there changes nothing but is still
        // consumed.
        if (BaseCode_EDT->Value() > 1)
            BaseCode_EDT->SetValue(BaseCode_EDT->Value() - 1);
        return true;
    }
    return false;
}
