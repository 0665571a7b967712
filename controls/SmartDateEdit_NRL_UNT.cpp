/*
 * Runs a line edit whose ten-character date is handled as two-character parts: day, month, year
 * and century. Keys, typed characters and clicks take a snapshot with State(), let a rule function
 * change it, and write it back with Apply(), so text, cursor and parsed parts change together. The
 * text follows m_calendarType, while Value() answers in m_calendarResultType. A popup calendar,
 * which works in solar dates, hands its day back through TakeCalendarDate. DoEnter must run before
 * DoExit, because the change report compares the text with the one kept on entry.
 */
#include "controls/SmartDateEdit_NRL_UNT.h"

#include "controls/PopupPlacement.h"

#include <QCoreApplication>
#include <QScopedValueRollback>

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "controls/Alphabetic_NRL_UNT.h"
#include "controls/Message_NRL_UNT.h"
#include "controls/ProcessDateNames.h"
#include "controls/SmartCalendar_NRL_UNT.h"
#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

// Value() returns this text in place of a date when a conversion fails, so a caller has to tell it
// from a date by comparing.
const QString kInvalidInput = QStringLiteral(u"ورودی صحیح نیست");

// An invalid date gives an empty string, which Init tests for.
QString GregorianText(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// No value means the key is not a navigation key, and keyPressEvent goes on to its other rules.
// Tab and Backtab share dkTab, so the direction is not passed on.
std::optional<TDateKey> DateKeyOf(int key)
{
    switch (key) {
    case Qt::Key_Left: return dkLeft;
    case Qt::Key_Right: return dkRight;
    case Qt::Key_Up: return dkUp;
    case Qt::Key_Down: return dkDown;
    case Qt::Key_Delete: return dkDelete;
    case Qt::Key_Home: return dkHome;
    case Qt::Key_End: return dkEnd;
    case Qt::Key_Tab: case Qt::Key_Backtab: return dkTab;
    default: return std::nullopt;
    }
}

// The keypad flag is masked out so that Ctrl with a keypad arrow still counts; Ctrl+Shift does
// not.
bool CtrlAlone(const QKeyEvent *e)
{
    return (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

}  // namespace

// The button has to exist before the closing SetEnabled call, which passes the enabled state on to
// it.
TSmartDateEdit_NRL::TSmartDateEdit_NRL(QWidget *parent) : QLineEdit(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -14));
    resize(120, 28);
    setLayoutDirection(Qt::RightToLeft);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setMaxLength(10);
    // Drops, the context menu and input methods are turned off here because each could insert text
    // without passing the character rules of keyPressEvent.
    setDragEnabled(false);
    setAcceptDrops(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setClearButtonEnabled(false);
    setMouseTracking(true);  // the hint follows the pointer

    m_button = new TDropButton(this);
    m_button->FocusControl = this;
    m_button->setIcon(QIcon(QStringLiteral(":/glyphs/calendar_M.xpm")));
    m_button->setToolTip(QStringLiteral(u"نمایش تقویم"));
    m_button->hide();
    connect(m_button, &QToolButton::clicked, this, &TSmartDateEdit_NRL::DoSideButtonClick);

    // The drop-down: a popup closes on any click outside it; that click is not
    // replayed, so a click on the button while it is open only closes it.
    m_privForm = new QFrame(this, Qt::Popup | Qt::FramelessWindowHint);
    m_privForm->setAttribute(Qt::WA_NoMouseReplay);
    MarkAsDropDown(m_privForm);
    // A thin frame, so the calendar stands apart from the form under it.
    m_privForm->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_privForm->setLineWidth(1);
    SetPaletteColor(m_privForm, QPalette::WindowText, RGBColor(96, 96, 96));
    auto *layout = new QVBoxLayout(m_privForm);
    layout->setContentsMargins(0, 0, 0, 0);
    m_smartCalendar = new TSmartCalendar_NRL(m_privForm);
    QPalette pal = m_smartCalendar->palette();
    pal.setColor(QPalette::Window, ToQColor(ColorToRGB(clBtnFace)));
    m_smartCalendar->setPalette(pal);
    QFont f = m_smartCalendar->font();
    f.setPointSize(10);
    m_smartCalendar->setFont(f);
    layout->addWidget(m_smartCalendar);
    // The grid has the focus while the popup is open, so its filter sees the keys; the frame's
    // filter is also needed to notice the popup hiding.
    m_privForm->installEventFilter(this);
    m_smartCalendar->Grid()->installEventFilter(this);
    // While m_browsing is set, an arrow key is being passed to the grid, and a click report raised
    // by it must not take the date and close the popup.
    m_smartCalendar->OnItemClick = [this](QObject *, const QString &, const QString &, const QString &) {
        if (!m_browsing)
            TakeCalendarDate();
    };

    Init();
    SetEnabled(true);
}

TSmartDateEdit_NRL::~TSmartDateEdit_NRL() = default;

// Starts from the stored parts and overlays the live text and selection, which QLineEdit may have
// changed since the last Apply. Without a selection, selStart is the cursor position and selLength
// is 0.
TDateEditState TSmartDateEdit_NRL::State() const
{
    TDateEditState s = m_state;
    s.text = text();
    s.selStart = hasSelectedText() ? selectionStart() : cursorPosition();
    s.selLength = int(selectedText().size());
    return s;
}

// Writes a whole snapshot back. The text goes first because setText moves the cursor and drops the
// selection, and it is skipped when equal so that an unchanged date does not go through setText
// again.
void TSmartDateEdit_NRL::Apply(const TDateEditState &state)
{
    m_state = state;
    if (text() != state.text)
        QLineEdit::setText(state.text);
    if (state.selLength > 0)
        setSelection(state.selStart, state.selLength);
    else
        setCursorPosition(state.selStart);
}

// The focus has to come first: focusInEvent selects the day, which would replace the part asked
// for here.
void TSmartDateEdit_NRL::SelectPart(TDateParts part)
{
    if (isEnabled() && isVisible() && !hasFocus())
        setFocus();
    setSelection(PartStart(part), 2);
}

// The parts are read again even when the text is the same, so m_state matches the value given. No
// validity check or balloon happens here; that is left to IsValid.
void TSmartDateEdit_NRL::SetText(const QString &value)
{
    if (text() != value)
        QLineEdit::setText(value);
    ReadDateParts(value, m_state);
}

// The common path of the four part setters. The setter works on a snapshot, so a cursor or
// selection it changes is applied along with the text.
void TSmartDateEdit_NRL::SetPart(void (*setter)(TDateEditState &, QString), const QString &s)
{
    TDateEditState st = State();
    setter(st, s);
    Apply(st);
}

void TSmartDateEdit_NRL::SetDay(const QString &s)
{
    SetPart(SetDayText, s);
}

void TSmartDateEdit_NRL::SetMonth(const QString &s)
{
    SetPart(SetMonthText, s);
}

void TSmartDateEdit_NRL::SetYear(const QString &s)
{
    SetPart(SetYearText, s);
}

void TSmartDateEdit_NRL::SetCentury(const QString &s)
{
    SetPart(SetCenturyText, s);
}

// Fills in today's date in the calendar the edit currently shows.
void TSmartDateEdit_NRL::Init()
{
    if (m_calendarType == ctGregorian) {
        const QString today = GregorianText(QDate::currentDate());
        if (!today.isEmpty()) {
            SetText(today);
            return;
        }
    }
    SetText(TFaDate(QDateTime::currentDateTime()).ToDateString());
}

// Normalises all four parts in one snapshot and writes once, so the edit never shows a
// half-normalised date. Nothing is reported; IsValid gives the verdict.
void TSmartDateEdit_NRL::VerifyDate()
{
    TDateEditState st = State();
    for (TDateParts p : {Day, Month, Year, Century})
        NormalizePart(st, p);
    Apply(st);
}

// Besides answering, this shows a balloon whenever the check returns a message. Code that needs
// only the verdict, as mouseMoveEvent does, calls ValidateDateText itself.
bool TSmartDateEdit_NRL::IsValid()
{
    const TDateValidation v = ValidateDateText(text(), m_calendarType, m_minDate, m_maxDate);
    if (!v.message.isEmpty())
        m_balloon = ShowControlBalloon(this, QStringLiteral(u"تاريخ نامعتبر"), v.message);
    return v.valid;
}

// Reads the parts as Gregorian numbers, so it has a meaning only while the edit is Gregorian; a
// solar 1403 would be taken as the Gregorian year 1403. The callers check m_calendarType first.
std::optional<QDate> TSmartDateEdit_NRL::GregorianDate() const
{
    const QDate d(GetYear(), GetMonth(), GetDay());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

// With equal calendar types the text is returned as it stands, unchecked. Otherwise the day is
// converted: a Gregorian edit showing 2024/03/20 with a solar result gives 1403/01/01. An
// impossible date or a failed conversion gives kInvalidInput instead of an exception.
QString TSmartDateEdit_NRL::Value() const
{
    if (m_calendarType == m_calendarResultType)
        return text();
    try {
        if (m_calendarType == ctGregorian) {
            const auto d = GregorianDate();
            if (!d)
                return kInvalidInput;
            return TFaDate::CreateByGregorianDate(QDateTime(*d, QTime())).ToDateString();
        }
        return GregorianText(TFaDate(text()).ToGregorianDate().date());
    } catch (const std::exception &) {
        return kInvalidInput;
    }
}

// Spells the date in the edit's own calendar, whatever the result type is. Unlike Value, an
// impossible Gregorian date throws EConvertError here.
QString TSmartDateEdit_NRL::Alphabetic(bool IsShowDayName)
{
    if (m_calendarType == ctSolar) {
        const QString words = SpellSolarDate(text(), TProcessDateNames::Instance().SolarMonthNames());
        if (!IsShowDayName)
            return words;
        return TFaDate(quint16(GetYear()), quint16(GetMonth()), quint16(GetDay())).DayName() + words;
    }
    TProcessDateNames &names = TProcessDateNames::Instance();
    names.SetLongDayNames(EnglishLongDayNames());
    names.SetLongMonthNames(EnglishLongMonthNames());
    const auto d = GregorianDate();
    if (!d)
        throw EConvertError("Invalid argument to date encode");
    return names.FormatGregorian(*d, IsShowDayName ? QStringLiteral("dddd dd mmmm yyyy") : QStringLiteral("dd mmmm yyyy"));
}

// The text is converted before m_calendarType changes, because it must still be read by the old
// calendar. A conversion that throws therefore leaves both the text and the type as they were.
void TSmartDateEdit_NRL::SetCalendarType(TCalendarType value)
{
    if (value == m_calendarType)
        return;
    if (value == ctGregorian) {
        const QString converted = GregorianText(TFaDate(text()).ToGregorianDate().date());
        m_calendarType = value;
        SetText(converted);
        m_button->setIcon(QIcon(QStringLiteral(":/glyphs/calendar_S.xpm")));
        m_button->setToolTip(QStringLiteral(u"نمایش تاریخ شمسی"));
    } else {
        const QDate d(GetYear(), GetMonth(), GetDay());
        if (!d.isValid())
            throw EConvertError("Invalid argument to date encode");
        m_calendarType = value;
        SetText(TFaDate::CreateByGregorianDate(QDateTime(d, QTime())).ToDateString());
        m_button->setIcon(QIcon(QStringLiteral(":/glyphs/calendar_M.xpm")));
        m_button->setToolTip(QStringLiteral(u"نمایش تاریخ میلادی"));
    }
}

// The flag is set before LayoutButton, which reads it to decide the text margin. Alt+Down also
// opens the calendar only while this flag is on.
void TSmartDateEdit_NRL::SetCalendarButton(bool value)
{
    m_calendarButton = value;
    m_button->setVisible(value);
    LayoutButton();
    update();
}

// The edit is kept at least a quarter taller than its font: a font height of 18 gives 18 + 4 = 22,
// by integer division. The resize may come back here through resizeEvent, but the height then
// suffices and the recursion ends.
void TSmartDateEdit_NRL::LayoutButton()
{
    const int minHeight = fontMetrics().height() + fontMetrics().height() / 4;
    if (height() < minHeight)
        resize(width(), minHeight);
    if (m_calendarButton) {
        const int w = std::max(m_button->sizeHint().width(), 20);
        m_button->setGeometry(1, 1, w, height() - 2);
        // The margin keeps the text clear of the button at the left edge; with the smallest button
        // width of 20 it is 23.
        setTextMargins(w + 3, 0, 0, 0);
    } else {
        setTextMargins(3, 0, 0, 0);
    }
}

void TSmartDateEdit_NRL::resizeEvent(QResizeEvent *e)
{
    QLineEdit::resizeEvent(e);
    LayoutButton();
}

void TSmartDateEdit_NRL::SetColor(TColor color)
{
    SetEditPalette(this, {QPalette::Base}, color, EditStyleColor(&TEditStyle::DisableColor));
}

// The member pointer picks which style colour to use. When the style offers none, the present
// colour stays.
void TSmartDateEdit_NRL::ApplyStyleColor(TColor TEditStyle::*which)
{
    if (const auto color = EditStyleColor(which))
        SetColor(*color);
}

// m_enabled keeps the value asked for here, whereas isEnabled() also turns false when a parent is
// disabled. The colour is chosen last because disabling a focused widget takes its focus away,
// which hasFocus() must already reflect.
void TSmartDateEdit_NRL::SetEnabled(bool value)
{
    QLineEdit::setEnabled(value);
    m_enabled = value;
    m_button->setEnabled(value);
    if (const auto color = EnabledColor(value, hasFocus()))
        SetColor(*color);
}

// Without a setting manager the constructor's values stay. The calendar type is set only when it
// differs, and setting it converts the text already shown. The month names go to the shared
// TProcessDateNames instance, so they reach beyond this edit.
void TSmartDateEdit_NRL::Loaded()
{
    auto *manager = SettingManager();
    if (!manager)
        return;
    SetColor(manager->EditStyle().Color);
    const TDateEditSetting &s = manager->DateEdit();
    if (s.CalendarButton != m_calendarButton)
        SetCalendarButton(s.CalendarButton);
    if (s.CalendarType != m_calendarType)
        SetCalendarType(s.CalendarType);
    if (s.CalendarResultType != m_calendarResultType)
        SetCalendarResultType(s.CalendarResultType);
    TProcessDateNames::Instance().SetSolarMonthNames(s.SolarMonthNames);
    TProcessDateNames::Instance().SetLongMonthNames(s.GregorianMonthNames);
}

void TSmartDateEdit_NRL::DoEnter()
{
    ApplyStyleColor(&TEditStyle::FocusedColor);
    // m_oldCursorPosition holds a date part, not a character index: the part that the next mouse
    // press normalises.
    m_oldCursorPosition = Day;
    setSelection(PartStart(Day), 2);
    m_oldValue = text();
}

void TSmartDateEdit_NRL::focusInEvent(QFocusEvent *e)
{
    QLineEdit::focusInEvent(e);
    setSelection(PartStart(Day), 2);  // not the whole text, whatever the reason
}

// Normalises the part under the cursor, then validates. OnEditValueChange fires only for a valid
// date that differs from the text on entry, so typing a change and undoing it by hand reports
// nothing.
void TSmartDateEdit_NRL::DoExit()
{
    ApplyStyleColor(&TEditStyle::Color);
    TDateEditState st = State();
    NormalizePart(st, PartAt(st.selStart));
    Apply(st);
    // IsValid stands first so that its balloon appears even when no handler is set.
    if (IsValid() && OnEditValueChange && text() != m_oldValue)
        OnEditValueChange(this);
}

bool TSmartDateEdit_NRL::event(QEvent *e)
{
    // Ctrl+Tab is swallowed before focus handling sees it.
    if (e->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) && CtrlAlone(k))
            return true;
    }
    return QLineEdit::event(e);
}

void TSmartDateEdit_NRL::keyPressEvent(QKeyEvent *e)
{
    // Alt+Down is consumed even when the calendar may not open, so it never reaches the part rules
    // as a plain Down.
    if (e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier)) {
        if (m_calendarButton && isEnabled() && !isReadOnly() && !m_privForm->isVisible())
            ShowDropDown();
        return;
    }
    // The rule function computes the whole new state. A key it does not swallow falls through to
    // the checks below, where one without text, such as Left, is ignored and so offered to the
    // parent.
    if (const auto key = DateKeyOf(e->key())) {
        const TDateKeyDownResult r = DateEditKeyDown(State(), *key, CtrlAlone(e));
        if (r.leftPart)
            m_oldCursorPosition = *r.leftPart;
        Apply(r.state);
        if (r.swallowed || *key == dkUp || *key == dkDown)
            return;  // the edit itself does nothing with Up and Down either
    }
    // These are the only keys handed to QLineEdit's own key handling, since neither changes the
    // text.
    if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Escape) {
        e->ignore();  // for the form's default and cancel buttons
        return;
    }
    const QString typed = e->text();
    // DateEditChar takes a single character, so keys without text and longer input are left to the
    // parent.
    if (typed.size() != 1) {
        e->ignore();
        return;
    }
    // Every other key reaches the text only through the character rules: the
    // edit's own editing keys (paste, cut, undo, word deletion) never run.
    const TDateCharResult r = DateEditChar(State(), typed.at(0));
    if (r.accepted && r.state.text != text())
        Apply(r.state);
}

// Runs for each key release, whichever branch of keyPressEvent took the press, and writes the
// adjusted state back.
void TSmartDateEdit_NRL::keyReleaseEvent(QKeyEvent *e)
{
    Apply(DateEditKeyUp(State()));
    e->accept();
}

// QLineEdit places the cursor first, and that position is kept in pos. The part being left is then
// normalised; if this moved the snapshot's cursor, all four parts are normalised. Finally the
// cursor is put back at pos, so tidying the text cannot shift it away from the click.
void TSmartDateEdit_NRL::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;  // no middle-click paste, no context menu
    QLineEdit::mousePressEvent(e);
    const int pos = cursorPosition();
    TDateEditState st = State();
    NormalizePart(st, m_oldCursorPosition);
    if (st.selStart != pos)
        for (TDateParts p : {Day, Month, Year, Century})
            NormalizePart(st, p);
    st.selStart = pos;
    st.selLength = 0;
    Apply(st);
    m_oldCursorPosition = PartAt(pos);
}

// Replaces the bare cursor left by the press with a selection of the whole part. In 2024/03/20 the
// month is characters 5 and 6, so a click between the 0 and the 3 ends with 03 selected.
void TSmartDateEdit_NRL::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton)
        return;
    QLineEdit::mouseReleaseEvent(e);
    setSelection(PartStart(PartAt(cursorPosition())), 2);
}

// The base handler is not called because it would select by word instead of by date part.
void TSmartDateEdit_NRL::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        setSelection(PartStart(PartAt(cursorPosition())), 2);
}

// Mouse tracking makes this run without a pressed button. A valid date sets a tooltip with the
// date in words; an invalid one shows the balloon.
void TSmartDateEdit_NRL::mouseMoveEvent(QMouseEvent *e)
{
    // Drag selection is of no use here: a part is always selected whole.
    e->accept();
    const TDateValidation v = ValidateDateText(text(), m_calendarType, m_minDate, m_maxDate);
    if (!v.valid) {
        // Only when no balloon is visible, or each small movement of the pointer would open
        // another.
        if ((!m_balloon || !m_balloon->isVisible()) && !v.message.isEmpty())
            IsValid();
        return;
    }
    if (m_calendarType == ctSolar)
        setToolTip(TFaDate(text()).ToString(QStringLiteral(u"dddd dd mmmm سال yyyy")));
    else if (const auto d = GregorianDate())
        setToolTip(TProcessDateNames::Instance().FormatGregorian(*d, QStringLiteral(u"dddd dd mmmm سال yyyy")));
}

// Text composed by an input method would be inserted by QLineEdit without going through
// DateEditChar.
void TSmartDateEdit_NRL::inputMethodEvent(QInputMethodEvent *e)
{
    e->ignore();
}

void TSmartDateEdit_NRL::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
}

void TSmartDateEdit_NRL::dragEnterEvent(QDragEnterEvent *e)
{
    e->ignore();
}

void TSmartDateEdit_NRL::dropEvent(QDropEvent *e)
{
    e->ignore();
}

// The handler runs before the popup opens, so a date it sets is the one the calendar starts on.
void TSmartDateEdit_NRL::DoSideButtonClick()
{
    if (OnButtonClick)
        OnButtonClick(this);
    if (m_privForm->isVisible())
        CloseDropDown();
    else
        ShowDropDown();
}

void TSmartDateEdit_NRL::ShowDropDown()
{
    // The calendar expects a solar date, so a Gregorian day is converted before it is passed on.
    QString initial = text();
    if (m_calendarType == ctGregorian) {
        if (const auto d = GregorianDate())
            initial = TFaDate::CreateByGregorianDate(QDateTime(*d, QTime())).ToDateString();
    }
    // Always opens on the edit's day, also when the calendar was left elsewhere last time.
    m_smartCalendar->ForgetInitialDate();
    m_smartCalendar->SetInitialDate(initial);
    m_privForm->setFont(font());
    // The calendar's own size: the form's layout may have squeezed the calendar while
    // the form was hidden, so its present size says nothing.
    m_privForm->resize(m_smartCalendar->sizeHint());
    QPoint at = mapToGlobal(QPoint(0, height()));
    const QScreen *s = screen();
    // Opens above the edit when the popup would end within 20 pixels of the screen's bottom. On a
    // screen 900 high, an edit 28 high with its top at 700 and a popup of 250 give 728 + 250 =
    // 978, over 880, so the popup moves to 728 - 250 - 28 = 450 and ends at the edit's top.
    if (s && at.y() + m_privForm->height() > s->geometry().height() - 20)
        at.setY(at.y() - m_privForm->height() - height());
    at.setX(DropDownLeft(this, m_privForm->width()));
    m_privForm->move(at);
    m_privForm->show();
    // The grid needs the focus for the arrows, Enter and Escape to reach eventFilter.
    m_smartCalendar->Grid()->setFocus();
}

// Takes the calendar's chosen day into the edit. If the conversion fails, the text is kept and the
// popup stays open. OnEditValueChange is not called here; DoExit does that.
void TSmartDateEdit_NRL::TakeCalendarDate()
{
    QString date = m_smartCalendar->SelectDate();
    if (m_calendarType == ctGregorian) {
        // The calendar is Persian; a Gregorian edit takes the same day.
        try {
            date = GregorianText(TFaDate(date).ToGregorianDate().date());
        } catch (const std::exception &) {
            return;
        }
    }
    SetText(date);
    CloseDropDown();
}

// Hiding raises the Hide event that eventFilter answers by selecting the day again, so closing by
// an outside click ends the same way.
void TSmartDateEdit_NRL::CloseDropDown()
{
    m_privForm->hide();
}

// Tab, F4 and Escape close the popup without taking a date, while Enter takes the calendar's day.
// These keys are consumed, so the calendar does not act on them as well.
bool TSmartDateEdit_NRL::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(e)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_F4 || key == Qt::Key_Escape) {
            CloseDropDown();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            TakeCalendarDate();
            return true;
        }
        // The arrows only move through the days; Enter or a click picks one.
        const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
        // The arrow is sent to the grid again with m_browsing set. The nested call of this filter
        // then skips this branch and lets the grid move, while OnItemClick is ignored. The
        // rollback clears the flag on return, and true is answered because the grid has already
        // had the key.
        if (arrow && watched == m_smartCalendar->Grid() && !m_browsing) {
            const QScopedValueRollback browsing(m_browsing, true);
            QCoreApplication::sendEvent(watched, e);
            return true;
        }
    } else if (watched == m_privForm && e->type() == QEvent::Hide) {
        update();
        setSelection(PartStart(Day), 2);
    }
    return QLineEdit::eventFilter(watched, e);
}
