#pragma once

#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "platform/color/Color.h"

class QLabel;
class QMenu;
class QPainter;
class QToolButton;
class SCalendar;

// The folder the calendar reads "OffDays.Txt" from; the process's current
// directory unless set (an empty text restores that).
void SetOffDaysFolder(const QString &folder);

// A ColCount x RowCount table of colours; outside it nothing is stored and
// reading gives the largest 32-bit number.
class TColor2DOpenArray {
public:
    int ColCount() const { return m_cols; }
    int RowCount() const { return m_rows; }
    void SetColCount(int n);
    void SetRowCount(int n);
    void SetItem(int col, int row, TColor value);
    TColor GetItem(int col, int row) const;

private:
    void Resize(int cols, int rows);
    int m_cols = 0;
    int m_rows = 0;
    std::vector<TColor> m_items;
};

class TAppearance {
public:
    explicit TAppearance(SCalendar *parent) : m_parent(parent) {}
    TColor OffDayColor() const { return m_offDay; }
    TColor DisableColor() const { return m_disable; }
    TColor EnableColor() const { return m_enable; }
    TColor FocusedCellColor() const { return m_focused; }
    TColor HeaderColor() const { return m_header; }
    void SetOffDayColor(TColor c) { Set(m_offDay, c); }
    void SetDisableColor(TColor c) { Set(m_disable, c); }
    void SetEnableColor(TColor c) { Set(m_enable, c); }
    void SetFocusedCellColor(TColor c) { Set(m_focused, c); }
    void SetHeaderColor(TColor c) { Set(m_header, c); }
    void Assign(const TAppearance &source);

private:
    void Set(TColor &field, TColor value);
    TColor m_enable = RGBColor(247, 247, 247);
    TColor m_offDay = RGBColor(255, 21, 21);
    TColor m_focused = RGBColor(62, 162, 255);
    TColor m_disable = RGBColor(205, 205, 205);
    SCalendar *m_parent;
    TColor m_header = RGBColor(192, 192, 192);
};

// The 7 x 7 grid: a title row and six week rows, column 0 (Saturday) at the right.
class TMyStringGrid : public QWidget {
    Q_OBJECT
public:
    explicit TMyStringGrid(SCalendar *calendar);

    int Col() const { return m_col; }
    int Row() const { return m_row; }
    QString Cell(int col, int row) const { return m_cells[row][col]; }
    // The day number shown in a day cell (row 1..6).
    int CellDate(int col, int row) const { return m_cellDates[col * 6 + row - 1]; }
    TColor CellColor(int col, int row) const { return m_cellColors.GetItem(col, row); }
    QRect CellRect(int col, int row) const;

    void AutoFitColWidth();
    void AutoFitRowHeight();

protected:
    void paintEvent(QPaintEvent *) override;
    void mousePressEvent(QMouseEvent *) override;
    void mouseDoubleClickEvent(QMouseEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    friend class SCalendar;
    bool CellAt(const QPoint &p, int &col, int &row) const;
    void MoveByUser(int col, int row);

    SCalendar *m_cal;
    QString m_cells[7][7];
    std::array<quint8, 42> m_cellDates{};
    TColor2DOpenArray m_cellColors;
    std::vector<int> m_colWidths = std::vector<int>(7, 35);
    std::vector<int> m_rowHeights = std::vector<int>(7, 20);
    int m_col = 0;
    int m_row = 1;
};

class SCalendar : public QWidget {
    Q_OBJECT
public:
    using TOnItemClickEvent = std::function<void(QObject *sender, const QString &year, const QString &month,
                                                 const QString &day)>;
    using TOnChangeEvent = std::function<void(QObject *sender)>;
    // Draws one cell in place of the calendar (current: the cell has the focus mark).
    using TOnDrawCellEvent = std::function<void(int col, int row, QPainter &canvas, const QRect &rect, bool current,
                                                SCalendar *cal, const QString &year, const QString &month,
                                                const QString &day)>;

    explicit SCalendar(QWidget *parent = nullptr);

    // Events: std::function members, fired only when assigned.
    TOnItemClickEvent OnItemClick;
    TOnItemClickEvent OnItemDbClick;
    TOnChangeEvent OnChange, OnChangeDay, OnChangeMonth, OnChangeYear;
    TOnDrawCellEvent OnDrawCellEvent;

    TAppearance &Appearance() { return m_appearance; }
    void SetAppearance(const TAppearance &a) { m_appearance.Assign(a); }

    bool ShowFocus() const { return m_showFocus; }
    void SetShowFocus(bool v);
    bool ShowFooter() const { return m_showFooter; }
    void SetShowFooter(bool v);
    int HeaderHeight() const { return m_headerHeight; }
    void SetHeaderHeight(int v);
    int TitleHeight() const { return m_titleHeight; }
    void SetTitleHeight(int v);

    QString InitialDate() const { return m_initialDate; }
    // Forgets the initial date, so that setting the same one shows its day again.
    void ForgetInitialDate() { m_initialDate.clear(); }
    void SetInitialDate(QString text);
    QString SelectDate() const { return m_selectDate; }
    void SetSelectDate(const QString &text);
    QString Today() const { return m_today; }
    void SetToday(QString text);
    QStringList OffDays() const { return m_offDays; }
    void SetOffDays(const QStringList &lines) { m_offDays = lines; FillGrid(); }
    QString DayOnGrid() const { return m_d; }
    void SetDayOnGrid(QString text);

    int ShownYear() const { return m_sal; }
    int ShownMonth() const { return m_mah; }
    int SelectedDay() const { return m_day; }

    void Init();
    void GoToday();
    void RefreshMonth();
    void NextMonth();
    void PriorMonth();
    void ChooseMonth(int month);  // a month popup item
    void ChooseYear(int year);    // a year popup item

    // Utilities; the date texts are "yyyy/mm/dd", month and day may have one digit.
    bool CheckDate(QString &date) const;
    QString StrTo10CharFormat(const QString &s) const;
    static bool IsKabise(int sal);
    bool IsOffDay(const QString &date) const;
    QString WhatDayIsIt(const QString &t1) const;
    // Days strictly between two dates, negative when date1 is the earlier; -1 when
    // a date is invalid (-1 is also a possible real count).
    int Dec(const QString &date1, const QString &date2) const;
    int WorkDays(const QString &date1, const QString &date2) const;
    int Intersect(QString date1, QString date2, QString date3, QString date4, QString &date5,
                  QString &date6) const;
    static QString ToFarsiDate(const QString &engDate);
    // 0 = Saturday .. 6 = Friday; 0 for an invalid date.
    int WeekdayIndex(const QString &date) const;

    TMyStringGrid *Grid() const { return m_grid; }
    QLabel *SelectedDateLabel() const { return m_selectedDateLabel; }
    QLabel *YearMonthLabel() const { return m_yearMonthLabel; }
    QToolButton *TodayButton() const { return m_todayButton; }
    QToolButton *NextButton() const { return m_leftButton; }
    QToolButton *PriorButton() const { return m_rightButton; }
    QMenu *MonthPopup() const { return m_monthPopup; }
    QMenu *YearPopup() const { return m_yearPopup; }

    void FillGrid();

    // The calendar's own size: the grid's first size with the header and footer around it.
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *) override;

private:
    friend class TMyStringGrid;
    void ShowMonth();
    void LayoutHeader();
    void CellChosen(int col, int row);
    void CellDoubleClicked(int col, int row);
    void GoTo(int year, int month, int day);
    void MoveMonth(int year, int month);
    QString DateText(int year, int month, int day) const;

    quint16 m_mah = 1;
    quint16 m_sal = 1400;
    quint16 m_day = 1;
    QWidget *m_header = nullptr;
    QWidget *m_footer = nullptr;
    QString m_today;
    QLabel *m_selectedDateLabel = nullptr;
    QLabel *m_yearMonthLabel = nullptr;
    QToolButton *m_todayButton = nullptr;
    QToolButton *m_leftButton = nullptr;
    QToolButton *m_rightButton = nullptr;
    QToolButton *m_monthButton = nullptr;
    QToolButton *m_yearButton = nullptr;
    QMenu *m_yearPopup = nullptr;
    QMenu *m_monthPopup = nullptr;
    TMyStringGrid *m_grid = nullptr;
    QStringList m_offDays;
    QString m_initialDate;
    QString m_d;
    QString m_selectDate;
    TAppearance m_appearance{this};
    bool m_showFocus = true;
    bool m_showFooter = true;
    int m_headerHeight = 30;
    int m_titleHeight = 0;
};

class TSmartCalendar_NRL : public SCalendar {
    Q_OBJECT
public:
    using SCalendar::SCalendar;
};
