/*
 * Provides text and number edits with a pop-up calculator and spin arrows. Keys typed in the edit
 * go through rule functions, and calculator digits and operators through a shared calculation
 * function; both return the new text together with the calculation state, which the edit keeps.
 * Text changes, typed or set by code, land in one handler that regroups the digits and then
 * notifies. The pop-up reports its own closing to the edit, which clears its pointer so that the
 * window can be opened again. Leaving the edit compares the text with the one remembered on
 * entering to decide whether the value has changed.
 */
#include "controls/SmartEdit_NRL_UNT.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QTextOption>
#include <QVBoxLayout>
#include <stdexcept>

#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/Message_NRL_UNT.h"
#include "controls/PopupPlacement.h"

namespace {

const char *const kNumericOnly = "این خصیصه فقط برای حالت عددی قابل استفاده است";

// Whether a text a key or button of the user would leave fits the edit's length, as shown (grouped).
bool FitsMaxLength(int maxLength, bool grouped, const QString &text)
{
    // A limit of 0 or less means no limit. Separators count: 12345 fits a limit of 5 ungrouped,
    // but takes 6 characters once grouped.
    return maxLength <= 0 || (grouped ? RegroupAmount(text) : text).size() <= maxLength;
}

// The value as a write of Value shows it: rounded, clamped to the range and to the largest amount.
long double ValueToShow(long double value, int precision, const TSpinButtons &spin)
{
    // Rounding comes before clamping, so it cannot carry the result past a bound: with precision 0
    // and a maximum of 9.5, 9.7 rounds to 10 and is then brought back to 9.5. std::clamp needs
    // MinValue to be no greater than MaxValue.
    long double x = RoundHalfEven(value, precision);
    if ((spin.Visible || spin.ValidateRange) && spin.RangeInForce())
        x = std::clamp<long double>(x, spin.MinValue, spin.MaxValue);
    // Beyond 15 digits the text could only be shown rounded or in exponent form.
    return std::clamp(x, -kMaxAmount, kMaxAmount);
}

QString keyCaption(int tag, const TExtraButtons &extra)
{
    if (tag <= 9)
        return QString::number(tag) + QStringLiteral("  ");
    switch (tag) {
    case ckAdd: return QStringLiteral("+  ");
    case ckSubtract: return QStringLiteral("-  ");
    case ckMultiply: return QStringLiteral("*  ");
    case ckDivide: return QStringLiteral("/  ");
    case ckPlusMinus: return QStringLiteral("+/-  ");
    case ckDot: return QStringLiteral(".  ");
    case ckClear: return QStringLiteral("C  ");
    case ckEquals: return QStringLiteral("=  ");
    case ckPercent: return QStringLiteral("%  ");
    case ckZeroZero: return QStringLiteral("00  ");
    // Tags 20 to 23 are the extra keys, numbered 1 to 4 in the extra set.
    default: return extra.At(tag - 19) + QLatin1Char(' ');
    }
}

// Key positions: (row, column) of each tag.
struct KeyPlace {
    int tag, row, column;
};
// Both the creation of the keys and the painting behind them walk this table, so they stay
// aligned. Column 5 holds the optional extra keys.
constexpr KeyPlace kKeyPlaces[] = {
    {7, 0, 0}, {8, 0, 1}, {9, 0, 2}, {ckDivide, 0, 3}, {ckClear, 0, 4}, {20, 0, 5},
    {4, 1, 0}, {5, 1, 1}, {6, 1, 2}, {ckSubtract, 1, 3}, {ckPercent, 1, 4}, {21, 1, 5},
    {1, 2, 0}, {2, 2, 1}, {3, 2, 2}, {ckMultiply, 2, 3}, {ckPlusMinus, 2, 4}, {22, 2, 5},
    {0, 3, 0}, {ckZeroZero, 3, 1}, {ckDot, 3, 2}, {ckAdd, 3, 3}, {ckEquals, 3, 4}, {23, 3, 5},
};

int operatorTag(QChar c)
{
    switch (c.unicode()) {
    case '%': return ckPercent;
    case '*': return ckMultiply;
    case '+': return ckAdd;
    case '-': return ckSubtract;
    case '/': return ckDivide;
    case '=': return ckEquals;
    // Not 0, because 0 is the tag of the digit key; callers test for tag >= 0.
    default: return -1;
    }
}

}  // namespace

// Draws a plus sign for "Plus"; every other name gets the calculator picture, a frame with a
// filled display and two rows of three dots.
QPixmap LibraryGlyph(const QString &name)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QPen(QColor(40, 40, 40), 1.5));
    if (name == QLatin1String("Plus")) {
        p.drawLine(7, 2, 7, 12);
        p.drawLine(2, 7, 12, 7);
    } else {
        p.drawRect(2, 1, 10, 12);
        p.fillRect(4, 3, 6, 3, QColor(40, 40, 40));
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                p.drawPoint(4 + c * 3, 8 + r * 3);
    }
    return pixmap;
}

TDropCalculatorButton::TDropCalculatorButton(QWidget *parent) : QToolButton(parent)
{
    setCursor(Qt::ArrowCursor);
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("ماشین حساب"));
}

void TDropCalculatorButton::mousePressEvent(QMouseEvent *event)
{
    // The button itself takes no focus, so the edit is focused by hand before the click is
    // handled.
    if (FocusControl && FocusControl->isEnabled() && !FocusControl->hasFocus())
        FocusControl->setFocus(Qt::MouseFocusReason);
    // Kept so that DoButtonClick can tell whether this press is the one that closed the calculator
    // window.
    LastPress = event->timestamp();
    QToolButton::mousePressEvent(event);
}

// The caption is kept apart from the tool button's own text, which stays unset, so the base class
// paints only the frame and icon and paintEvent adds the caption.
TCalculatorButton::TCalculatorButton(const QString &caption, int tag, QWidget *parent)
    : QToolButton(parent), m_caption(caption), m_tag(tag)
{
    setFocusPolicy(Qt::NoFocus);
}

QRect TCalculatorButton::CaptionRect() const
{
    // The trailing blanks of a caption only pad it; centring the visible characters keeps
    // "00" and "+/-" whole on narrow keys.
    const QFontMetrics metrics(font());
    const QString visible = m_caption.trimmed();
    QRect r(QPoint(0, 0), QSize(metrics.horizontalAdvance(visible), metrics.height()));
    r.moveCenter(rect().center());
    // The caption moves one pixel right and down while the key is held, to look pressed.
    if (isDown())
        r.translate(1, 1);
    return r;
}

void TCalculatorButton::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    p.setFont(font());
    p.setLayoutDirection(Qt::LeftToRight);  // "+/-" must not be mirrored into "-/+"
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    QTextOption option(Qt::AlignCenter);
    option.setTextDirection(Qt::LeftToRight);
    option.setWrapMode(QTextOption::NoWrap);
    // The two extra pixels on each side leave the text layout some slack around the measured
    // width.
    p.drawText(QRectF(CaptionRect()).adjusted(-2, 0, 2, 0), m_caption.trimmed(), option);
}

TTabForm::TTabForm(QWidget *edit, TCalculatorHost *host, const TCalculatorLook &look, const TExtraButtons &extra,
                   bool currency, bool allowDecimals)
    : QFrame(edit, Qt::Popup | Qt::FramelessWindowHint), m_host(host)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TTabForm"));
    MarkAsDropDown(this);
    SetPaletteColor(this, QPalette::Window, clBtnFace);
    setAutoFillBackground(true);
    ButtonWidth = look.ButtonWidth;
    ButtonHeight = look.ButtonHeight;
    // With a background picture on the keys, the rectangles behind them take the window's colour
    // instead of the key colour.
    ButtonColor = look.ButtonBkg.isNull() ? look.ButtonColor : look.Color;
    for (int i = 1; i <= 4; ++i)
        SetEx(i, !extra.At(i).isEmpty());
    const int columns = extra.Any() ? 6 : 5;
    // Each key takes its own size plus a gap of 2. Keys 30 wide in five columns give 32 * 5 + 4 =
    // 164 pixels; a sixth column is added when there is at least one extra key.
    setFixedSize((ButtonWidth + 2) * columns + 4, (ButtonHeight + 2) * 4 + 4);
    const QFont font = look.Font.ToQFont();
    for (const KeyPlace &place : kKeyPlaces) {
        if (place.tag >= 20 && !Ex(place.tag - 19))
            continue;
        auto *key = new TCalculatorButton(keyCaption(place.tag, extra), place.tag, this);
        key->setObjectName(QStringLiteral("key%1").arg(place.tag));
        key->setFont(font);
        key->setAutoRaise(look.Flat);
        if (!look.ButtonBkg.isNull()) {
            key->setIcon(look.ButtonBkg);
            key->setIconSize(look.ButtonBkg.size());
        }
        // Stored positions count from the left, whatever the layout direction.
        key->setGeometry(2 + place.column * (ButtonWidth + 2), 2 + place.row * (ButtonHeight + 2), ButtonWidth,
                         ButtonHeight);
        if (place.tag == ckPlusMinus)
            key->setEnabled(!currency);
        if (place.tag == ckDot)
            key->setEnabled(allowDecimals);
        connect(key, &QToolButton::clicked, this, [this, key] { m_host->CalculatorButton(key->Tag(), key); });
    }
}

TCalculatorButton *TTabForm::Key(int tag) const
{
    return findChild<TCalculatorButton *>(QStringLiteral("key%1").arg(tag));
}

// Opens below the edit, or above it when the lower side is short and the upper side has room. On a
// screen ending at 1080, with the edit at 1000 and a window 108 high, 1108 passes the end and 892
// is above 0, so the top becomes 892. Without a screen its height counts as 0, which favours the
// upper side.
void TTabForm::Place(QWidget *edit)
{
    const QPoint origin = edit->mapToGlobal(QPoint(0, 0));
    const QScreen *screen = edit->screen();
    const int screenHeight = screen ? screen->geometry().bottom() + 1 : 0;
    const int y = origin.y();
    int top;
    if (!(screenHeight > y + height()) && y - height() > 0)
        top = y - height();
    else
        top = y + edit->height();
    move(origin.x(), top);
}

void TTabForm::keyPressEvent(QKeyEvent *event)
{
    // The host returns true when the key ends the calculation window.
    if (m_host->CalculatorKey(event))
        close();
}

void TTabForm::mousePressEvent(QMouseEvent *event)
{
    // A popup also receives presses made outside it, and the base handler closes the window on
    // them. The position and time must therefore be noted before the base call, since hideEvent
    // passes them on.
    if (!rect().contains(event->position().toPoint())) {
        m_pressOutside = true;
        m_pressPos = event->globalPosition().toPoint();
        m_pressTime = event->timestamp();
    }
    QFrame::mousePressEvent(event);
}

void TTabForm::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_closed) {
        // Set before the host is told and before close(), so a further hide event cannot report
        // the closing twice. As the window deletes itself on close, the host must drop its pointer
        // in CalculatorClosing.
        m_closed = true;
        m_host->CalculatorClosing(m_pressOutside ? &m_pressPos : nullptr, m_pressTime);
        close();  // hidden by the platform or closed: either way the window goes
    }
}

void TTabForm::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    const QColor color = ToQColor(ButtonColor);
    p.setPen(color);
    p.setBrush(color);
    for (const KeyPlace &place : kKeyPlaces) {
        const bool extraKey = place.tag >= 20;
        if (place.tag == ckClear || (extraKey && !Ex(place.tag - 19)))
            continue;
        p.drawRect(2 + place.column * (ButtonWidth + 2), 2 + place.row * (ButtonHeight + 2), ButtonWidth - 1,
                   ButtonHeight - 1);
    }
}

// ---------------------------------------------------------------------------------

TCalcEditBase::TCalcEditBase(QWidget *parent) : TRuledEdit(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -14));
    SetColor(m_color);
    setDragEnabled(false);
    m_calcButton = new TDropCalculatorButton(this);
    m_calcButton->FocusControl = this;
    m_calcButton->setIcon(LibraryGlyph(QStringLiteral("Calc")));
    // Stays hidden until a derived class lays it out.
    m_calcButton->hide();
    connect(m_calcButton, &QToolButton::clicked, this, [this] { DoButtonClick(m_calcButton); });
    // textChanged is also emitted for changes made by code, unlike textEdited, so setText goes
    // through the same regrouping and notification as typing.
    connect(this, &QLineEdit::textChanged, this, [this] { textChangedByAnyone(); });
}

TCalcEditBase::~TCalcEditBase()
{
    // Close the window while this edit can still take its closing note.
    delete m_calcForm.data();
}

void TCalcEditBase::SetColor(TColor color)
{
    m_color = color;
    SetEditPalette(this, {QPalette::Base}, color, EditStyleColor(&TEditStyle::DisableColor));
}

void TCalcEditBase::ApplyStyleColor(TColor TEditStyle::*which)
{
    if (const auto color = EditStyleColor(which))
        SetColor(*color);
}

void TCalcEditBase::changeEvent(QEvent *event)
{
    TRuledEdit::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (const auto color = EnabledColor(isEnabled(), hasFocus()))
        SetColor(*color);
}

void TCalcEditBase::focusInEvent(QFocusEvent *event)
{
    TRuledEdit::focusInEvent(event);
    // Selecting all is skipped when focus comes back from a popup or with the window, which keeps
    // the caret where it was, and while the left button is down, because that press places the
    // caret itself.
    if (AutoSelect && event->reason() != Qt::PopupFocusReason && event->reason() != Qt::ActiveWindowFocusReason &&
        !(QGuiApplication::mouseButtons() & Qt::LeftButton))
        selectAll();
}

void TCalcEditBase::DoEnter()
{
    ApplyStyleColor(&TEditStyle::FocusedColor);
    // The baseline for DoExit: OnEditValueChange fires there only if the text differs from this
    // one.
    m_oldValue = text();
}

void TCalcEditBase::DoExit()
{
    ApplyStyleColor(&TEditStyle::Color);
    if (OnEditValueChange && text() != m_oldValue)
        OnEditValueChange(this);
}

void TCalcEditBase::textChangedByAnyone()
{
    // The setText below emits textChanged again; the flag ends that nested call, so OnChange runs
    // once, after the caret has been put back.
    if (m_regrouping)
        return;
    // Up to three characters need no separator, so they are left alone, as is an edit without a
    // parent.
    if (Grouped() && parentWidget() && text().size() > 3) {
        const EditState grouped = RegroupKeepingCaret({NormalizeDigits(text()), cursorPosition(), 0});
        if (grouped.text != text()) {
            m_regrouping = true;
            setText(grouped.text);
            setCursorPosition(grouped.selStart);
            m_regrouping = false;
        }
    }
    if (OnChange)
        OnChange();
}

long double TCalcEditBase::Value() const
{
    // Empty text and text that cannot be parsed both read as 0, so callers cannot tell them from a
    // real zero.
    return ParseAmount(text().isEmpty() ? QStringLiteral("0") : text()).value_or(0);
}

void TCalcEditBase::PostEditValue()
{
    // Moving the baseline first keeps DoExit from reporting the same text again.
    m_oldValue = text();
    if (OnEditValueChange)
        OnEditValueChange(this);
}

void TCalcEditBase::FireValueChangeIfChanged()
{
    if (OnEditValueChange && text() != m_oldValue) {
        // Moved before the callback runs, so a handler that writes the same value back does not
        // trigger itself again.
        m_oldValue = text();
        OnEditValueChange(this);
    }
}

void TCalcEditBase::ShowBalloon(const Balloon &balloon)
{
    ShowControlBalloon(this, balloon.title, balloon.text);
}

void TCalcEditBase::ApplyOutcome(const KeyOutcome &outcome)
{
    // Stored before the text is applied, because a text change can run OnChange handlers, which
    // should find the matching calculation state.
    m_calc = outcome.calc;
    TRuledEdit::ApplyOutcome(outcome);
    if (outcome.balloon)
        ShowBalloon(*outcome.balloon);
}

void TCalcEditBase::ApplyCalcOutcome(const CalcOutcome &c)
{
    m_calc = c.calc;
    ApplyText(c.text, int(c.text.size()) + 8);
    if (c.beep)
        Beep();
    if (c.balloon)
        ShowBalloon(*c.balloon);
}

void TCalcEditBase::OpenCalculatorWith(const TCalculatorLook &look, const TExtraButtons &extra)
{
    // One window at a time; CalculatorClosing clears the pointer.
    if (m_calcForm)
        return;
    const CalcConfig c = CalculatorConfig();
    m_calcForm = new TTabForm(this, this, look, extra, c.currency, c.allowDecimals);
    m_calcForm->Place(this);
    m_calcForm->show();
    m_calcForm->Place(this);
    m_calcForm->setFocus(Qt::PopupFocusReason);
}

void TCalcEditBase::DoButtonClick(QObject *sender)
{
    // Where the platform hands the closing press on to the button, that same press
    // must not open the window again; a later click always opens it.
    if (!(m_closeClick && m_calcButton->LastPress == m_closePressTime))
        OpenCalculator();
    // The mark is good for one click. If it stayed set, it would describe an earlier closing.
    m_closeClick = false;
    CalcButtonClicked(sender);
}

// Called from the window's hideEvent; pressPos is null when no outside press was recorded, as
// after Escape. The press time is compared with the button's LastPress in DoButtonClick.
void TCalcEditBase::CalculatorClosing(const QPoint *pressPos, quint64 pressTime)
{
    // A press over the edit or its button closed the window: that click must not open it again.
    QRect area(mapToGlobal(QPoint(0, 0)), size());
    area.adjust(-16, 0, 0, 0);
    m_closeClick = pressPos && area.contains(*pressPos);
    m_closePressTime = pressTime;
    m_calcForm = nullptr;
}

void TCalcEditBase::CalculatorButton(int tag, QObject *)
{
    CalculatorKeyHook();
    // The leading :: picks the free function; the member of the same name would hide it.
    ApplyCalcOutcome(::CalculatorKey(CalculatorConfig(), m_calc, text(), tag));
}

// Handles a key typed while the window is open and returns true when the window should close.
// Escape closes without calculating, while Enter first works out the result as the equals key
// does.
bool TCalcEditBase::CalculatorKey(QKeyEvent *event)
{
    CalculatorKeyHook();
    const int key = event->key();
    if (key == Qt::Key_Escape || ClosesCalculator(key))
        return true;
    const CalcConfig config = CalculatorConfig();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        ApplyCalcOutcome(::CalculatorKey(config, m_calc, text(), ckEquals));
        return true;
    }
    if (key == Qt::Key_Backspace) {
        ApplyText(CalculatorBackspace(text()), int(text().size()));
        return false;
    }
    // Digits are normalized before the comparison with '0' to '9' below. Keys that give no text,
    // or more than one character, are ignored.
    const QString typed = NormalizeDigits(event->text());
    if (typed.size() != 1)
        return false;
    const QChar c = typed.at(0);
    if (c == QLatin1Char('.')) {
        // A second point is ignored silently; a point that would exceed the edit's length beeps.
        if (config.allowDecimals && !text().contains(QLatin1Char('.'))) {
            if (FitsMaxLength(m_maxLength, Grouped(), text() + QLatin1Char('.')))
                ApplyText(text() + QLatin1Char('.'), int(text().size()) + 1);
            else
                Beep();
        }
    } else if (c.unicode() >= '0' && c.unicode() <= '9') {
        // A digit's tag is its value, so '7' becomes tag 7.
        ApplyCalcOutcome(::CalculatorKey(config, m_calc, text(), c.unicode() - '0'));
    } else if (c == QLatin1Char('C') || c == QLatin1Char('c')) {
        // Drops the pending operation along with the shown number, so the next key starts from 0.
        m_calc = CalcState{0, opNone, true};
        ApplyText(QStringLiteral("0"), 1);
    } else if (const int tag = operatorTag(c); tag >= 0) {
        ApplyCalcOutcome(::CalculatorKey(config, m_calc, text(), tag));
    }
    return false;
}

// ---------------------------------------------------------------------------------

TSmartEdit_NRL::TSmartEdit_NRL(QWidget *parent) : TCalcEditBase(parent)
{
    m_glyph = LibraryGlyph(QStringLiteral("Calc"));
    m_spinButton = new QWidget(this);
    auto *spinLayout = new QVBoxLayout(m_spinButton);
    spinLayout->setContentsMargins(0, 0, 0, 0);
    spinLayout->setSpacing(0);
    for (int direction : {1, -1}) {
        auto *arrow = new QToolButton(m_spinButton);
        arrow->setObjectName(direction > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        arrow->setArrowType(direction > 0 ? Qt::UpArrow : Qt::DownArrow);
        arrow->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow down repeats clicked, and each repeat is one full step through spin().
        arrow->setAutoRepeat(true);
        arrow->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        spinLayout->addWidget(arrow);
        connect(arrow, &QToolButton::clicked, this, [this, direction] { spin(direction); });
    }
    m_spinButton->setFixedWidth(16);
    m_spinButton->hide();
    layoutButtons();
}

// Gathers the current settings afresh for each key, so a changed property takes effect at once.
// The range counts as checked under the same two flags that ValueToShow uses.
SmartEditConfig TSmartEdit_NRL::rulesConfig() const
{
    SmartEditConfig c;
    c.editType = m_editType;
    c.valueType = m_valueType;
    c.precision = m_precision;
    c.maxLength = m_maxLength;
    c.readOnly = isReadOnly();
    c.editorEnabled = m_editorEnabled;
    c.rangeChecked = m_spin.Visible || m_spin.ValidateRange;
    c.calculator = m_calculator;
    return c;
}

KeyOutcome TSmartEdit_NRL::RuleKey(const EditState &state, char16_t key)
{
    return SmartEditKey(rulesConfig(), state, m_calc, key);
}

KeyOutcome TSmartEdit_NRL::RuleInsert(const EditState &state, const QString &inserted)
{
    return SmartEditInsert(rulesConfig(), state, m_calc, inserted);
}

bool TSmartEdit_NRL::AcceptsInsert() const
{
    // Number modes also need m_editorEnabled; plain text only needs the edit to be writable.
    return !isReadOnly() && (m_editType == etString || m_editorEnabled);
}

bool TSmartEdit_NRL::SpecialKey(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        if (m_calculator)
            OpenCalculator();
        // A plain Insert is used up even with the calculator off, so it never reaches the normal
        // key handling.
        return true;
    }
    return false;
}

bool TSmartEdit_NRL::ClosesCalculator(int key) const
{
    // Insert opens the window through SpecialKey, and here the same key closes it again.
    return key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Insert;
}

void TSmartEdit_NRL::CalcButtonClicked(QObject *sender)
{
    if (OnClickBtn)
        OnClickBtn(sender);
}

void TSmartEdit_NRL::resizeEvent(QResizeEvent *event)
{
    TCalcEditBase::resizeEvent(event);
    layoutButtons();
}

// Shows at most one of the two, with the calculator winning over the spin arrows, and reserves the
// space it takes. The text margin is 20 + 3 = 23 beside the calculator button, 16 + 3 = 19 beside
// the arrows and 3 with neither.
void TSmartEdit_NRL::layoutButtons()
{
    // The buttons sit at the left end of the right-to-left edit.
    int left = 3;
    const int h = std::max(0, height() - 4);
    if (m_calculator) {
        m_spinButton->hide();
        m_calcButton->setGeometry(1, 2, 20, h);
        m_calcButton->show();
        left = m_calcButton->width() + 3;
    } else if (m_spin.Visible) {
        m_calcButton->hide();
        m_spinButton->setGeometry(1, 2, m_spinButton->width(), h);
        m_spinButton->show();
        left = m_spinButton->width() + 3;
    } else {
        m_calcButton->hide();
        m_spinButton->hide();
    }
    setTextMargins(left, 0, 0, 0);
}

void TSmartEdit_NRL::SetEditType(TEditType value)
{
    const TEditType old = m_editType;
    m_editType = value;
    FreeText = value == etString;
    // Free text may hold no number at all, so a number mode entered from it starts at 0.
    if (old == etString && value != etString)
        setText(QStringLiteral("0"));
    switch (value) {
    case etString:
        m_calculator = false;
        m_spin.Visible = false;
        // 15 and 19 are the limits the number modes fill in, so they are lifted again for free
        // text; other limits are kept.
        if (m_maxLength == 15 || m_maxLength == 19)
            m_maxLength = 0;
        break;
    case etNumeric:
        if (m_maxLength == 0)
            m_maxLength = 15;
        setText(StripThousandSeparators(text()));
        break;
    case etCurrency:
        // Room for 15 digits and the 4 separators between their groups of three: 15 + 4 = 19. A
        // limit already set is left alone.
        if (m_maxLength == 0)
            m_maxLength = 19;
        setText(AddThousandSeparators(StripThousandSeparators(text())));
        break;
    }
    layoutButtons();
}

void TSmartEdit_NRL::SetValueType(TValueType value)
{
    // Drops the fraction toward zero, so 12.75 becomes 12 and -12.75 becomes -12. The text is set
    // directly, so OnEditValueChange waits until the edit is left.
    if (value == vtInt && m_valueType == vtFloat && m_editType != etString)
        setText(FormatAmount(std::trunc(Value())));
    m_valueType = value;
}

void TSmartEdit_NRL::SetPrecision(int value)
{
    // Only a change to 0 rewrites the text; going from 3 places to 2 leaves the shown digits until
    // the next write of Value.
    if (value == 0 && m_precision != 0 && m_editType != etString)
        setText(FormatAmount(std::trunc(Value())));
    m_precision = value;
}

void TSmartEdit_NRL::SetCalculator(bool value)
{
    // Checked before anything is stored, so a refused call leaves the edit unchanged.
    if (value && m_editType == etString)
        throw std::logic_error(kNumericOnly);
    m_calculator = value;
    layoutButtons();
    update();
}

void TSmartEdit_NRL::SetEditorEnabled(bool value)
{
    m_editorEnabled = value;
    setReadOnly(!value);
}

void TSmartEdit_NRL::SetPasswordChar(QChar value)
{
    if (value == m_passwordChar)
        return;
    m_passwordChar = value;
    // A null character shows the text, and any other character hides it.
    setEchoMode(value.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

void TSmartEdit_NRL::SetSpinButtons(const TSpinButtons &spin)
{
    m_spin = spin;
}

void TSmartEdit_NRL::SetSpinVisible(bool visible)
{
    m_spin.Visible = visible;
    layoutButtons();
    update();
}

void TSmartEdit_NRL::SetButtonGlyph(const QPixmap &glyph)
{
    // A null picture brings back the default glyph.
    m_glyph = glyph.isNull() ? LibraryGlyph(QStringLiteral("Calc")) : glyph;
    m_calcButton->setIcon(m_glyph);
}

void TSmartEdit_NRL::spin(int direction)
{
    if (isReadOnly()) {
        Beep();
        return;
    }
    const long double next = Value() + direction * m_spin.Increment;
    // Measures the text as it would be shown, after rounding and clamping. With a limit of 3, no
    // grouping and no range, a step from 999 would need the four characters of 1000, so it beeps
    // and the value stays.
    if (!FitsMaxLength(m_maxLength, Grouped(), FormatAmount(ValueToShow(next, m_precision, m_spin)))) {
        Beep();  // one more step would not fit the edit's length
        return;
    }
    SetValue(next);
}



// Does not check the length limit or the read-only state; callers acting for the user, such as
// spin, do so first. OnEditValueChange fires only if the resulting text differs from the
// remembered one.
void TSmartEdit_NRL::SetValue(long double value)
{
    setText(FormatAmount(ValueToShow(value, m_precision, m_spin)));
    FireValueChangeIfChanged();
}

bool TSmartEdit_NRL::IsEmpty() const
{
    // In a number mode a lone "0" is the resting text and counts as empty; in free text it is
    // content.
    return text().isEmpty() || (text() == QLatin1String("0") && m_editType != etString);
}

void TSmartEdit_NRL::Clear()
{
    clear();
    // A number edit never rests on empty text, so OnChange can run twice here, first for the empty
    // text and then for "0".
    if (m_editType != etString)
        setText(QStringLiteral("0"));
    ResetCalculator();  // a cleared edit starts a new calculation too
}

QString TSmartEdit_NRL::Alphabetic() const
{
    if (m_editType == etString)
        return QString();
    // Separators are removed first, so the spelling works on the bare number.
    return SpellAmount(NormalizeDigits(StripThousandSeparators(text())));
}

void TSmartEdit_NRL::Loaded()
{
    auto *manager = SettingManager();
    if (!manager)
        return;
    const TEditStyle &style = manager->EditStyle();
    SetColor(style.Color);
    const bool numeric = m_editType == etNumeric, currency = m_editType == etCurrency;
    // When the mode gives no answer, the edit keeps its own calculator setting.
    if (const auto on = CalculatorByMode(style.CalculatorMode, numeric, currency))
        SetCalculator(*on);
    // The style fills in only a precision still at 0, so one set on the edit wins. It is stored
    // directly, without the text change that SetPrecision may make.
    if (m_precision == 0) {
        if (currency)
            m_precision = style.PrecisionCurrency;
        else if (numeric)
            m_precision = style.PrecisionNumeric;
    }
}

void TSmartEdit_NRL::DoExit()
{
    ApplyStyleColor(&TEditStyle::Color);
    if ((m_spin.Visible || m_spin.ValidateRange) && m_spin.RangeInForce()) {
        const long double v = Value();
        // SetValue clamps the number and, if it fires the event, moves m_oldValue too, so the
        // check below does not fire again. With a minimum of 10, entering at "10" and typing 5
        // ends at "10" with no event at all.
        if (v < m_spin.MinValue || v > m_spin.MaxValue)
            SetValue(v);
    }
    if (OnEditValueChange && text() != m_oldValue)
        OnEditValueChange(this);
}

bool TSmartEdit_NRL::IsValidChar(QChar key) const
{
    return IsValidSpinChar(m_editorEnabled, key.unicode());
}

QWidget *TSmartEdit_NRL::FindParentForm(QWidget *control) const
{
    return control ? control->window() : nullptr;
}

// Tags below 20 are calculator keys for the base class. The extra keys hand the current amount to
// OnExtraButtonClick, and the text is rewritten only if v has changed afterwards.
void TSmartEdit_NRL::CalculatorButton(int tag, QObject *sender)
{
    if (tag < 20) {
        TCalcEditBase::CalculatorButton(tag, sender);
        return;
    }
    CalculatorKeyHook();
    // The callback then starts from a visible 0 instead of an empty edit.
    if (text().isEmpty())
        setText(QStringLiteral("0"));
    long double v = Value();
    const long double before = v;
    if (OnExtraButtonClick)
        OnExtraButtonClick(sender, tag - 18, v);
    if (v == before)
        return;
    // The result is held within the largest amount but is neither rounded to the precision nor
    // clamped to the spin range; DoExit applies the range later.
    const QString shown = FormatAmount(std::clamp(v, -kMaxAmount, kMaxAmount));
    if (FitsMaxLength(m_maxLength, Grouped(), shown))
        setText(shown);
    else
        Beep();  // the key's result would not fit the edit's length
}

bool TSmartEdit_NRL::CalculatorKey(QKeyEvent *event)
{
    // Keys reach the window only while the calculator is on.
    return m_calculator && TCalcEditBase::CalculatorKey(event);
}
