/*
 * An edit for free text, entities, numbers or currency amounts, with an optional side button and
 * calculator button at its left edge. RuleKey and RuleInsert pass the current properties and the
 * calculator state to shared rule functions, and ApplyOutcome carries out what they answer,
 * including a button click asked for by a key. The setters keep text, length limit and margins in
 * step with the edit type, and Loaded fills in defaults from the setting manager.
 */
#include "controls/SmartButtonEdit_NRL_UNT.h"

#include <QMouseEvent>
#include <stdexcept>

#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/Sharing_UNT.h"

TDropButton::TDropButton(QWidget *parent) : QToolButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
}

void TDropButton::mousePressEvent(QMouseEvent *event)
{
    // The button itself takes no focus, so the edit gets it here, before the press is handled and
    // a click handler can run.
    if (FocusControl && FocusControl->isEnabled() && !FocusControl->hasFocus())
        FocusControl->setFocus(Qt::MouseFocusReason);
    QToolButton::mousePressEvent(event);
}

TSmartButtonEdit_NRL::TSmartButtonEdit_NRL(QWidget *parent) : TCalcEditBase(parent)
{
    m_button = new TDropButton(this);
    m_button->FocusControl = this;
    m_button->setIcon(LibraryGlyph(QStringLiteral("Plus")));
    connect(m_button, &QToolButton::clicked, this, [this] { DoSideButtonClick(m_button); });
    FreeText = false;
    layoutButtons();
}

ButtonEditConfig TSmartButtonEdit_NRL::rulesConfig() const
{
    // The configuration is built afresh for each key or insert, so a changed property counts from
    // the next one on.
    ButtonEditConfig c;
    c.editType = m_editType;
    c.valueType = m_valueType;
    c.precision = m_precision;
    c.maxLength = m_maxLength;
    c.readOnly = isReadOnly();
    c.showButton = m_showButton;
    return c;
}

CalcConfig TSmartButtonEdit_NRL::CalculatorConfig() const
{
    CalcConfig c;
    c.buttonEdit = true;
    c.currency = m_editType == betCurrency;
    c.numeric = m_editType == betNumeric;
    c.allowDecimals = m_valueType == vtFloat && m_precision > 0;
    c.precision = m_precision;
    c.maxLength = m_maxLength;
    return c;
}

KeyOutcome TSmartButtonEdit_NRL::RuleKey(const EditState &state, char16_t key)
{
    return ButtonEditKey(rulesConfig(), state, m_calc, key);
}

KeyOutcome TSmartButtonEdit_NRL::RuleInsert(const EditState &state, const QString &inserted)
{
    return ButtonEditInsert(rulesConfig(), state, m_calc, inserted);
}

void TSmartButtonEdit_NRL::ApplyOutcome(const KeyOutcome &outcome)
{
    // Text and search key are updated before the handler runs, so it sees the new state. A null
    // sender marks a click that came from the rules and not from the button.
    TCalcEditBase::ApplyOutcome(outcome);
    if (outcome.buttonClick) {
        if (!outcome.searchKey.isEmpty())
            m_searchKey = outcome.searchKey;
        if (OnButtonClick)
            OnButtonClick(nullptr);
    }
}

void TSmartButtonEdit_NRL::resizeEvent(QResizeEvent *event)
{
    TCalcEditBase::resizeEvent(event);
    layoutButtons();
}

void TSmartButtonEdit_NRL::layoutButtons()
{
    // Side button at the left edge, the calculator button right of it.
    const int h = std::max(0, height() - 4);
    // Both buttons give a text margin of 3 + 20 + 20 = 43, with the calculator button at x 21;
    // alone it moves to x 1 and the margin is 23.
    int left = 3;
    m_button->setVisible(m_showButton);
    if (m_showButton) {
        m_button->setGeometry(1, 2, 20, h);
        left += m_button->width();
    }
    m_calcButton->setVisible(m_calculator);
    if (m_calculator) {
        m_calcButton->setGeometry(m_showButton ? m_button->width() + 1 : 1, 2, 20, h);
        left += m_calcButton->width();
    }
    setTextMargins(left, 0, 0, 0);
}

void TSmartButtonEdit_NRL::SetCalculator(bool value)
{
    // The check comes before the assignment, so a refused call leaves the edit unchanged.
    if (value && m_editType == betString)
        throw std::logic_error("این خصیصه فقط برای حالت عددی قابل استفاده است");
    m_calculator = value;
    layoutButtons();
    update();
}

void TSmartButtonEdit_NRL::SetShowButton(bool value)
{
    m_showButton = value;
    layoutButtons();
    update();
}

void TSmartButtonEdit_NRL::SetEditType(TBEditType value)
{
    const TBEditType old = m_editType;
    m_editType = value;
    FreeText = value == betString;
    // Free text need not be a valid number, so it is replaced and not converted.
    if (old == betString && value != betString)
        setText(QStringLiteral("0"));
    if (old == betEntity && value != betEntity)
        clear();
    switch (value) {
    case betEntity:
        // 15 and 19 are the limits that betNumeric and betCurrency set below, so they are treated
        // as defaults and replaced when the type changes. Another limit, such as 10, is kept.
        if (m_maxLength == 0 || m_maxLength == 15 || m_maxLength == 19)
            m_maxLength = 6;
        break;
    case betString:
        if (m_maxLength == 15 || m_maxLength == 19)
            m_maxLength = 0;
        break;
    case betNumeric:
        if (m_maxLength == 0 || m_maxLength == 19)
            m_maxLength = 15;
        // After leaving betEntity the text is empty, and this call turns it into "0".
        setText(StripThousandSeparators(text()));
        break;
    case betCurrency:
        if (m_maxLength == 0 || m_maxLength == 15)
            m_maxLength = 19;
        // Old separators go first, or "1,234" would be grouped again with its comma counted as a
        // digit.
        setText(AddThousandSeparators(StripThousandSeparators(text())));
        m_calculator = true;  // amounts always show the calculator button
        break;
    }
    layoutButtons();
}

void TSmartButtonEdit_NRL::SetValueType(TValueType value)
{
    // Going from vtFloat to vtInt cuts the fraction towards zero: 12.75 becomes 12 and -12.75
    // becomes -12.
    if (value == vtInt && m_valueType == vtFloat && (m_editType == betNumeric || m_editType == betCurrency))
        setText(FormatAmount(std::trunc(Value())));
    m_valueType = value;
}

void TSmartButtonEdit_NRL::SetButtonGlyph(const QPixmap &glyph)
{
    m_glyph = glyph;
    m_button->setIcon(glyph.isNull() ? LibraryGlyph(QStringLiteral("Plus")) : glyph);
    m_calcButton->setIcon(LibraryGlyph(QStringLiteral("Calc")));
}

void TSmartButtonEdit_NRL::SetValue(long double value)
{
    // Rounding comes before the clamp, so it cannot push the amount past kMaxAmount.
    const long double x = std::clamp(RoundHalfEven(value, m_precision), -kMaxAmount, kMaxAmount);
    setText(FormatAmount(x));
    FireValueChangeIfChanged();
}

bool TSmartButtonEdit_NRL::IsEmpty() const
{
    const bool number = m_editType == betNumeric || m_editType == betCurrency;
    // The text is compared, not the value, so "0.00" does not count as empty.
    return text().isEmpty() || (text() == QLatin1String("0") && number);
}

void TSmartButtonEdit_NRL::Clear()
{
    clear();
    if (m_editType == betNumeric || m_editType == betCurrency)
        setText(QStringLiteral("0"));
    ResetCalculator();
}

QString TSmartButtonEdit_NRL::Alphabetic() const
{
    // An empty text is spelled as "0", which StripThousandSeparators returns for it.
    return SpellAmount(NormalizeDigits(StripThousandSeparators(text())));
}

void TSmartButtonEdit_NRL::Loaded()
{
    if (auto *manager = SettingManager()) {
        const TEditStyle &style = manager->EditStyle();
        SetColor(style.Color);
        const bool numeric = m_editType == betNumeric, currency = m_editType == betCurrency;
        // A precision of 0 means not set here, so a 0 chosen on purpose is also replaced by the
        // style's value for numbers and amounts.
        if (m_precision == 0)
            m_precision = currency ? style.PrecisionCurrency : numeric ? style.PrecisionNumeric : 0;
        if (const auto on = CalculatorByMode(style.CalculatorMode, numeric, currency))
            SetCalculator(*on);
    }
    SetButtonGlyph(m_glyph);
}

void TSmartButtonEdit_NRL::DoSideButtonClick(QObject *sender)
{
    if (OnButtonClick)
        OnButtonClick(sender);
    if (OnCalcButtonClick)
        OnCalcButtonClick(sender);
}

void TSmartButtonEdit_NRL::CalcButtonClicked(QObject *sender)
{
    if (OnCalcButtonClick)
        OnCalcButtonClick(sender);
}
