/*
 * Filters what can be typed into an edit and checks the finished text. Keys and insertions go to
 * MaskEditKey and MaskEditInsert with a configuration built from the current settings, while
 * IsValid judges the whole text by a handler or a regular expression. Entering the control stores
 * the text, and leaving it validates and reports a change against that stored text.
 */
#include "controls/SmartMaskEdit_NRL_UNT.h"

#include "controls/Message_NRL_UNT.h"

QRegularExpression TRegExp::Compiled() const
{
    QRegularExpression::PatternOptions options;
    if (Options & preCaseLess)
        options |= QRegularExpression::CaseInsensitiveOption;
    if (Options & preMultiLine)
        options |= QRegularExpression::MultilineOption;
    if (Options & preSingleLine)
        options |= QRegularExpression::DotMatchesEverythingOption;
    if (Options & preExtended)
        options |= QRegularExpression::ExtendedPatternSyntaxOption;
    if (Options & preUnGreedy)
        options |= QRegularExpression::InvertedGreedinessOption;
    if (Options & preNoAutoCapture)
        options |= QRegularExpression::DontCaptureOption;
    return QRegularExpression(RegExp, options);
}

bool TRegExp::Matches(const QString &text) const
{
    const QRegularExpression expression = Compiled();
    // An anchored search matches only at the start of the text.
    const auto matchOptions =
        (Options & preAnchored) ? QRegularExpression::AnchorAtOffsetMatchOption : QRegularExpression::NoMatchOption;
    // A pattern that does not compile matches nothing. The search may hit anywhere, so \d+ accepts
    // "ab12"; with preAnchored it must start at the first character, yet "12ab" still passes
    // unless the pattern ends in $.
    return expression.isValid() && expression.match(text, 0, QRegularExpression::NormalMatch, matchOptions).hasMatch();
}

TSmartMaskEdit_NRL::TSmartMaskEdit_NRL(QWidget *parent) : TRuledEdit(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -14));
    SetColor(m_color);
    setDragEnabled(false);
}

void TSmartMaskEdit_NRL::SetColor(TColor color)
{
    m_color = color;
    SetEditPalette(this, {QPalette::Base}, color, color);  // the masked edit keeps its colour when disabled
}

// Built anew for each key or insertion, so changed rules apply at once.
MaskEditConfig TSmartMaskEdit_NRL::rulesConfig() const
{
    MaskEditConfig c;
    c.validKeys = m_regExp.ValidKey;
    c.exclusiveChars = m_regExp.ExclusiveChar;
    c.readOnly = isReadOnly();
    c.maxLength = m_maxLength;
    c.keepDigitScript = m_keepDigitScript;
    return c;
}

KeyOutcome TSmartMaskEdit_NRL::RuleKey(const EditState &state, char16_t key)
{
    return MaskEditKey(rulesConfig(), state, key);
}

KeyOutcome TSmartMaskEdit_NRL::RuleInsert(const EditState &state, const QString &inserted)
{
    return MaskEditInsert(rulesConfig(), state, inserted);
}

bool TSmartMaskEdit_NRL::AcceptsInsert() const
{
    // With paste disabled, text from outside is refused; the clipboard is left alone.
    return !isReadOnly() && !m_regExp.DisablePaste;
}

bool TSmartMaskEdit_NRL::IsValid(bool showInvalidToolTip, const TInValidProcedure &invalidProcedure)
{
    bool valid = true;
    const QString t = text();
    // Empty text is settled first and never reaches the custom handler or the pattern; it fails
    // only when ValidateIfEmpty is set.
    if (t.isEmpty()) {
        valid = !m_regExp.ValidateIfEmpty;
    } else if (OnCustomValidate) {
        OnCustomValidate(this, valid, showInvalidToolTip);
        // Returning here also skips invalidProcedure and the balloon below.
        return valid;  // the handler shows its own message
    } else if (!m_regExp.RegExp.isEmpty()) {
        valid = m_regExp.Matches(t);
    }
    if (valid)
        return true;
    if (invalidProcedure)
        invalidProcedure();
    if (showInvalidToolTip) {
        QString message = m_regExp.MsgError;
        if (!m_regExp.MsgSample.isEmpty())
            message += QStringLiteral("\rمثال : ") + m_regExp.MsgSample;
        ShowControlBalloon(this, QStringLiteral("اعتبارسنجي"), message);
    }
    return false;
}

void TSmartMaskEdit_NRL::Loaded()
{
    // Without a colour from the style, the current one stays.
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
}

void TSmartMaskEdit_NRL::DoEnter()
{
    if (const auto color = EditStyleColor(&TEditStyle::FocusedColor))
        SetColor(*color);
    m_oldValue = text();
}

void TSmartMaskEdit_NRL::DoExit()
{
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
    // The result is not used: invalid text brings up the balloon, but OnEditValueChange still
    // fires if the text differs from the value stored by DoEnter.
    IsValid(true);
    if (OnEditValueChange && text() != m_oldValue)
        OnEditValueChange(this);
}
