#pragma once

#include <QFrame>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <array>
#include <functional>

#include "controls/RuledEdit.h"
#include "controls/StyledControl.h"

class QKeyEvent;

// Look of the calculator keys.
class TCalculatorLook {
public:
    int ButtonWidth = 24;
    int ButtonHeight = 24;
    TColor ButtonColor = clBtnFace;
    TColor Color = clWhite;
    bool Flat = false;
    TStyleFont Font = TStyleFont::Pixels(QStringLiteral("NirelNum"), -12);
    QPixmap ButtonBkg;
};

// The spin button and the value range.
class TSpinButtons {
public:
    int Increment = 1;
    double MinValue = 0;
    double MaxValue = 999999999999999.0;
    bool Visible = false;
    bool ValidateRange = false;
    bool RangeInForce() const { return MaxValue != MinValue; }
};

// Captions of up to four extra calculator keys.
class TExtraButtons {
public:
    QString Extra1, Extra2, Extra3, Extra4;
    QString At(int i) const { return i == 1 ? Extra1 : i == 2 ? Extra2 : i == 3 ? Extra3 : i == 4 ? Extra4 : QString(); }
    bool Any() const { return !(Extra1.isEmpty() && Extra2.isEmpty() && Extra3.isEmpty() && Extra4.isEmpty()); }
};

// (sender, idx 2..5, value in and out)
using TExtraButtonClickEvent = std::function<void(QObject *sender, int idx, long double &value)>;

// The button inside the edit: gives the focus to its edit first, then clicks.
class TDropCalculatorButton : public QToolButton {
    Q_OBJECT
public:
    explicit TDropCalculatorButton(QWidget *parent = nullptr);
    QWidget *FocusControl = nullptr;
    // Time stamp of the last press on the button.
    quint64 LastPress = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

// One calculator key.
class TCalculatorButton : public QToolButton {
    Q_OBJECT
public:
    TCalculatorButton(const QString &caption, int tag, QWidget *parent);
    int Tag() const { return m_tag; }
    QString Caption() const { return m_caption; }
    // Where the caption's visible characters are drawn: centred, read left to right.
    QRect CaptionRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_caption;
    int m_tag;
};

// What a calculator window needs of the edit that opened it.
class TCalculatorHost {
public:
    virtual ~TCalculatorHost() = default;
    virtual void CalculatorButton(int tag, QObject *sender) = 0;
    // A key typed while the window has the focus; true when the window must close.
    virtual bool CalculatorKey(QKeyEvent *event) = 0;
    // The window closes; the press that closed it (if any) was at pressPos, at pressTime.
    virtual void CalculatorClosing(const QPoint *pressPos, quint64 pressTime) = 0;
};

// The drop-down calculator: a small window that never outlives its close.
class TTabForm : public QFrame {
    Q_OBJECT
public:
    TTabForm(QWidget *edit, TCalculatorHost *host, const TCalculatorLook &look, const TExtraButtons &extra,
             bool currency, bool allowDecimals);

    int ButtonWidth = 24;
    int ButtonHeight = 24;
    TColor ButtonColor = clBtnFace;
    bool Ex(int i) const { return i >= 1 && i <= 4 && m_ex[i - 1]; }
    void SetEx(int i, bool v)
    {
        if (i >= 1 && i <= 4)
            m_ex[i - 1] = v;
    }
    TCalculatorButton *Key(int tag) const;
    // Places the window under the edit, or above it when there is no room below.
    void Place(QWidget *edit);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    TCalculatorHost *m_host;
    std::array<bool, 4> m_ex{};
    bool m_pressOutside = false;
    QPoint m_pressPos;
    quint64 m_pressTime = 0;
    bool m_closed = false;
};

// What the numeric edit and the button edit share: colours from the style manager,
// the old value and its change event, grouping of amounts, and the drop-down calculator.
class TCalcEditBase : public TRuledEdit, public TStyledControl, public TCalculatorHost {
    Q_OBJECT
public:
    explicit TCalcEditBase(QWidget *parent = nullptr);
    ~TCalcEditBase() override;

    // Limit on typed text; 0 is no limit. Text set by code is never cut.
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    bool AutoSelect = true;
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    void SetEnabled(bool value) { setEnabled(value); }

    std::function<void(QObject *)> OnEditValueChange;
    std::function<void()> OnChange;  // after every change of the text, grouping done

    long double Value() const;
    void PostEditValue();

    // The calculator window while it is open.
    TTabForm *CalculatorWindow() const { return m_calcForm; }
    const CalcState &CalculatorState() const { return m_calc; }
    QToolButton *CalcButton() const { return m_calcButton; }
    virtual void OpenCalculator() = 0;

    void DoEnter() override;
    void DoExit() override;

protected:
    virtual bool Grouped() const = 0;
    virtual CalcConfig CalculatorConfig() const = 0;
    // Keys that close the open calculator besides Escape and Enter.
    virtual bool ClosesCalculator(int key) const = 0;
    virtual void CalculatorKeyHook() {}
    virtual void CalcButtonClicked(QObject *sender) = 0;

    void OpenCalculatorWith(const TCalculatorLook &look, const TExtraButtons &extra);
    void DoButtonClick(QObject *sender);
    void CalculatorButton(int tag, QObject *sender) override;
    bool CalculatorKey(QKeyEvent *event) override;
    void CalculatorClosing(const QPoint *pressPos, quint64 pressTime) override;
    void ApplyOutcome(const KeyOutcome &outcome) override;
    void ApplyCalcOutcome(const CalcOutcome &c);
    void ShowBalloon(const Balloon &balloon);
    void FireValueChangeIfChanged();
    void ApplyStyleColor(TColor TEditStyle::*which);
    void ResetCalculator() { m_calc = CalcState{}; }

    void focusInEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

    int m_maxLength = 0;
    QString m_oldValue;
    CalcState m_calc;
    TDropCalculatorButton *m_calcButton = nullptr;

private:
    void textChangedByAnyone();

    TColor m_color = clWindow;
    QPointer<TTabForm> m_calcForm;
    bool m_closeClick = false;
    quint64 m_closePressTime = 0;
    bool m_regrouping = false;
};

class TSmartEdit_NRL : public TCalcEditBase {
    Q_OBJECT
public:
    explicit TSmartEdit_NRL(QWidget *parent = nullptr);

    TEditType EditType() const { return m_editType; }
    void SetEditType(TEditType value);
    TValueType ValueType() const { return m_valueType; }
    void SetValueType(TValueType value);
    int Precision() const { return m_precision; }
    void SetPrecision(int value);
    bool Calculator() const { return m_calculator; }
    void SetCalculator(bool value);  // throws std::logic_error on a text edit
    bool EditorEnabled() const { return m_editorEnabled; }
    void SetEditorEnabled(bool value);
    QChar PasswordChar() const { return m_passwordChar; }
    void SetPasswordChar(QChar value);

    const TCalculatorLook &CalculatorLook() const { return m_look; }
    void SetCalculatorLook(const TCalculatorLook &look) { m_look = look; }
    const TSpinButtons &SpinButtons() const { return m_spin; }
    void SetSpinButtons(const TSpinButtons &spin);  // copies the values, layout unchanged
    void SetSpinVisible(bool visible);
    const TExtraButtons &ExtraButtons() const { return m_extra; }
    void SetExtraButtons(const TExtraButtons &extra) { m_extra = extra; }
    QPixmap ButtonGlyph() const { return m_glyph; }
    void SetButtonGlyph(const QPixmap &glyph);

    std::function<void(QObject *)> OnClickBtn;
    TExtraButtonClickEvent OnExtraButtonClick;

    void SetValue(long double value);
    bool IsEmpty() const;
    virtual void Clear();
    QString Alphabetic() const;

    QWidget *SpinButton() const { return m_spinButton; }
    void OpenCalculator() override { OpenCalculatorWith(m_look, m_extra); }

    void Loaded() override;
    void DoExit() override;

protected:
    virtual bool IsValidChar(QChar key) const;
    QWidget *FindParentForm(QWidget *control) const;

    bool Grouped() const override { return m_editType == etCurrency; }
    CalcConfig CalculatorConfig() const override { return rulesConfig().Calc(); }
    bool ClosesCalculator(int key) const override;
    void CalcButtonClicked(QObject *sender) override;
    void CalculatorButton(int tag, QObject *sender) override;
    bool CalculatorKey(QKeyEvent *event) override;

    KeyOutcome RuleKey(const EditState &state, char16_t key) override;
    KeyOutcome RuleInsert(const EditState &state, const QString &text) override;
    bool AcceptsInsert() const override;
    bool SpecialKey(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    SmartEditConfig rulesConfig() const;
    void layoutButtons();
    void spin(int direction);

    TEditType m_editType = etString;
    TValueType m_valueType = vtFloat;
    int m_precision = 0;
    bool m_calculator = false;
    bool m_editorEnabled = true;
    QChar m_passwordChar;
    TCalculatorLook m_look;
    TSpinButtons m_spin;
    TExtraButtons m_extra;
    QPixmap m_glyph;
    QWidget *m_spinButton = nullptr;
};

// Glyphs drawn for the library's small buttons ("Calc" and "Plus").
QPixmap LibraryGlyph(const QString &name);
