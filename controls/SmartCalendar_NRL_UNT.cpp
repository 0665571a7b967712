/*
 * Shows one month of the Persian calendar in a grid of a title row and six weeks, and offers
 * arithmetic on dates written as year/month/day. The shown date lives in m_sal, m_mah and m_day;
 * navigation goes through GoTo to ShowMonth, which refills the grid and then changes the selected
 * date, firing the change callbacks. The grid draws what FillGrid wrote into it and reports the
 * user's moves back through CellChosen. CheckDate is the gate for date texts: it pads month and
 * day to two digits, or shows an error and refuses.
 */
#include "controls/SmartCalendar_NRL_UNT.h"

#include "controls/PopupPlacement.h"
#include "controls/ReadableColours.h"

#include <QActionGroup>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QTextStream>
#include <QToolButton>
#include <QVBoxLayout>

#include "controls/ControlMessages.h"
#include "controls/SmartFaDate_NRL_UNT.h"

namespace {

// The day grid's size when the calendar is built; the calendar is sized around it.
const QSize kGridSize(271, 180);

QString &OffDaysFolder()
{
    // A static inside the function exists from the first call on, whatever the order in which
    // other static objects are built.
    static QString folder;
    return folder;
}

void ShowError(const QString &text)
{
    ShowControlMessage(cmkError, text);
}

// In column order, with Friday at index 6; WeekdayIndex counts the same way, so its result is also
// the day's column.
const char16_t *const kTitles[7] = {u"شنبه", u"1 شنبه", u"2 شنبه", u"3 شنبه", u"4 شنبه", u"5 شنبه", u"جمعه"};
// Month and day that are off in each Persian year, written with two digits because IsOffDay
// compares them with characters 5 to 9 of a checked date.
const char *const kFixedHolidays[] = {"01/01", "01/02", "01/03", "01/04", "01/12",
                                      "01/13", "03/14", "03/15", "11/22", "12/29"};

QString Two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

int DaysIn(int year, int month)
{
    return TFaDate::PersianDaysInMonth(year, month);
}

// Cuts at fixed positions, so the text must have passed CheckDate and be ten characters long.
std::int64_t DayNumber(const QString &checked)
{
    return TFaDate::PersianToDayNumber(checked.left(4).toInt(), checked.mid(5, 2).toInt(), checked.mid(8, 2).toInt());
}

QToolButton *FlatButton(QWidget *parent, const QString &hint, const QString &glyph)
{
    auto *b = new QToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    if (!glyph.isEmpty())
        b->setIcon(QIcon(QStringLiteral(":/glyphs/%1.xpm").arg(glyph)));
    // Clicks leave the focus where it is, so the arrow keys keep working in the grid after a
    // button was used.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace

void SetOffDaysFolder(const QString &folder)
{
    // The folder is read when a calendar is constructed, so calendars that already exist keep
    // their list.
    OffDaysFolder() = folder;
}

// ---- TColor2DOpenArray

void TColor2DOpenArray::Resize(int cols, int rows)
{
    // Cells lie column by column: with 7 rows, column 2 row 3 is item 2 * 7 + 3 = 17. A new row
    // count therefore moves the items, which is why the common part is copied cell by cell. New
    // cells start at 0.
    std::vector<TColor> items(std::size_t(cols) * rows, 0);
    for (int c = 0; c < std::min(cols, m_cols); ++c)
        for (int r = 0; r < std::min(rows, m_rows); ++r)
            items[std::size_t(c) * rows + r] = m_items[std::size_t(c) * m_rows + r];
    m_items.swap(items);
    m_cols = cols;
    m_rows = rows;
}

void TColor2DOpenArray::SetColCount(int n)
{
    if (n >= 0 && n != m_cols)
        Resize(n, m_rows);
}

void TColor2DOpenArray::SetRowCount(int n)
{
    if (n >= 0 && n != m_rows)
        Resize(m_cols, n);
}

void TColor2DOpenArray::SetItem(int col, int row, TColor value)
{
    if (col >= 0 && col < m_cols && row >= 0 && row < m_rows)
        m_items[std::size_t(col) * m_rows + row] = value;
}

TColor TColor2DOpenArray::GetItem(int col, int row) const
{
    if (col >= 0 && col < m_cols && row >= 0 && row < m_rows)
        return m_items[std::size_t(col) * m_rows + row];
    // Outside the array the answer is the largest 32-bit number, and SetItem ignores such a cell,
    // so callers need no range check of their own.
    return std::numeric_limits<std::int32_t>::max();
}

// ---- TAppearance

void TAppearance::Set(TColor &field, TColor value)
{
    // Colours are stored per cell, so a change has to refill the grid to be seen; an equal value
    // saves that work. An appearance without a calendar only keeps the value.
    if (field == value)
        return;
    field = value;
    if (m_parent)
        m_parent->FillGrid();
}

// m_parent is not copied, so this object stays with its own calendar. The fields are written
// directly to refill the grid once and not per colour.
void TAppearance::Assign(const TAppearance &source)
{
    m_enable = source.m_enable;
    m_offDay = source.m_offDay;
    m_focused = source.m_focused;
    m_disable = source.m_disable;
    m_header = source.m_header;
    if (m_parent)
        m_parent->FillGrid();
}

// ---- TMyStringGrid

TMyStringGrid::TMyStringGrid(SCalendar *calendar) : QWidget(calendar), m_cal(calendar)
{
    // The colour array must have its size before FillGrid runs, because SetItem drops writes
    // outside it.
    m_cellColors.SetColCount(7);
    m_cellColors.SetRowCount(7);
    QFont f(QStringLiteral("NirelNum"), 10);
    f.setBold(true);
    setFont(f);
    // Not a tab stop: the keys reach it once a click (or the drop-down) focuses it.
    setFocusPolicy(Qt::ClickFocus);
    setLayoutDirection(Qt::RightToLeft);
    resize(252, 147);
    for (int c = 0; c < 7; ++c)
        m_cells[0][c] = QString::fromUtf16(kTitles[c]);
}

void TMyStringGrid::AutoFitColWidth()
{
    // The remainder goes to columns 1 to 6 and the last column gives one pixel back. For a width
    // of 271, w is 38 and r is 5: column 0 gets 38, columns 1 to 5 get 39 and column 6 gets 37,
    // 270 in all, so one pixel stays free at the left.
    const int w = width() / 7;
    std::fill(m_colWidths.begin(), m_colWidths.end(), w);
    const int r = width() - 7 * w;
    for (int c = std::min(r, 6); c >= 1; --c)
        ++m_colWidths[c];
    --m_colWidths[6];
    update();
}

void TMyStringGrid::AutoFitRowHeight()
{
    const int titleHeight = m_cal->TitleHeight();
    if (titleHeight < 1) {
        const int h = height() / 7;
        std::fill(m_rowHeights.begin(), m_rowHeights.end(), h);
        const int k = height() - 6 * h;
        for (int r = std::min(k, 6); r >= 1; --r)
            ++m_rowHeights[r];
    } else {
        // The title row takes what the six equal rows leave, so it can be up to five pixels higher
        // than asked: a height of 180 with a title of 20 gives rows of 26 and a title row of 24.
        const int h = (height() - titleHeight) / 6;
        std::fill(m_rowHeights.begin(), m_rowHeights.end(), h);
        m_rowHeights[0] = height() - 6 * h;
    }
    update();
}

void TMyStringGrid::resizeEvent(QResizeEvent *)
{
    AutoFitColWidth();
    AutoFitRowHeight();
}

QRect TMyStringGrid::CellRect(int col, int row) const
{
    int x = width();  // column 0 stands at the right
    for (int c = 0; c <= col; ++c)
        x -= m_colWidths[c];
    int y = 0;
    for (int r = 0; r < row; ++r)
        y += m_rowHeights[r];
    return QRect(x, y, m_colWidths[col], m_rowHeights[row]);
}

// Uses the same rectangles as the painting, so a hit is the cell the user sees. On a miss col and
// row are both left at 7 and must not be used.
bool TMyStringGrid::CellAt(const QPoint &p, int &col, int &row) const
{
    for (row = 0; row < 7; ++row)
        for (col = 0; col < 7; ++col)
            if (CellRect(col, row).contains(p))
                return true;
    return false;
}

void TMyStringGrid::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(m_cal->font());  // the cells are written in the calendar's font, not the grid's
    const TAppearance &a = m_cal->Appearance();
    for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 7; ++col) {
            const QRect r = CellRect(col, row);
            // FillGrid writes colours for rows 1 to 6 only, so the title row takes its colour from
            // the appearance.
            const TColor cell = row == 0 ? a.HeaderColor() : m_cellColors.GetItem(col, row);
            // An off day is marked by its number in the off-day colour on the usual cell,
            // not by a solid block.
            const bool offDay = row > 0 && cell == a.OffDayColor() && cell != a.EnableColor();
            const QColor back = ToQColor(offDay ? a.EnableColor() : cell);
            p.fillRect(r, back);
            QColor offText = ToQColor(a.OffDayColor());
            // Darkens the number step by step until it reads well on the cell. Stopping at black
            // ends the loop on a background where even black stays below 4.5.
            while (offDay && ContrastRatio(offText, back) < 4.5 && offText != Qt::black)
                offText = offText.darker(120);
            p.setPen(offDay ? offText : palette().color(QPalette::WindowText));
            // The handler replaces only the text; the background is painted before it and the
            // focus frame after it.
            if (m_cal->OnDrawCellEvent) {
                m_cal->OnDrawCellEvent(col, row, p, r, row == m_row && col == m_col, m_cal,
                                       QString::number(m_cal->ShownYear()),
                                       QStringLiteral("%1").arg(m_cal->ShownMonth(), 2, 10, QLatin1Char('0')),
                                       m_cells[row][col]);
            } else {
                p.drawText(r, Qt::AlignCenter, m_cells[row][col]);
            }
            if (m_cal->ShowFocus() && row == m_row && col == m_col && row > 0) {
                p.setPen(QPen(ToQColor(a.FocusedCellColor()), 2));
                p.drawRect(QRect(QPoint(r.left() + 2, r.top() + 2), QPoint(r.right() - 1, r.bottom() - 1)));
            }
        }
}

void TMyStringGrid::MoveByUser(int col, int row)
{
    // A step past the edge is ignored, so the arrow keys stop at the border and cannot enter the
    // title row.
    if (row < 1 || row > 6 || col < 0 || col > 6)
        return;
    m_col = col;
    m_row = row;
    update();
    // CellChosen refills the grid, which sets m_col and m_row anew: a day of an adjacent month
    // ends up in another cell than the one chosen.
    m_cal->CellChosen(col, row);
}

void TMyStringGrid::mousePressEvent(QMouseEvent *e)
{
    int col, row;
    if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint(), col, row))
        MoveByUser(col, row);
}

void TMyStringGrid::mouseDoubleClickEvent(QMouseEvent *e)
{
    int col, row;
    if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint(), col, row) && row > 0)
        m_cal->CellDoubleClicked(col, row);
}

void TMyStringGrid::keyPressEvent(QKeyEvent *e)
{
    // Column 0 is at the right, so Left goes to higher columns.
    switch (e->key()) {
    case Qt::Key_Left: MoveByUser(m_col + 1, m_row); break;
    case Qt::Key_Right: MoveByUser(m_col - 1, m_row); break;
    case Qt::Key_Up: MoveByUser(m_col, m_row - 1); break;
    case Qt::Key_Down: MoveByUser(m_col, m_row + 1); break;
    default: QWidget::keyPressEvent(e); return;
    }
}

// ---- SCalendar

SCalendar::SCalendar(QWidget *parent) : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    QFont f(QStringLiteral("NirelNum"), 11);
    f.setBold(true);
    setFont(f);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(RGBColor(234, 234, 234)));
    setPalette(pal);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setFixedHeight(m_headerHeight);
    m_rightButton = FlatButton(m_header, QStringLiteral(u"ماه قبل"), QStringLiteral("SpinRight"));
    m_leftButton = FlatButton(m_header, QStringLiteral(u"ماه بعد"), QStringLiteral("SpinLeft"));
    m_monthButton = FlatButton(m_header, QStringLiteral(u"انتخاب ماه"), QStringLiteral("SpinDown"));
    m_yearButton = FlatButton(m_header, QStringLiteral(u"انتخاب سال"), QStringLiteral("SpinDown"));
    m_yearMonthLabel = new QLabel(m_header);
    m_yearMonthLabel->setTextFormat(Qt::PlainText);
    connect(m_leftButton, &QToolButton::clicked, this, &SCalendar::NextMonth);
    connect(m_rightButton, &QToolButton::clicked, this, &SCalendar::PriorMonth);
    layout->addWidget(m_header);

    m_grid = new TMyStringGrid(this);
    m_grid->resize(kGridSize);
    layout->addWidget(m_grid, 1);

    m_footer = new QWidget(this);
    m_footer->setFixedHeight(30);
    auto *footerLayout = new QHBoxLayout(m_footer);
    footerLayout->setContentsMargins(2, 2, 2, 2);
    QFont small(QStringLiteral("NirelNum"), 10);
    small.setBold(true);
    m_todayButton = FlatButton(m_footer, QString(), QString());
    m_todayButton->setText(QStringLiteral(u"برو به امروز"));
    m_todayButton->setFont(small);
    m_todayButton->setFixedSize(70, 24);
    m_selectedDateLabel = new QLabel(m_footer);
    m_selectedDateLabel->setFont(small);
    m_selectedDateLabel->setTextFormat(Qt::PlainText);
    m_selectedDateLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    footerLayout->addWidget(m_todayButton);
    footerLayout->addWidget(m_selectedDateLabel, 1);
    connect(m_todayButton, &QToolButton::clicked, this, &SCalendar::GoToday);
    layout->addWidget(m_footer);
    resize(sizeHint());

    const QString folder = OffDaysFolder().isEmpty() ? QDir::currentPath() : OffDaysFolder();
    // The list is read before Init, whose FillGrid already asks IsOffDay. A file that cannot be
    // opened leaves the list empty.
    QFile file(QDir(folder).filePath(QStringLiteral("OffDays.Txt")));
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            // Lines are later compared as text with checked dates, so each has to be written in
            // full, like 1403/05/09.
            if (!line.isEmpty())
                m_offDays << line;
        }
    }

    // Runs before the menus exist, so it takes the branch that does without ShowMonth. The menus
    // below need the m_today it sets.
    Init();

    const int todayYear = m_today.left(4).toInt();
    const int todayMonth = m_today.mid(5, 2).toInt();
    m_yearPopup = new QMenu(this);
    m_monthPopup = new QMenu(this);
    m_yearPopup->setLayoutDirection(Qt::RightToLeft);
    m_monthPopup->setLayoutDirection(Qt::RightToLeft);
    auto *years = new QActionGroup(m_yearPopup);
    // Twelve years, fixed at construction: in 1403 the menu runs from 1398 to 1409. Other years
    // are reached month by month or by setting a date.
    for (int y = todayYear - 5; y <= todayYear + 6; ++y) {
        QAction *a = m_yearPopup->addAction(QString::number(y), this, [this, y] { ChooseYear(y); });
        // ShowMonth finds the entry to tick by this number.
        a->setData(y);
        a->setCheckable(true);
        a->setChecked(y == todayYear);
        years->addAction(a);
    }
    auto *months = new QActionGroup(m_monthPopup);
    const QStringList names = PersianMonthNames();
    for (int m = 1; m <= 12; ++m) {
        QAction *a = m_monthPopup->addAction(names.at(m - 1), this, [this, m] { ChooseMonth(m); });
        a->setData(m);
        a->setCheckable(true);
        a->setChecked(m == todayMonth);
        months->addAction(a);
    }
    connect(m_monthButton, &QToolButton::clicked, this,
            [this] { PopupMenuUnder(m_monthPopup, m_monthButton); });
    connect(m_yearButton, &QToolButton::clicked, this,
            [this] { PopupMenuUnder(m_yearPopup, m_yearButton); });
    // Now that the menus and the label's text exist, this places the header's parts for the first
    // month.
    ShowMonth();
}

QSize SCalendar::sizeHint() const
{
    return {kGridSize.width() + 2, kGridSize.height() + m_headerHeight + (m_showFooter ? 30 : 0) - 4};
}

void SCalendar::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    LayoutHeader();
}

void SCalendar::LayoutHeader()
{
    const int w = m_header->width();
    const int h = m_header->height();
    // A header of no height is hidden, and there is nothing to place.
    if (h <= 0)
        return;
    m_rightButton->setGeometry(w - 25 - 2, 2, 25, h - 4);
    m_leftButton->setGeometry(2, 2, 25, h - 4);
    m_yearMonthLabel->adjustSize();
    const int lw = m_yearMonthLabel->width();
    // Placed by hand because the label's width changes with the month's name. In a header 273
    // wide, a label of 81 gives 136 - 40 - 25 = 71: the year button stands at 71, the label at 96
    // and the month button at 182, with the label in the middle.
    const int yearLeft = w / 2 - lw / 2 - 20 - 5;
    m_yearButton->setGeometry(yearLeft, 1, 20, h - 2);
    m_yearMonthLabel->move(yearLeft + 20 + 5, (h - m_yearMonthLabel->height()) / 2);
    m_monthButton->setGeometry(yearLeft + 20 + 5 + lw + 5, 1, 20, h - 2);
}

void SCalendar::SetShowFocus(bool v)
{
    m_showFocus = v;
    m_grid->update();
}

void SCalendar::SetShowFooter(bool v)
{
    m_showFooter = v;
    m_footer->setVisible(v);
}

void SCalendar::SetHeaderHeight(int v)
{
    m_headerHeight = v;
    m_header->setFixedHeight(std::max(0, v));
    LayoutHeader();
}

void SCalendar::SetTitleHeight(int v)
{
    m_titleHeight = v;
    m_grid->AutoFitRowHeight();
}

QString SCalendar::DateText(int year, int month, int day) const
{
    // The year is not padded, so the cuts at fixed positions elsewhere count on a year of four
    // digits.
    return QString::number(year) + QLatin1Char('/') + Two(month) + QLatin1Char('/') + Two(day);
}

void SCalendar::Init()
{
    m_today = TFaDate::CreateByGregorianDate(QDateTime::currentDateTime()).ToDateString();
    m_sal = m_today.left(4).toInt();
    m_mah = m_today.mid(5, 2).toInt();
    m_day = m_today.mid(8, 2).toInt();
    // Once the menus exist ShowMonth does the whole update; before that only the grid and the
    // selected date are set.
    if (m_monthPopup)
        ShowMonth();
    else {
        m_d = m_today;
        FillGrid();
        SetSelectDate(m_today);
    }
}

void SCalendar::GoToday()
{
    Init();
    ShowMonth();
}

void SCalendar::RefreshMonth()
{
    // A cell value of 0 means no day, and m_day then stays as it was.
    if (const int d = m_grid->CellDate(m_grid->Col(), m_grid->Row()))
        m_day = d;
    ShowMonth();
}

void SCalendar::ShowMonth()
{
    // The grid is filled before the selected date changes, so the change callbacks find the new
    // month in place.
    SetDayOnGrid(DateText(m_sal, m_mah, m_day));
    SetSelectDate(DateText(m_sal, m_mah, m_day));
    LayoutHeader();
    if (m_monthPopup)
        for (QAction *a : m_monthPopup->actions())
            a->setChecked(a->data().toInt() == m_mah);
    if (m_yearPopup)
        for (QAction *a : m_yearPopup->actions())
            a->setChecked(a->data().toInt() == m_sal);
}

void SCalendar::SetDayOnGrid(QString text)
{
    // Works on its own copy, which CheckDate rewrites, for example 1403/5/9 to 1403/05/09; only
    // then do the positions below hold. After a refused date the grid stays as it was.
    if (!CheckDate(text))
        return;
    m_d = text;
    m_sal = text.left(4).toInt();
    m_mah = text.mid(5, 2).toInt();
    m_day = text.mid(8, 2).toInt();
    FillGrid();
}

void SCalendar::SetToday(QString text)
{
    if (!CheckDate(text))
        return;
    // Stored before GoTo, because SetSelectDate compares with m_today to show or hide the today
    // button. The value lasts until Init runs again, as from GoToday, and takes the system's date.
    m_today = text;
    GoTo(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

void SCalendar::SetInitialDate(QString text)
{
    if (!CheckDate(text)) {
        // Forgetting the old date lets the same valid date move the calendar again later.
        m_initialDate.clear();
        return;
    }
    // Setting the same date twice does not undo the user's browsing in between.
    if (text == m_initialDate)
        return;
    m_initialDate = text;
    GoTo(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
}

void SCalendar::SetSelectDate(const QString &text)
{
    // An unchanged date fires no callback.
    if (text == m_selectDate)
        return;
    const QString old = m_selectDate;
    m_selectDate = text;
    m_selectedDateLabel->setText(text);
    m_todayButton->setVisible(text != m_today);
    const auto part = [](const QString &date, int from, int length) {
        bool ok = false;
        // A missing or unreadable piece counts as 0, so the first date set on an empty one fires
        // the day, month and year callbacks alike. From 1403/05/09 to 1403/06/09 only OnChange and
        // OnChangeMonth fire.
        const int n = SplitString(date, QStringLiteral("/")).value(from).left(length).toInt(&ok);
        return ok ? n : 0;
    };
    if (OnChange)
        OnChange(this);
    if (OnChangeDay && part(old, 2, 2) != part(text, 2, 2))
        OnChangeDay(this);
    if (OnChangeMonth && part(old, 1, 2) != part(text, 1, 2))
        OnChangeMonth(this);
    if (OnChangeYear && part(old, 0, 4) != part(text, 0, 4))
        OnChangeYear(this);
}

// Stores the parts unchecked, so callers fit the day to the month first; ShowMonth then has
// CheckDate look at the result.
void SCalendar::GoTo(int year, int month, int day)
{
    m_sal = year;
    m_mah = month;
    m_day = day;
    ShowMonth();
}

void SCalendar::NextMonth()
{
    // Stops at month 12 of year 9999, which keeps the year at four digits; PriorMonth stops at
    // month 1 of year 0.
    if (m_mah == 12 && m_sal > 9998)
        return;
    MoveMonth(m_mah == 12 ? m_sal + 1 : m_sal, m_mah == 12 ? 1 : m_mah + 1);
}

void SCalendar::PriorMonth()
{
    if (m_mah == 1 && m_sal == 0)
        return;
    MoveMonth(m_mah == 1 ? m_sal - 1 : m_sal, m_mah == 1 ? 12 : m_mah - 1);
}

void SCalendar::MoveMonth(int year, int month)
{
    // The last day stays the last day; a day the month lacks becomes its last.
    const int day = m_grid->CellDate(m_grid->Col(), m_grid->Row());
    const int length = DaysIn(year, month);
    GoTo(year, month, day == DaysIn(m_sal, m_mah) ? length : std::clamp(day, 1, length));
}

void SCalendar::ChooseMonth(int month)
{
    // Unlike MoveMonth this only cuts the day: 31 becomes 30 in month 8, while 30 in month 7 stays
    // 30 in month 1.
    GoTo(m_sal, month, std::min<int>(m_day, DaysIn(m_sal, month)));
}

void SCalendar::ChooseYear(int year)
{
    // Matters for day 30 of month 12, which becomes 29 in a year that is not a leap year.
    GoTo(year, m_mah, std::min<int>(m_day, DaysIn(year, m_mah)));
}

void SCalendar::FillGrid()
{
    // An appearance may ask for a refill before the calendar has built its grid.
    if (!m_grid)
        return;
    // w is the number of cells that the month before takes in the first week. A month starting in
    // column 0 gets a whole week of them, so w runs from 1 to 7 and at least one earlier day is
    // always shown.
    int w = WeekdayIndex(DateText(m_sal, m_mah, 1));
    if (w == 0)
        w = 7;
    const int priorYear = m_mah == 1 ? m_sal - 1 : m_sal;
    const int priorMonth = m_mah == 1 ? 12 : m_mah - 1;
    const int priorLength = DaysIn(priorYear, priorMonth);
    const int length = DaysIn(m_sal, m_mah);
    int marked = 1;
    for (int cell = 1; cell <= 42; ++cell) {
        // With w = 2 and both months 31 days long, cells 1 and 2 show 30 and 31, cell 3 shows day
        // 1, cell 33 shows 31 and cell 34 shows 34 - 2 - 31 = 1 of the next month.
        const int row = (cell - 1) / 7 + 1;
        const int col = (cell - 1) % 7;
        int day;
        TColor color = m_appearance.DisableColor();
        if (cell <= w)
            day = priorLength - w + cell;
        else if (cell - w <= length) {
            day = cell - w;
            color = IsOffDay(DateText(m_sal, m_mah, day)) ? m_appearance.OffDayColor() : m_appearance.EnableColor();
            if (day == m_day)
                marked = cell;
        } else
            day = cell - w - length;
        m_grid->m_cells[row][col] = QString::number(day);
        // Stored column by column, six weeks each: cell 10 is row 2, column 2 and goes to 2 * 6 +
        // 2 - 1 = 13. The last index is 41.
        m_grid->m_cellDates[col * 6 + row - 1] = quint8(day);
        m_grid->m_cellColors.SetItem(col, row, color);
    }
    // The marked cell always follows m_day and replaces the position a click or key left.
    m_grid->m_col = (marked - 1) % 7;
    m_grid->m_row = (marked - 1) / 7 + 1;
    const QStringList names = PersianMonthNames();
    m_yearMonthLabel->setText(names.value(m_mah - 1) + QStringLiteral(" / ") + QString::number(m_sal));
    m_grid->update();
}

void SCalendar::CellChosen(int col, int row)
{
    const int d = m_grid->CellDate(col, row);
    int year = m_sal, month = m_mah;
    // The month is told from row and number. In the last two rows the shown month has no day below
    // 22 and the next month none above 12; in the first two rows the shown month ends at 13, so a
    // number above 15 is from the month before.
    if (row >= 5 && d < 15) {
        month = m_mah == 12 ? 1 : m_mah + 1;
        year = m_mah == 12 ? m_sal + 1 : m_sal;
    } else if (row <= 2 && d > 15) {
        month = m_mah == 1 ? 12 : m_mah - 1;
        year = m_mah == 1 ? m_sal - 1 : m_sal;
    }
    GoTo(year, month, d);
    // Called after GoTo, so the handler finds the calendar already on the chosen day.
    if (OnItemClick)
        OnItemClick(this, QString::number(year), Two(month), Two(d));
}

void SCalendar::CellDoubleClicked(int col, int row)
{
    const int d = m_grid->CellDate(col, row);
    // The colour alone is not enough, as the appearance may use the same colour for the shown
    // month; row and number confirm it as in CellChosen.
    if (m_grid->CellColor(col, row) == m_appearance.DisableColor() && ((row >= 5 && d < 15) || (row <= 2 && d > 15)))
        return;  // a day of the adjacent months
    SetSelectDate(StrTo10CharFormat(DateText(m_sal, m_mah, d)));
    m_grid->update();
    // Fires even when the date was already selected and SetSelectDate did nothing.
    if (OnItemDbClick)
        OnItemDbClick(this, QString::number(m_sal), Two(m_mah), Two(d));
}

// Shows the message of the first rule broken and leaves the text alone unless it passes. The year
// needs only to be a number and keeps its length, so 03/5/9 passes as 03/05/09; callers that cut
// at fixed positions test for ten characters as well.
bool SCalendar::CheckDate(QString &date) const
{
    const TSplitedString pieces = SplitString(date, QStringLiteral("/"));
    bool ok = false;
    const int year = pieces.value(0).toInt(&ok);
    if (!ok) {
        ShowError(QStringLiteral(u".سال اشتباه وارد شده است"));
        return false;
    }
    const int month = pieces.value(1).toInt(&ok);
    if (!ok || month < 1 || month > 12) {
        ShowError(QStringLiteral(u".ماه اشتباه وارد شده است"));
        return false;
    }
    // Further pieces are joined to the day again, so 1403/05/09/1 fails as "09/1" is no number.
    const QString dayText = pieces.mid(2).join(QLatin1Char('/'));
    const int day = dayText.toInt(&ok);
    if (!ok) {
        ShowError(QStringLiteral(u".تاريخ اشتباه وارد شده است"));
        return false;
    }
    // Comes before the range check, to which day 30 of month 12 would look valid.
    if (month == 12 && day == 30 && !IsKabise(year)) {
        ShowError(QStringLiteral(u".ماه اسفند فقط در سالهاي كبيسه 30 روزه است"));
        return false;
    }
    if (day < 1 || (month <= 6 && day > 31) || (month > 6 && day > 30)) {
        ShowError(QStringLiteral(u".روز اشتباه وارد شده است"));
        return false;
    }
    date = pieces.value(0) + QLatin1Char('/') + Two(month) + QLatin1Char('/') + Two(day);
    return true;
}

QString SCalendar::StrTo10CharFormat(const QString &s) const
{
    if (s.size() < 6) {
        ShowError(QStringLiteral(u".طول رشته بايد حداقل برابر 6 باشد"));
        return {};
    }
    // CheckDate rewrites its argument, so it gets a copy; a refused date gives an empty text.
    QString date = s;
    return CheckDate(date) ? date : QString();
}

bool SCalendar::IsKabise(int sal)
{
    return TFaDate::IsPersianLeapYear(sal);
}

// Counts from 0 to 6 in the order of kTitles. A refused date also gives 0, so the result alone
// does not tell it from the first day of the week.
int SCalendar::WeekdayIndex(const QString &date) const
{
    QString d = date;
    if (!CheckDate(d) || d.size() != 10)
        return 0;
    return TFaDate(quint16(d.left(4).toInt()), quint16(d.mid(5, 2).toInt()), quint16(d.mid(8, 2).toInt()))
               .GetDayOfWeek() - 1;
}

bool SCalendar::IsOffDay(const QString &date) const
{
    QString d = date;
    if (!CheckDate(d))
        return false;
    // Index 6 is Friday. The list holds full dates, while the fixed holidays are compared without
    // the year: 1403/01/13 matches "01/13".
    if (WeekdayIndex(d) == 6 || m_offDays.contains(d))
        return true;
    const QString monthDay = d.mid(5, 5);
    for (const char *h : kFixedHolidays)
        if (monthDay == QLatin1String(h))
            return true;
    return false;
}

QString SCalendar::WhatDayIsIt(const QString &t1) const
{
    QString d = t1;
    if (!CheckDate(d) || d.size() != 10)
        return {};
    return TFaDate(quint16(d.left(4).toInt()), quint16(d.mid(5, 2).toInt()), quint16(d.mid(8, 2).toInt())).DayName();
}

// Counts the days strictly between the two dates, negative when the first is earlier: 1403/01/10
// and 1403/01/01 differ by 9 and give 8, the other way round -8. Equal and neighbouring dates both
// give 0. A refused date gives -1.
int SCalendar::Dec(const QString &date1, const QString &date2) const
{
    QString a = date1, b = date2;
    if (!CheckDate(a) || !CheckDate(b) || a.size() != 10 || b.size() != 10)
        return -1;
    const std::int64_t diff = DayNumber(a) - DayNumber(b);
    if (diff == 0)
        return 0;
    return int(diff > 0 ? diff - 1 : diff + 1);
}

int SCalendar::WorkDays(const QString &date1, const QString &date2) const
{
    QString a = date1, b = date2;
    if (!CheckDate(a) || !CheckDate(b))
        return -1;
    // Checked dates with years of equal length sort as text in the order of time, so plain string
    // comparison finds the range.
    const QString from = std::min(a, b), to = std::max(a, b);
    int offDays = 0;
    // Takes off only the days listed in OffDays.Txt, both ends included; Fridays and fixed
    // holidays count unless the file names them. From 1403/02/20 back to 1403/02/10 with two
    // listed days the result is 9 - 2 = 7.
    for (const QString &line : m_offDays)
        if (line >= from && line <= to)
            ++offDays;
    return Dec(a, b) - offDays;
}

int SCalendar::Intersect(QString date1, QString date2, QString date3, QString date4, QString &date5,
                         QString &date6) const
{
    // A refused date returns before date5 and date6 are written, so they keep what the caller had
    // in them.
    if (!CheckDate(date1) || !CheckDate(date2) || !CheckDate(date3) || !CheckDate(date4))
        return -1;
    if (date1 > date2)
        std::swap(date1, date2);
    if (date3 > date4)
        std::swap(date3, date4);
    const QString start = std::max(date1, date3);
    QString end = std::min(date2, date4);
    // Ranges that do not meet give a single day, the later of the two starts, and so a result of
    // 0.
    if (start > end)
        end = start;
    date5 = start;
    date6 = end;
    // The start comes first, so the result is never positive: 1403/01/01 to 01/10 with 1403/01/05
    // to 01/20 meet from 01/05 to 01/10 and give -4.
    return Dec(start, end);
}

QString SCalendar::ToFarsiDate(const QString &engDate)
{
    // Expects a Gregorian date as year/month/day: 2024/03/20 is the first day of 1403. CheckDate
    // is not used, as it applies Persian month lengths; a missing or unreadable piece is passed on
    // as 0.
    const TSplitedString p = SplitString(engDate, QStringLiteral("/"));
    return TFaDate::CreateByGregorianDate(quint16(p.value(0).toInt()), quint16(p.value(1).toInt()),
                                          quint16(p.value(2).toInt()))
        .ToDateString();
}
