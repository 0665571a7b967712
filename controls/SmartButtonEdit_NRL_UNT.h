/*
 * Declares a tool button that can hand the focus to another widget, and a one-line edit that uses
 * such a button at its side. The edit type decides how the text is treated, and only the currency
 * type is grouped. Typed keys and inserted text go to RuleKey and RuleInsert, which answer with a
 * KeyOutcome for ApplyOutcome to carry out. A form can hook in through the two click callbacks.
 */
#pragma once

#include "controls/SmartEdit_NRL_UNT.h"

// A tag for the form's picker; the edit never reads it.
enum TEntityKind {
    ekCash, ekPerson, ekBank, ekExpense, ekIncome, ekUser, ekGood, ekUnit, ekStore, ekNone, ekDish,
    ekMainGroupGood, ekSecondGroupGood,
};

// The side button: gives the focus to its edit first, then clicks.
class TDropButton : public QToolButton {
    Q_OBJECT
public:
    explicit TDropButton(QWidget *parent = nullptr);
    // Not owned. It is null until the creator sets it; TSmartButton_NRL, for one, puts itself here
    // for its drop part.
    QWidget *FocusControl = nullptr;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// A one-line edit with a side button that opens the form's picker: record codes
// (betEntity) and free texts (betString); numeric and currency modes have the calculator.
class TSmartButtonEdit_NRL : public TCalcEditBase {
    Q_OBJECT
public:
    explicit TSmartButtonEdit_NRL(QWidget *parent = nullptr);

    bool Calculator() const { return m_calculator; }
    void SetCalculator(bool value);  // throws std::logic_error on a text edit
    bool ShowButton() const { return m_showButton; }
    void SetShowButton(bool value);
    TBEditType EditType() const { return m_editType; }
    void SetEditType(TBEditType value);
    int Precision() const { return m_precision; }
    // Only stores the number; text already in the edit is not formatted again here.
    void SetPrecision(int value) { m_precision = value; }
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType value);
    QString SearchKey() const { return m_searchKey; }
    void SetSearchKey(const QString &value) { m_searchKey = value; }
    TEntityKind EntityType() const { return m_entityType; }
    void SetEntityType(TEntityKind value) { m_entityType = value; }
    QPixmap ButtonGlyph() const { return m_glyph; }
    void SetButtonGlyph(const QPixmap &glyph);

    std::function<void(QObject *)> OnButtonClick;
    std::function<void(QObject *)> OnCalcButtonClick;

    void SetValue(long double value);
    bool IsEmpty() const;
    virtual void Clear();
    QString Alphabetic() const;

    QToolButton *SideButton() const { return m_button; }
    // Opens the calculator with the default look and default extra buttons; OpenCalculatorWith
    // takes others.
    void OpenCalculator() override { OpenCalculatorWith(TCalculatorLook{}, TExtraButtons{}); }

    void Loaded() override;

protected:
    virtual void DoSideButtonClick(QObject *sender);

    bool Grouped() const override { return m_editType == betCurrency; }
    CalcConfig CalculatorConfig() const override;
    // Qt reports Shift+Tab as Key_Backtab, not as Key_Tab with a modifier, so both codes have to
    // be listed.
    bool ClosesCalculator(int key) const override { return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_F4; }
    void CalcButtonClicked(QObject *sender) override;

    KeyOutcome RuleKey(const EditState &state, char16_t key) override;
    KeyOutcome RuleInsert(const EditState &state, const QString &text) override;
    void ApplyOutcome(const KeyOutcome &outcome) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    ButtonEditConfig rulesConfig() const;
    void layoutButtons();

    bool m_calculator = false;
    bool m_showButton = true;
    TBEditType m_editType = betEntity;
    int m_precision = 0;
    TValueType m_valueType = vtFloat;
    QString m_searchKey;
    TEntityKind m_entityType = ekNone;
    QPixmap m_glyph;
    TDropButton *m_button = nullptr;
};
