#pragma once

#include <QStringList>

#include <functional>
#include <optional>

#include "Utility/FormKit.h"

class QWidget;
class TSmartButtonEdit_NRL;
class TSmartButton_NRL;
class TSmartComboBox_NRL;
class TSmartDateEdit_NRL;
class TSmartEdit_NRL;

// The dates of a series of Count cheques from Start, Interval months (or days)
// apart; nothing when a date falls outside the calendar or the years its words cover.
std::optional<QStringList> ChequeSeriesDates(const QString &Start, int Count, int Interval, bool Months);

// The dialog that adds a batch row (a series of rows while the batch is empty)
// or edits the current one. The batch has no codes of its own: the code is always 1.
class TTarkeen_MultiCheque_Get_FRM : public TBaseDataGet_FRM
{
    Q_OBJECT
public:
    TTarkeen_MultiCheque_Get_FRM();

    TSmartDateEdit_NRL *ChequeDate_EDT = nullptr;
    TSmartButton_NRL *CalcRemainDate_BTN = nullptr;
    TSmartEdit_NRL *Price_EDT = nullptr;
    TSmartButtonEdit_NRL *ToName_EDT = nullptr;
    TSmartEdit_NRL *NationalCode_EDT = nullptr;
    QWidget *Wizard_PNL = nullptr;
    TSmartEdit_NRL *Distance_EDT = nullptr;
    TSmartComboBox_NRL *DistanceType_CMB = nullptr;
    TSmartEdit_NRL *Count_EDT = nullptr;
    TSmartButton_NRL *Save_BTN = nullptr;
    TSmartButton_NRL *Close_BTN = nullptr;

    // The description list as a picker for the payee; Code 0 for nothing picked.
    std::function<TSelectedItem()> PickDescription;

    // Saves as the save button does (after the same checks); answers whether it saved.
    bool Save();

protected:
    void SetBaseControls() override;
    void FormShow() override;

    void GetNewCode(QVariant &Code) override { Code = 1; }
    bool ValidateData() override;
    void OpenRecord(const QVariant &) override {}
    void ClearData() override;
    void LoadData(const QVariant &Code) override;
    void SaveData() override;
    bool IsNewCode(const QVariant &) override { return FFormMode != fmEdit; }

private:
    bool WizardShown() const;
    void Changed();
    bool m_loading = false;
};
