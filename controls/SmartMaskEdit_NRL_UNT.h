#pragma once

#include <QRegularExpression>
#include <functional>

#include "controls/RuledEdit.h"
#include "controls/StyledControl.h"

enum TRegExpOption {
    preCaseLess = 1, preMultiLine = 2, preSingleLine = 4, preExtended = 8, preAnchored = 16, preUnGreedy = 32,
    preNoAutoCapture = 64,
};

// The masked edit's settings: character classes typed, the expression that
// validates the text on leaving, and its messages.
class TRegExp {
public:
    int Options = 0;  // TRegExpOption flags
    QString RegExp;
    QString MsgError = QStringLiteral("مقدار وارده معتبر نیست");
    QString MsgSample;
    int ValidKey = vkLetter | vkNumber | vkSpace | vkPunctuation;  // TValidKeyFlag flags
    bool DisablePaste = true;
    QString ExclusiveChar;
    bool ValidateIfEmpty = false;

    // The expression with its options; invalid when it does not compile.
    QRegularExpression Compiled() const;
    // Whether the expression is found in text (at its start only with preAnchored);
    // false when it does not compile.
    bool Matches(const QString &text) const;
};

// (sender, valid in and out, whether to show a message)
using TCustomValidate = std::function<void(QObject *sender, bool &valid, bool isShowMessage)>;
using TInValidProcedure = std::function<void()>;

class TSmartMaskEdit_NRL : public TRuledEdit, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartMaskEdit_NRL(QWidget *parent = nullptr);

    const TRegExp &RegExp() const { return m_regExp; }
    void SetRegExp(const TRegExp &value) { m_regExp = value; }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);
    int MaxLength() const { return m_maxLength; }
    void SetMaxLength(int value) { m_maxLength = value; }
    // Persian and Arabic-Indic digits stay as typed instead of becoming ASCII digits.
    bool KeepDigitScript() const { return m_keepDigitScript; }
    void SetKeepDigitScript(bool value) { m_keepDigitScript = value; }

    std::function<void(QObject *)> OnEditValueChange;
    TCustomValidate OnCustomValidate;

    bool IsValid(bool showInvalidToolTip, const TInValidProcedure &invalidProcedure = {});

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

protected:
    KeyOutcome RuleKey(const EditState &state, char16_t key) override;
    KeyOutcome RuleInsert(const EditState &state, const QString &text) override;
    bool AcceptsInsert() const override;
    void InsertRefused() override {}  // a refused paste is dropped like a refused key

private:
    MaskEditConfig rulesConfig() const;

    TRegExp m_regExp;
    QString m_oldValue;
    TColor m_color = clWindow;
    int m_maxLength = 0;
    bool m_keepDigitScript = false;
};
