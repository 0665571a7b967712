#pragma once

#include <QLineEdit>
#include <QPointer>
#include <functional>

#include "controls/DateEditRules.h"
#include "controls/SmartButtonEdit_NRL_UNT.h"
#include "controls/SmartCalendar_NRL_UNT.h"
#include "controls/StyledControl.h"

class QFrame;
class TSmartCalendar_NRL;

// The date field: always the ten characters "yyyy/mm/dd", typed part by part
// under the key rules; no other way puts text into it (paste, cut, undo, drops,
// the selection's middle-click paste, input methods and the context menu are closed).
class TSmartDateEdit_NRL : public QLineEdit, public TStyledControl {
    Q_OBJECT
public:
    using TNotifyEvent = std::function<void(QObject *sender)>;

    explicit TSmartDateEdit_NRL(QWidget *parent = nullptr);
    ~TSmartDateEdit_NRL() override;

    TNotifyEvent OnButtonClick;
    TNotifyEvent OnEditValueChange;

    QString Text() const { return text(); }
    // Shows the text and reads its four numbers; a text that cannot be read keeps them.
    void SetText(const QString &value);
    QString Value() const;
    QString MaxDate() const { return m_maxDate; }
    void SetMaxDate(const QString &v) { m_maxDate = v; }
    QString MinDate() const { return m_minDate; }
    void SetMinDate(const QString &v) { m_minDate = v; }

    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool value);
    TCalendarType CalendarType() const { return m_calendarType; }
    // Converts the shown date; raises EConvertError when the text is no real Persian date.
    void SetCalendarType(TCalendarType value);
    TCalendarType CalendarResultType() const { return m_calendarResultType; }
    void SetCalendarResultType(TCalendarType value) { m_calendarResultType = value; }
    bool CalendarButton() const { return m_calendarButton; }
    void SetCalendarButton(bool value);

    void Init();
    void VerifyDate();
    bool IsValid();
    QString Alphabetic(bool IsShowDayName);
    int GetDay() const { return m_state.day; }
    int GetMonth() const { return m_state.month; }
    int GetYear() const { return m_state.century * 100 + m_state.year; }
    int GetCentury() const { return m_state.century; }
    void SelectDay() { SelectPart(Day); }
    void SelectMonth() { SelectPart(Month); }
    void SelectYear() { SelectPart(Year); }
    void SelectCentury() { SelectPart(Century); }
    void SetDay(const QString &s);
    void SetMonth(const QString &s);
    void SetYear(const QString &s);
    void SetCentury(const QString &s);

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

    QToolButton *Button() const { return m_button; }
    QFrame *DropDownForm() const { return m_privForm; }
    TSmartCalendar_NRL *Calendar() const { return m_smartCalendar; }
    void ShowDropDown();
    void CloseDropDown();
    // Takes the calendar's selected day into the text and closes the drop-down.
    void TakeCalendarDate();

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void DoSideButtonClick();
    TDateEditState State() const;
    void Apply(const TDateEditState &state);
    void SelectPart(TDateParts part);
    void SetPart(void (*setter)(TDateEditState &, QString), const QString &s);
    void SetColor(TColor color);
    void ApplyStyleColor(TColor TEditStyle::*which);
    void LayoutButton();
    std::optional<QDate> GregorianDate() const;

    QString m_oldValue;
    TDropButton *m_button = nullptr;
    TCalendarType m_calendarType = ctSolar;
    TCalendarType m_calendarResultType = ctSolar;
    TDateParts m_oldCursorPosition = Day;
    TDateEditState m_state;  // numbers of the four parts; text and selection are the edit's
    QString m_maxDate;
    QString m_minDate;
    bool m_calendarButton = false;
    bool m_browsing = false;  // arrow keys move the calendar's day without picking it
    bool m_enabled = false;
    TSmartCalendar_NRL *m_smartCalendar = nullptr;
    QFrame *m_privForm = nullptr;
    QPointer<QWidget> m_balloon;
};
