/*
 * Shows a database query as a right-to-left table that paints its own row indicator, titles and
 * sum row, and offers row marks, multi-key sorting, search, copy, CSV export, printing and cell
 * editing. SetDataSet wraps the query in a QueryModel; a reset of that model runs modelReset,
 * which puts back the layout, the widths and the current row. The current row travels both ways
 * between view and model, with a flag that stops the echo. Marks are held by source row, not by
 * position. Edits go from the delegate's editor through the model to the WriteCell hook.
 */
#include "controls/SmartDBGrid_NRL_UNT.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QWidgetAction>
#include <algorithm>
#include <QScopedValueRollback>

#include "controls/GridNavigation.h"
#include "controls/Message_NRL_UNT.h"
#include "controls/PopupPlacement.h"
#include "controls/SmartDateEdit_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "platform/db/Currency.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "platform/report/GridPrinter.h"
#include "platform/report/ReportPreview.h"

using Tarkeen::Db::Query;
using Tarkeen::Db::QueryModel;

void TGridPrintOption::Assign(const TPersistent &source)
{
    const auto *other = dynamic_cast<const TGridPrintOption *>(&source);
    // The cast fails for any source that is not a print option object; the base class then decides
    // what to do with it.
    if (!other)
        return TPersistent::Assign(source);
    PrintInPopupMenu = other->PrintInPopupMenu;
    ReportTitle = other->ReportTitle;
    ReportFooter = other->ReportFooter;
}

// The column list is taken once, when the object is built: hiding or moving a column later does
// not change it. Copying, exporting and printing therefore build a fresh one for each run.
TGridVisibleColumnsModel::TGridVisibleColumnsModel(const TSmartDBGrid_NRL &grid)
    : TGridColumnsModel(grid.model(), grid.shownColumns())
{
}

// The indicator column: record numbers, and the row marks' check boxes in multi-select.
class TGridIndicator : public QHeaderView {
public:
    explicit TGridIndicator(TSmartDBGrid_NRL *grid) : QHeaderView(Qt::Vertical, grid), m_grid(grid)
    {
        setSectionsClickable(true);
    }

protected:
    // Without multi-select the standard painting is enough. With it the section is drawn in three
    // steps, background, number and check box, because the standard call would centre the number
    // over the whole width.
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        if (!m_grid->MultiSelect()) {
            QHeaderView::paintSection(painter, rect, logicalIndex);
            return;
        }
        // The record number beside the mark, not under it.
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth);
        QStyleOptionHeader option;
        // This form of the call fills in only what is common to the header, so the rectangle,
        // section and text are set by hand below.
        initStyleOption(&option);
        option.rect = rect;
        option.section = logicalIndex;
        option.state |= QStyle::State_Enabled;
        painter->save();
        style()->drawControl(QStyle::CE_HeaderSection, &option, painter, this);
        option.text = model() ? model()->headerData(logicalIndex, Qt::Vertical).toString() : QString();
        option.textAlignment = Qt::AlignCenter;
        // The number gives up size + 6 pixels on the box's side: 3 before the box, the box, 3
        // after it. With a 13 pixel indicator the box covers offsets 3 to 15 and the text area
        // begins at 19. In right-to-left the same room is taken from the right edge.
        option.rect = isRightToLeft() ? rect.adjusted(0, 0, -(size + 6), 0) : rect.adjusted(size + 6, 0, 0, 0);
        style()->drawControl(QStyle::CE_HeaderLabel, &option, painter, this);
        painter->restore();

        QStyleOptionButton box;
        box.state = QStyle::State_Enabled | (m_grid->RowMarked(logicalIndex) ? QStyle::State_On : QStyle::State_Off);
        box.rect = QRect(rect.left() + 3, rect.center().y() - size / 2, size, size);
        if (isRightToLeft())
            box.rect.moveRight(rect.right() - 3);
        painter->save();
        style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
        painter->restore();
    }

    // Adds the same size + 6 pixels that painting takes away from the number, so wide record
    // numbers are not cut when the marks are on.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (m_grid->MultiSelect())
            size.rwidth() += style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
        return size;
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Below the last row logicalIndexAt gives -1, which must not reach the marks. The press
        // still goes on to the base class, so a click on the indicator both flips the mark and
        // does what a header click normally does.
        const int row = logicalIndexAt(event->position().toPoint());
        if (m_grid->MultiSelect() && row >= 0)
            m_grid->SetRowMarked(row, !m_grid->RowMarked(row));
        QHeaderView::mousePressEvent(event);
    }

private:
    TSmartDBGrid_NRL *m_grid;
};

// The column titles. A header shows one sort indicator only, so the sort marks are
// painted here: an up or down triangle at the title's end, numbered when there are several.
class TGridTitles : public QHeaderView {
public:
    explicit TGridTitles(TSmartDBGrid_NRL *grid) : QHeaderView(Qt::Horizontal, grid), m_grid(grid)
    {
        // The Control key is read from the modifiers kept by mouseReleaseEvent; titleClicked
        // passes it on to the sort keys as the wish to add a key.
        connect(this, &QHeaderView::sectionClicked, grid,
                [this](int column) { m_grid->titleClicked(column, m_clickModifiers & Qt::ControlModifier); });
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Must come before the base call, which emits sectionClicked from inside itself; stored
        // afterwards, the modifiers would belong to the previous click.
        m_clickModifiers = event->modifiers();  // the click signal carries none
        QHeaderView::mouseReleaseEvent(event);
    }

    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override
    {
        painter->save();  // the base leaves the painter clipped away
        QHeaderView::paintSection(painter, rect, logicalIndex);
        painter->restore();
        const TGridSortKeys &keys = m_grid->m_sortKeys;
        // The position among the sort keys, negative for a column that is not sorted. It is handed
        // to the drawing together with the key count, so the number can be left out when there is
        // a single key.
        const int order = keys.IndexOf(logicalIndex);
        if (order >= 0)
            DrawSortMark(*painter, rect, isRightToLeft(), palette().color(QPalette::ButtonText), order, keys.Count(),
                         keys.Ascending(order));
    }

    // A sorted title asks for extra room, measured for one digit, so that fitting the columns does
    // not put the mark over the text.
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        if (m_grid->m_sortKeys.IndexOf(logicalIndex) >= 0)
            size.rwidth() += SortMarkRoom(fontMetrics().horizontalAdvance(QLatin1Char('9')));
        return size;
    }

private:
    TSmartDBGrid_NRL *m_grid;
    Qt::KeyboardModifiers m_clickModifiers;
};

// The sum row under the cells, kept under the columns while they scroll and resize.
class TGridFooter : public QWidget {
public:
    explicit TGridFooter(TSmartDBGrid_NRL *grid) : QWidget(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("GridFooter"));
        setFont(TStyleFont::Points(QStringLiteral("NirelNum"), 9).ToQFont());
    }

protected:
    // Draws straight from the grid's current column positions and keeps none of its own. That is
    // why the grid connects scrolling, resizing and moving of sections to this widget's update.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Button));
        p.setPen(palette().color(QPalette::Mid));
        p.drawLine(rect().topLeft(), rect().topRight());
        const QAbstractItemModel *model = m_grid->model();
        if (!model)
            return;
        // Goes through logical columns. The order does not matter, since FooterCellRect finds
        // where each one stands on screen.
        for (int c = 0; c < model->columnCount(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            const QRect cell = m_grid->FooterCellRect(c);
            p.setPen(palette().color(QPalette::Mid));
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            p.setPen(palette().color(QPalette::ButtonText));
            // Under the cells' values: the same text margin, at the right whatever the direction.
            const int margin = m_grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_grid) + 1;
            p.drawText(cell.adjusted(margin, 0, -margin, 0), Qt::AlignVCenter | Qt::AlignRight | Qt::AlignAbsolute,
                       m_grid->FooterText(c));
        }
    }

private:
    TSmartDBGrid_NRL *m_grid;
};

QString TSmartDBGrid_NRL::EmptyListText()
{
    // "<اطلاعاتی برای نمایش وجود ندارد>"
    return QStringLiteral(
        "<\u0627\u0637\u0644\u0627\u0639\u0627\u062A\u06CC \u0628\u0631\u0627\u06CC \u0646\u0645\u0627\u06CC\u0634 "
        "\u0648\u062C\u0648\u062F \u0646\u062F\u0627\u0631\u062F>");
}

QString TSmartDBGrid_NRL::NoDataText()
{
    return QStringLiteral("<داده ای برای نمایش "
                          "وجود ندارد>");
}

// Replaces both headers first, because the header settings that follow apply to whichever header
// is installed at that moment. The footer is made after them, so updateGeometries has to cope with
// being called while there is none.
TSmartDBGrid_NRL::TSmartDBGrid_NRL(QWidget *parent) : QTableView(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    setVerticalHeader(new TGridIndicator(this));
    setHorizontalHeader(new TGridTitles(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Qt's selection is just the current row. Marking several rows is a separate mechanism, kept
    // in m_marks and shown in the indicator column.
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setAlternatingRowColors(true);
    setWordWrap(false);
    ApplyStyleFont(this, TStyleFont::Points(QStringLiteral("Nirel"), 10));
    horizontalHeader()->setFont(TStyleFont::Points(QStringLiteral("Nirel"), 10).ToQFont());
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setMinimumSectionSize(10);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);  // titles may hold line breaks
    // Qt's own arrow stays off, or it would appear beside the marks that TGridTitles paints.
    horizontalHeader()->setSortIndicatorShown(false);
    horizontalHeader()->setSectionsClickable(true);
    verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
    setToolTip(QString());

    m_footer = new TGridFooter(this);
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    // Any width change made while m_fitting is false counts as the user's. Code here that resizes
    // or hides columns for its own purposes has to raise the flag first, or the grid stops fitting
    // the columns to their contents.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!m_fitting)
            m_userWidths = true;  // from now on the grid keeps the user's proportions
    });
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));

    // The corner button opens the grid's menu instead of selecting everything.
    if (auto *corner = findChild<QAbstractButton *>()) {
        // Cuts the button's built-in link to the view before the menu is connected, so that one
        // click does not also select all.
        corner->disconnect(this);
        disconnect(corner, nullptr, this, nullptr);
        corner->setObjectName(QStringLiteral("GridCorner"));
        // The filter is what draws the small triangle on the button; it recognises the button by
        // the object name set above.
        corner->installEventFilter(this);
        connect(corner, &QAbstractButton::clicked, this, &TSmartDBGrid_NRL::ShowCornerMenu);
    }
    applyColors();
}

TSmartDBGrid_NRL::~TSmartDBGrid_NRL() = default;

// Swaps the model and forgets all that belonged to the old data: marks, row map, width choices and
// saved section state. What the caller declared by field name (formats, captions, editable fields)
// is kept by the grid and applied again to the new model. Null is allowed and leaves the grid
// without a model.
void TSmartDBGrid_NRL::SetDataSet(Query *query)
{
    // Deleted later, not now, because the view still refers to the old model until setModel runs
    // below.
    if (m_model)
        m_model->deleteLater();
    m_query = query;
    m_model = query ? new QueryModel(query, this) : nullptr;
    for (auto it = m_displayFormats.cbegin(); m_model && it != m_displayFormats.cend(); ++it)
        m_model->SetDisplayFormat(it.key(), it.value());
    for (const auto &[field, title] : std::as_const(m_listColumns))
        if (m_model)
            m_model->SetCaption(field, title);
    // Lets applyListColumns arrange the declared columns once more for the new data set.
    m_listOrderApplied = false;
    // Fetched before setModel, which installs a new selection model and drops the view's reference
    // to this one.
    QItemSelectionModel *oldSelection = selectionModel();
    setModel(m_model);
    delete oldSelection;  // the view does not free the one it replaces
    m_marks.clear();
    m_rowMap.clear();
    m_userWidths = false;
    m_fittedByContents = false;
    m_layoutBeforeReset.clear();
    if (!m_model)
        return;
    applyEditable();
    // A reset gives the titles fresh sections: the old ones are carried over.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // With no columns there is nothing worth saving, and the empty array makes modelReset skip
        // the restoring step.
        m_layoutBeforeReset = m_model->columnCount() > 0 ? horizontalHeader()->saveState() : QByteArray();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TSmartDBGrid_NRL::modelReset);
    connect(m_model, &QueryModel::CurrentRowChanged, this, &TSmartDBGrid_NRL::followQuery);
    // Connected after setModel, since the selection model is a new one for each model. m_following
    // is true while the view is being moved by the model, so a move that came from the query is
    // not sent back to it.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &current) {
        if (!m_following && m_model && current.isValid() && current.row() != m_model->CurrentRow())
            m_model->SetCurrentRow(current.row());
    });
    // The first set-up takes the same path as a later reset, so a layout waiting in
    // m_pendingLayout is applied here if the columns are already known.
    modelReset();
}

Query *TSmartDBGrid_NRL::DataSet() const { return m_query; }

// Gives -1 without a query; the other methods treat a negative column as no column.
int TSmartDBGrid_NRL::ColumnOfField(const QString &field) const
{
    return m_query ? m_query->FieldIndex(field) : -1;
}

// May be called before or after SetDataSet: the list is kept, and its titles are passed on now if
// there is a model or by SetDataSet later. Widths are fitted again unless the user or a saved
// layout has chosen them.
void TSmartDBGrid_NRL::SetColumns(const QList<std::pair<QString, QString>> &fields)
{
    m_listColumns = fields;
    m_listOrderApplied = false;
    if (m_model)
        for (const auto &[field, title] : fields)
            m_model->SetCaption(field, title);
    applyListColumns();
    if (!m_userWidths)
        FitColumns();
}

bool TSmartDBGrid_NRL::IsListColumn(int column) const
{
    // With no list declared, all columns belong to it. Otherwise names are compared without regard
    // to case, and a column number outside the query's fields gives an empty name and so false.
    if (m_listColumns.isEmpty())
        return true;
    const QString name = m_query ? m_query->FieldNames().value(column) : QString();
    return !name.isEmpty() && std::any_of(m_listColumns.cbegin(), m_listColumns.cend(), [&](const auto &f) {
        return f.first.compare(name, Qt::CaseInsensitive) == 0;
    });
}

// Runs after every reset and restored layout. Hiding the undeclared columns is repeated each time,
// while ordering and showing the declared ones happens once, so that later moves and hidings by
// the user survive a sort.
void TSmartDBGrid_NRL::applyListColumns()
{
    if (m_listColumns.isEmpty() || !m_query || !model() || model()->columnCount() == 0)
        return;
    // Hiding or showing a column makes the header report a resize; the flag keeps that from being
    // taken for a width chosen by the user.
    const QScopedValueRollback fitting(m_fitting, true);
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!IsListColumn(c))
            setColumnHidden(c, true);
    if (m_listOrderApplied)
        return;
    // Once per data set: the declared order, unless a restored layout chose its own.
    m_listOrderApplied = true;
    if (m_userWidths)
        return;
    QHeaderView *titles = horizontalHeader();
    int visual = 0;
    for (const auto &[field, title] : std::as_const(m_listColumns)) {
        // A declared field that the query does not have is skipped without using up a place, so
        // the next one closes the gap.
        const int logical = m_query->FieldIndex(field);
        if (logical < 0 || logical >= titles->count())
            continue;
        setColumnHidden(logical, false);
        // The visual index is read anew for each field because the previous move shifted the
        // others. With columns 0 to 4 and a list naming 4 then 1, the first move gives 4 0 1 2 3;
        // column 1 now stands at place 2 and moves to 1, giving 4 1 0 2 3.
        titles->moveSection(titles->visualIndex(logical), visual++);
    }
}

// Puts the grid back in order after the model has been refilled. The order counts: first the saved
// sections, then the declared columns on top of them, then the widths, which depend on what is
// visible, and last the current row.
void TSmartDBGrid_NRL::modelReset()
{
    // Positions may have changed, so the map from grid row to source row is thrown away and
    // rebuilt when a mark is next asked for.
    m_rowMap.clear();
    if (m_query) {
        const quint64 generation = m_query->GetBookmark().generation;
        // Marks are source row numbers and have a meaning only within one generation of the data.
        // A reset that reports the same generation keeps them; another generation clears them.
        if (generation != m_marksGeneration)
            m_marks.clear();
        m_marksGeneration = generation;
    }
    // If the query no longer has a sort, the triangles in the titles have to go too.
    if (m_query && m_query->Sort().isEmpty())
        m_sortKeys.Clear();
    if (!m_pendingLayout.isEmpty() && model() && model()->columnCount() > 0) {
        // A layout that arrived before there were columns takes precedence over the one saved just
        // before the reset. The exchange empties the member, so it is applied once.
        RestoreLayout(std::exchange(m_pendingLayout, QByteArray()));
    } else if (!m_layoutBeforeReset.isEmpty()) {
        const QScopedValueRollback fitting(m_fitting, true);
        horizontalHeader()->restoreState(std::exchange(m_layoutBeforeReset, QByteArray()));
        // The restored state carries Qt's sort arrow setting with it, so the arrow is switched off
        // again.
        horizontalHeader()->setSortIndicatorShown(false);
    }
    applyListColumns();
    horizontalHeader()->viewport()->update();
    // Sorting and reading again keep the widths; only the first rows decide them.
    if (m_userWidths || m_fittedByContents)
        scaleColumns();
    else
        FitColumns();
    // Without a model the row is -1, which followQuery ignores.
    followQuery(m_model ? m_model->CurrentRow() : -1);
    m_footer->update();
    verticalHeader()->viewport()->update();
}

// Moves the view to the model's row and keeps the column the user was in. With no current cell it
// starts in the first title from the visual order; the clamp to 0 covers a header without
// sections, where that lookup gives -1.
void TSmartDBGrid_NRL::followQuery(int row)
{
    if (!m_model || row < 0 || row >= m_model->rowCount())
        return;
    // Raised around setCurrentIndex so that the currentRowChanged handler does not call
    // SetCurrentRow in answer.
    m_following = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : horizontalHeader()->logicalIndex(0);
    setCurrentIndex(m_model->index(row, std::max(column, 0)));
    m_following = false;
}

// Finds the source row behind every grid row by walking the query through all its records, so the
// cost grows with the record count. It is therefore done on demand and kept until the next reset.
void TSmartDBGrid_NRL::rebuildRowMap() const
{
    m_rowMap.clear();
    if (!m_query || m_query->IsEmpty())
        return;
    // Listeners must not see the cursor run through the records; the grid itself would otherwise
    // follow each step.
    const QSignalBlocker block(m_query.data());
    const int current = m_query->RecNo();
    for (int r = 0; r < m_query->RecordCount(); ++r) {
        m_query->SetRecNo(r);
        m_rowMap << m_query->GetBookmark().sourceRow;
    }
    // Puts the cursor back while signals are still blocked, so to the outside the query has not
    // moved.
    m_query->SetRecNo(current);
}

// Turns a grid position into a source row, building the map on first use. A row outside the map
// gives -1, which RowMarked reads as unmarked and SetRowMarked ignores.
int TSmartDBGrid_NRL::sourceRowOf(int row) const
{
    if (m_rowMap.isEmpty())
        rebuildRowMap();
    return m_rowMap.value(row, -1);
}

// If the user marks the row at position 2 and then sorts, the mark goes with the record to its new
// position, because the set holds source rows and the map is rebuilt.
bool TSmartDBGrid_NRL::RowMarked(int row) const
{
    const int source = sourceRowOf(row);
    return source >= 0 && m_marks.contains(source);
}

void TSmartDBGrid_NRL::SetRowMarked(int row, bool marked)
{
    const int source = sourceRowOf(row);
    if (source < 0)
        return;
    if (marked)
        m_marks.insert(source);
    else
        m_marks.remove(source);
    verticalHeader()->viewport()->update();
}

// Starts from an empty set in both cases, so marking all leaves no earlier entries behind, and
// passing false simply clears.
void TSmartDBGrid_NRL::MarkAll(bool marked)
{
    m_marks.clear();
    if (marked && m_model)
        for (int r = 0; r < m_model->rowCount(); ++r)
            m_marks.insert(sourceRowOf(r));
    verticalHeader()->viewport()->update();
}

// Turning the mode off also drops the marks. The indicator column needs a new width either way,
// since its size hint includes the check box in this mode only; hence the geometry calls before
// the repaint.
void TSmartDBGrid_NRL::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    if (!on)
        m_marks.clear();
    verticalHeader()->resizeSections(QHeaderView::ResizeToContents);
    verticalHeader()->updateGeometry();
    updateGeometries();
    verticalHeader()->viewport()->update();
}

namespace {

// The selection colours every grid of the program shares: setting them on one grid sets them for all.
TColor SharedSelectorColor = clHighlight;
TColor SharedSelectorColorText = clHighlightText;

// Setting the odd row colour to the value it already has changes nothing in that grid but makes it
// run applyColors, which picks up the shared selection colours.
void RecolorAllGrids()
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *grid = qobject_cast<TSmartDBGrid_NRL *>(w))
            grid->SetOddRowColor(grid->OddRowColor());
}

}  // namespace

// Qt paints the first row with Base and the next with AlternateBase, so counting rows from one,
// Base takes the odd colour and AlternateBase the even one.
void TSmartDBGrid_NRL::applyColors()
{
    QPalette p = palette();
    p.setColor(QPalette::Highlight, ToQColor(SharedSelectorColor));
    p.setColor(QPalette::HighlightedText, ToQColor(SharedSelectorColorText));
    p.setColor(QPalette::Base, ToQColor(m_oddRowColor));
    p.setColor(QPalette::AlternateBase, ToQColor(m_evenRowColor));
    setPalette(p);
}

// Changes the colour in all grids of the program, not just here. The own copy is kept as well
// because DoEnter mixes it into the even rows.
void TSmartDBGrid_NRL::SetSelectorColor(TColor c)
{
    m_selectorColor = c;
    SharedSelectorColor = c;
    RecolorAllGrids();
}

void TSmartDBGrid_NRL::SetSelectorColorText(TColor c)
{
    m_selectorColorText = c;
    SharedSelectorColorText = c;
    RecolorAllGrids();
}

void TSmartDBGrid_NRL::SetEvenRowColor(TColor c)
{
    m_evenRowColor = c;
    applyColors();
}

void TSmartDBGrid_NRL::SetOddRowColor(TColor c)
{
    m_oddRowColor = c;
    applyColors();
}

// Takes fonts and colours from the shared style. Without a style manager the grid keeps what its
// constructor set.
void TSmartDBGrid_NRL::Loaded()
{
    if (!SettingManager())
        return;
    const TGridStyle &style = SettingManager()->GridStyle();
    SetSelectorColor(style.SelectorColor);
    SetSelectorColorText(style.SelectorColorText);
    m_evenRowColor = style.EvenRowColor;
    m_oddRowColor = style.OddRowColor;
    applyColors();
    ApplyStyleFont(this, style.Font);
    m_footer->setFont(style.FooterFont.ToQFont());
    horizontalHeader()->setFont(style.TitleFont.ToQFont());
    setToolTip(QString());
}

// Marks the focused grid by tinting its even rows; the odd rows stay as they are.
void TSmartDBGrid_NRL::DoEnter()
{
    if (!SettingManager())
        return;
    const TGridStyle &style = SettingManager()->GridStyle();
    SetSelectorColor(style.SelectorColor);
    SetSelectorColorText(style.SelectorColorText);
    // Reads m_selectorColor, which the call to SetSelectorColor above has just refreshed from the
    // style. The inner blend mixes the style's even colour with the selection colour, the outer
    // one mixes that result with a light grey.
    m_evenRowColor = BlendColor(BlendColor(style.EvenRowColor, m_selectorColor, true), RGBColor(235, 235, 235), true);
    applyColors();
}

void TSmartDBGrid_NRL::DoExit()
{
    if (!SettingManager())
        return;
    const TGridStyle &style = SettingManager()->GridStyle();
    // Goes back to the plain style colours and so removes the tint from DoEnter. The shared
    // selection colours are left alone.
    m_evenRowColor = style.EvenRowColor;
    m_oddRowColor = style.OddRowColor;
    applyColors();
}

// Field names are stored in lower case and FooterText looks them up the same way, so the caller's
// spelling does not matter. A second call for the same field replaces the first.
void TSmartDBGrid_NRL::SetFooter(const QString &field, TFooterValueType type, const QString &text)
{
    m_footers.insert(field.toLower(), {type, text});
    m_footer->update();
}

// The format is remembered even without a model; SetDataSet hands it to the next one. The footer
// is repainted because sums use the same format.
void TSmartDBGrid_NRL::SetDisplayFormat(const QString &field, const QString &format)
{
    m_displayFormats.insert(field, format);
    if (m_model)
        m_model->SetDisplayFormat(field, format);
    m_footer->update();
}

QVariant TSmartDBGrid_NRL::FooterSum(int column) const
{
    if (!m_query || column < 0 || column >= m_query->FieldCount())
        return {};
    const QVariant total = m_query->Total(column);
    // When the query has no total the sum is shown as 0, not as an empty cell.
    return total.isValid() ? total : QVariant(qint64(0));
}

// Used both by the footer's painting and by PrepareList, so the printed totals match the ones on
// screen.
QString TSmartDBGrid_NRL::FooterText(int column) const
{
    if (!m_query || column < 0 || column >= m_query->FieldCount())
        return {};
    const FooterCell cell = m_footers.value(m_query->FieldNames().at(column).toLower());
    switch (cell.type) {
    case fvtSum:
        return TotalText(FooterSum(column), m_model ? m_model->DisplayFormat(column) : QString(),
                         m_query->IsCurrencyField(column));
    case fvtCount: return QString::number(m_query->RecordCount());
    case fvtStaticText: return cell.text;
    default: return {};
    }
}

// The position is relative to the viewport. It fits the footer unchanged because updateGeometries
// gives the footer the same left edge and width.
QRect TSmartDBGrid_NRL::FooterCellRect(int column) const
{
    return QRect(columnViewportPosition(column), 0, columnWidth(column), m_footer->height());
}

// Reserves a strip under the viewport for the footer. The base class goes first, as it sets the
// margins for the two headers; the bottom margin is then added to them.
void TSmartDBGrid_NRL::updateGeometries()
{
    QTableView::updateGeometries();
    // Changing the margins resizes the viewport, which leads back into this method; m_placing
    // stops the second round.
    if (m_placing || !m_footer)
        return;
    m_placing = true;
    const int height = QFontMetrics(m_footer->font()).height() + 8;
    QMargins margins = viewportMargins();
    if (margins.bottom() != height) {
        margins.setBottom(height);
        setViewportMargins(margins);
    }
    const QRect vp = viewport()->geometry();
    // QRect::bottom() is the last row of pixels inside the rectangle, so + 1 is the first one
    // below the cells.
    m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), height);
    m_footer->update();
    m_placing = false;
}

// Sorts from code with one given column and direction, where titleClicked lets the sort keys work
// out the result of a click. Both refuse a column outside the query and do nothing while sorting
// is off.
void TSmartDBGrid_NRL::SortByColumn(int column, Qt::SortOrder order)
{
    if (!m_query || column < 0 || column >= m_query->FieldCount() || !m_sortEnabled)
        return;
    m_sortKeys.SortBy(column, order == Qt::AscendingOrder);
    applySort();
}

void TSmartDBGrid_NRL::titleClicked(int column, bool addKey)
{
    if (!m_query || column < 0 || column >= m_query->FieldCount() || !m_sortEnabled)
        return;
    m_sortKeys.Click(column, addKey);
    applySort();
}

// The query does the sorting, from a text built out of field names; the grid does not reorder rows
// itself. Callers have already checked that there is a query.
void TSmartDBGrid_NRL::applySort()
{
    m_query->SetSort(m_sortKeys.SortText(m_query->FieldNames()));
    horizontalHeader()->viewport()->update();
}

QList<TGridSortMark> TSmartDBGrid_NRL::SortMarks() const
{
    return m_sortKeys.Marks(m_query ? m_query->FieldNames() : QStringList());
}

// Turning sorting off also removes the present sort from the keys and the query. Turning it on
// again starts unsorted, since the old keys are gone.
void TSmartDBGrid_NRL::SetSortEnabled(bool on)
{
    m_sortEnabled = on;
    if (!on) {
        m_sortKeys.Clear();
        horizontalHeader()->viewport()->update();
        if (m_query && !m_query->Sort().isEmpty())
            m_query->SetSort(QString());
    }
}

bool TSmartDBGrid_NRL::isBlobColumn(int column) const
{
    return m_query && IsBinaryColumn(*m_query, column);
}

int TSmartDBGrid_NRL::sizeHintForColumn(int column) const
{
    // Pictures and other binary values are never measured as text: the title alone sizes them.
    // Nor is a column the list does not show, which a reset can briefly lay out.
    if (!model() || !IsListColumn(column) || isBlobColumn(column))
        return 0;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    int widest = 0;
    // Measures a sample of rows instead of all, so a wide value outside the sample may be cut.
    // Each value is measured through its delegate and so as it is displayed.
    for (int row : FittingSampleRows(model()->rowCount())) {
        if (isRowHidden(row))
            continue;
        const QModelIndex index = model()->index(row, column);
        widest = std::max(widest, itemDelegateForIndex(index)->sizeHint(option, index).width());
    }
    return showGrid() && widest > 0 ? widest + 1 : widest;  // the grid line
}

// Gives each visible column the larger of its contents and its title as the wanted width, then
// lets FitWidths share out the viewport. The limit of 10 equals the header's minimum section size.
void TSmartDBGrid_NRL::FitColumns()
{
    if (!model() || model()->columnCount() == 0)
        return;
    QList<int> visible, wanted;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) {
            visible << c;
            wanted << std::max(sizeHintForColumn(c), horizontalHeader()->sectionSizeHint(c));
        }
    const QList<int> widths = FitWidths(wanted, viewport()->width(), 10);
    const QScopedValueRollback fitting(m_fitting, true);
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(visible.at(i), widths.at(i));
    // Remembered only if there were rows to measure. A grid first filled empty is fitted by its
    // titles and fitted again when rows arrive; after that, resets just scale.
    m_fittedByContents = !widths.isEmpty() && model()->rowCount() > 0;
}

// Starts from the present widths, not from the contents, so the proportions between columns stay
// as they were while the total follows the viewport.
void TSmartDBGrid_NRL::scaleColumns()
{
    if (!model() || model()->columnCount() == 0)
        return;
    QList<int> visible, current;
    for (int c = 0; c < model()->columnCount(); ++c)
        if (!isColumnHidden(c)) {
            visible << c;
            current << columnWidth(c);
        }
    const QList<int> widths = ScaleWidths(current, viewport()->width(), 10);
    const QScopedValueRollback fitting(m_fitting, true);
    for (int i = 0; i < widths.size(); ++i)
        setColumnWidth(visible.at(i), widths.at(i));
}

// Leaves m_fitting down on purpose of effect: the widths set here count as chosen, so later
// resizes and resets scale them instead of fitting anew.
void TSmartDBGrid_NRL::OptimizeColumnWidths()
{
    resizeColumnsToContents();
}

void TSmartDBGrid_NRL::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Widths the user or a saved layout chose keep their proportions.
    if (m_userWidths)
        scaleColumns();
    else
        FitColumns();
}

// The text for an empty list is drawn over the finished table, and also when there is no model at
// all.
void TSmartDBGrid_NRL::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() > 0)
        return;
    QPainter p(viewport());
    p.setFont(TStyleFont::Points(QStringLiteral("Nirel"), 11).ToQFont());
    p.setPen(ToQColor(clWindowText));
    p.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop, m_emptyText);
}

QByteArray TSmartDBGrid_NRL::SaveLayout() const
{
    // Before the columns exist, a layout still waiting to be applied is returned, so saving at
    // that point does not lose it.
    if (!model() || model()->columnCount() == 0)
        return m_pendingLayout;
    return horizontalHeader()->saveState();
}

// May be called before the data is there: the state is then kept for modelReset, and true means
// only that there was something to keep. With columns present the result tells whether the header
// accepted the state.
bool TSmartDBGrid_NRL::RestoreLayout(const QByteArray &state)
{
    if (!model() || model()->columnCount() == 0) {
        m_pendingLayout = state;
        return !state.isEmpty();
    }
    const bool restored = horizontalHeader()->restoreState(state);
    if (restored) {
        m_userWidths = true;  // the saved widths are the user's
        // Keeps applyListColumns below from moving the columns back into the declared order.
        m_listOrderApplied = true;
    }
    horizontalHeader()->setSortIndicatorShown(false);  // the marks are painted by the titles
    applyListColumns();  // a layout saved before the list named its columns cannot show others
    return restored;
}

// Searches the visible columns of each row for the text, ignoring case, and moves to the first row
// that has it. An empty text or an empty grid finds nothing.
bool TSmartDBGrid_NRL::FindNext(const QString &text)
{
    if (!m_model || text.isEmpty() || m_model->rowCount() == 0)
        return false;
    const int rows = m_model->rowCount();
    const int start = std::max(m_model->CurrentRow(), 0);
    for (int step = 1; step <= rows; ++step) {
        // Begins after the current row and wraps round, with the current row last. With 5 rows and
        // row 3 current the order is 4, 0, 1, 2, 3, so a text found only in the current row still
        // counts as found.
        const int r = (start + step) % rows;
        for (int c = 0; c < m_model->columnCount(); ++c) {
            if (isColumnHidden(c))
                continue;
            if (m_model->index(r, c).data().toString().contains(text, Qt::CaseInsensitive)) {
                // Goes through the model, whose CurrentRowChanged signal then brings the view
                // along.
                m_model->SetCurrentRow(r);
                return true;
            }
        }
    }
    return false;
}

// The dialog is built on first use and shown again afterwards, so the last search text is still in
// the field, selected and ready to be typed over. It does not block the grid.
QDialog *TSmartDBGrid_NRL::ShowFindDialog()
{
    if (!m_findDialog) {
        auto *dialog = new QDialog(this);
        dialog->setObjectName(QStringLiteral("GridFindDialog"));
        dialog->setWindowTitle(QStringLiteral("\u062C\u0633\u062A\u062C\u0648"));  // "جستجو"
        auto *layout = new QHBoxLayout(dialog);
        auto *label = new QLabel(QStringLiteral("متن مورد جستجو:"), dialog);
        label->setObjectName(QStringLiteral("FindLabel"));
        auto *edit = new QLineEdit(dialog);
        edit->setObjectName(QStringLiteral("FindText"));
        label->setBuddy(edit);
        auto *next = new QPushButton(QStringLiteral("\u0628\u0639\u062F\u06CC"), dialog);  // "بعدی"
        next->setDefault(true);  // Enter in the field finds the next record
        layout->addWidget(label);
        layout->addWidget(edit, 1);
        layout->addWidget(next);
        connect(next, &QPushButton::clicked, this, [this, edit] {
            if (!FindNext(edit->text()))
                Beep();
        });
        m_findDialog = dialog;
    }
    m_findDialog->show();
    m_findDialog->raise();
    m_findDialog->activateWindow();
    if (auto *edit = m_findDialog->findChild<QLineEdit *>(QStringLiteral("FindText"))) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return m_findDialog;
}

void TSmartDBGrid_NRL::CopyToClipboard() const
{
    if (!m_model)
        return;
    // The marked rows, or the current one when none is marked.
    const TGridVisibleColumnsModel visible(*this);
    QApplication::clipboard()->setText(TabSeparatedRows(visible, [this](int row) {
        return m_marks.isEmpty() ? row == m_model->CurrentRow() : RowMarked(row);
    }));
}

// Writes the visible columns in their shown order. Unlike copying, no row filter is passed, so the
// marks play no part.
bool TSmartDBGrid_NRL::ExportToCsv(const QString &path, QString *error) const
{
    return WriteCsvFile(TGridVisibleColumnsModel(*this), path, error);
}

// Built anew for each opening, so the column list, the check marks and the enabled items reflect
// the present state. The menu is a child of the grid; a caller that does not arrange its deletion,
// as ShowCornerMenu does, leaves it alive as long as the grid.
QMenu *TSmartDBGrid_NRL::BuildCornerMenu()
{
    auto *menu = new QMenu(this);
    menu->setLayoutDirection(Qt::RightToLeft);
    // The names are fixed identifiers for finding an action, independent of the Persian text
    // shown.
    auto add = [&](const char *name, const QString &text, auto slot) {
        QAction *a = menu->addAction(text, this, slot);
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    // "ستونهای قابل مشاهده"
    QMenu *columns = menu->addMenu(QStringLiteral("\u0633\u062A\u0648\u0646\u0647\u0627\u06CC \u0642\u0627\u0628\u0644 "
                                                  "\u0645\u0634\u0627\u0647\u062F\u0647"));
    columns->menuAction()->setObjectName(QStringLiteral("VisibleColumns"));
    if (model())
        for (int c = 0; c < model()->columnCount(); ++c) {
            if (!IsListColumn(c))
                continue;
            QAction *a = columns->addAction(model()->headerData(c, Qt::Horizontal).toString());
            a->setCheckable(true);
            a->setChecked(!isColumnHidden(c));
            connect(a, &QAction::toggled, this, [this, c](bool on) {
                setColumnHidden(c, !on);
                FitColumns();
            });
        }
    add("Copy", QStringLiteral("\u06A9\u067E\u06CC"), [this] { CopyToClipboard(); });  // "کپی"
    add("SelectAll", QStringLiteral("\u0627\u0646\u062A\u062E\u0627\u0628 \u0647\u0645\u0647"),  // "انتخاب همه"
        [this] { MarkAll(true); })
        ->setEnabled(m_multiSelect);
    add("Deselect", QStringLiteral("\u0644\u063A\u0648 \u0627\u0646\u062A\u062E\u0627\u0628"),  // "لغو انتخاب"
        [this] { MarkAll(false); })
        ->setEnabled(m_multiSelect);
    add("Export", QStringLiteral("\u0630\u062E\u06CC\u0631\u0647 \u062F\u0631 \u0641\u0627\u06CC\u0644"),  // "ذخیره در فایل"
        [this] {
            // The hook, when set, replaces the file dialog. An empty path means cancelled and ends
            // the export without a message.
            const QString path = AskExportFile ? AskExportFile()
                                               : QFileDialog::getSaveFileName(this, QString(), QString(),
                                                                              QStringLiteral("CSV (*.csv)"));
            QString error;
            if (!path.isEmpty() && !ExportToCsv(path, &error))
                ShowControlBalloon(this, QString(), error);
        });
    add("Search", QStringLiteral("\u062C\u0633\u062A\u062C\u0648"), [this] { ShowFindDialog(); });  // "جستجو"
    {
        // "حذف مرتب سازی": a right-to-left check box of its own, its box at the start of
        // the line where the other items' texts start.
        const QString text = QStringLiteral("\u062D\u0630\u0641 \u0645\u0631\u062A\u0628 \u0633\u0627\u0632\u06CC");
        auto *disableSort = new QWidgetAction(menu);
        disableSort->setObjectName(QStringLiteral("DisableSort"));
        disableSort->setText(text);
        disableSort->setCheckable(true);
        disableSort->setChecked(!m_sortEnabled);
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 3, 8, 3);
        auto *box = new QCheckBox(text, row);
        box->setLayoutDirection(Qt::RightToLeft);
        box->setChecked(!m_sortEnabled);
        rowLayout->addWidget(box);
        disableSort->setDefaultWidget(row);
        // A checkable action flips its own state when triggered, and this flips the grid's; both
        // start from the same value, so they stay in step.
        connect(disableSort, &QAction::triggered, this, [this] { SetSortEnabled(!m_sortEnabled); });
        connect(disableSort, &QAction::toggled, box, &QCheckBox::setChecked);
        // The click signal comes from the user only, so the setChecked call that follows from
        // toggled does not start a second round. The menu is closed by hand because a click on an
        // embedded widget does not close it.
        connect(box, &QCheckBox::clicked, menu, [disableSort, menu] {
            disableSort->trigger();
            menu->close();
        });
        menu->addAction(disableSort);
    }
    // "بهینه سازی عرض ستونها"
    add("OptimizeWidths",
        QStringLiteral("\u0628\u0647\u06CC\u0646\u0647 \u0633\u0627\u0632\u06CC \u0639\u0631\u0636 "
                       "\u0633\u062A\u0648\u0646\u0647\u0627"),
        [this] { OptimizeColumnWidths(); });
    if (m_printOptions.PrintInPopupMenu) {
        menu->addSeparator();
        add("PrintList", QStringLiteral("\u0686\u0627\u067E \u0644\u06CC\u0633\u062A"), [this] { PrintList(); });
    }
    return menu;
}

void TSmartDBGrid_NRL::ShowCornerMenu()
{
    QMenu *menu = BuildCornerMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // Looks the button up by the name given in the constructor; if there is none, the menu opens
    // under the title row.
    const QWidget *corner = findChild<QAbstractButton *>(QStringLiteral("GridCorner"));
    PopupMenuUnder(menu, this, corner ? corner->geometry() : QRect(0, 0, width(), horizontalHeader()->height()));
}

Tarkeen::PreparedReport TSmartDBGrid_NRL::PrepareList(QString *Warning) const
{
    const TGridVisibleColumnsModel visible(*this);
    // The footer's sums and counts, as the grid shows them.
    QStringList totals;
    // One text per visible column, in shown order and including empty ones, so that the totals
    // line up with the printed columns. LogicalColumn leads from the shown position back to the
    // query's field.
    for (int c = 0; c < visible.columnCount(); ++c)
        totals << FooterText(visible.LogicalColumn(c));
    Tarkeen::GridPrintOptions options = ListPrintOptions(totals, ListPageText());
    // The hook runs once the defaults are filled in and before the report is built, so its changes
    // take effect.
    if (BeforePrintList)
        BeforePrintList(options);
    Tarkeen::PreparedReport report = Tarkeen::PrepareGridReport(visible, options, Warning);
    // The title names the preview window and the exported document.
    if (!m_printOptions.ReportTitle.isEmpty())
        report.name = m_printOptions.ReportTitle;
    return report;
}

// Opens the preview and returns at once. The window deletes itself on closing, so the returned
// pointer must not be kept beyond that.
QDialog *TSmartDBGrid_NRL::PrintList()
{
    QString warning;
    Tarkeen::PreparedReport report = PrepareList(&warning);
    if (!warning.isEmpty())
        ShowControlBalloon(this, QStringLiteral("چاپ لیست"), warning);  // beside the preview, not blocking it
    auto *preview = new Tarkeen::ReportPreview(std::move(report), this);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    return preview;
}

QString TSmartDBGrid_NRL::ListPageText()
{
    return QStringLiteral("صفحه [Page] از [TotalPages]");
}

bool TSmartDBGrid_NRL::eventFilter(QObject *watched, QEvent *event)
{
    // The corner paints itself, then carries a drop-down sign: it opens a menu.
    if (event->type() == QEvent::Paint && watched->objectName() == QLatin1String("GridCorner")) {
        // Calls the button's handler directly: sending the event the usual way would come back
        // into this filter. Returning true below then keeps Qt from painting the button a second
        // time over the sign.
        static_cast<QObject *>(watched)->event(event);
        auto *corner = static_cast<QWidget *>(watched);
        QPainter p(corner);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(corner->palette().color(QPalette::ButtonText));
        const QPointF c = QRectF(corner->rect()).center();
        // A triangle 8 pixels wide and 5 high around the centre, pointing down.
        p.drawPolygon(QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)}));
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

// Order of precedence: Enter in an editable grid, Space for marking, the arrows that lead to a
// neighbouring control, the search shortcut, then Qt's own handling.
void TSmartDBGrid_NRL::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad's Enter reports KeypadModifier, so that one is masked out along with Control.
    // Enter with Shift or Alt does not qualify and goes on to the base class.
    if (Editable() && (key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) == Qt::NoModifier) {
        EnterMove(event->modifiers().testFlag(Qt::ControlModifier));
        event->accept();
        return;
    }
    if (m_multiSelect && key == Qt::Key_Space && event->modifiers() == Qt::NoModifier && m_model) {
        const int row = m_model->CurrentRow();
        SetRowMarked(row, !RowMarked(row));
        return;
    }
    QWidget *target = nullptr;
    switch (key) {
    case Qt::Key_Left: target = m_afterFocus.LeftControl; break;
    case Qt::Key_Up: target = m_afterFocus.TopControl; break;
    case Qt::Key_Right: target = m_afterFocus.RightControl; break;
    case Qt::Key_Down: target = m_afterFocus.ButtonControl; break;
    default: break;
    }
    if (target)
        target->setFocus(Qt::OtherFocusReason);
    if (event->matches(QKeySequence::Find)) {
        ShowFindDialog();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---- Editing

void TSmartDBGrid_NRL::SetEditableField(const QString &field, TGridEditorKind kind, int maxLength)
{
    m_editable.insert(field.toLower(), {kind, maxLength});
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    if (!qobject_cast<TSmartDBGridDelegate *>(itemDelegate()))
        setItemDelegate(new TSmartDBGridDelegate(this));
    applyEditable();
}

void TSmartDBGrid_NRL::applyEditable()
{
    if (!m_model || m_editable.isEmpty())
        return;
    m_model->SetEditable(m_editable.keys(), [this](int row, int column, const QVariant &value) {
        // A write succeeds only if a WriteCell hook is set and accepts it. The hook gets the
        // field's name, not the column number.
        return WriteCell && m_query && WriteCell(row, m_query->FieldNames().value(column), value);
    });
}

// The delegate asks this to choose an editor. A field that was not declared yields the defaults of
// EditableField.
TGridEditorKind TSmartDBGrid_NRL::EditorKind(int column, int *maxLength) const
{
    const EditableField f =
        m_query ? m_editable.value(m_query->FieldNames().value(column).toLower()) : EditableField{};
    if (maxLength)
        *maxLength = f.maxLength;
    return f.kind;
}

// Lists the logical column numbers from first to last shown place, without the hidden ones.
// Keyboard steps, copying, export and printing all take their order from here.
QList<int> TSmartDBGrid_NRL::shownColumns() const
{
    QList<int> columns;
    const QHeaderView *titles = horizontalHeader();
    for (int v = 0; v < titles->count(); ++v) {
        const int logical = titles->logicalIndex(v);
        if (!isColumnHidden(logical))
            columns << logical;
    }
    return columns;
}

// Asks CanLeaveColumn before the cursor goes to another column. Moves up or down within the same
// column are not put to the hook, nor is anything in a grid without editable fields.
bool TSmartDBGrid_NRL::mayMoveTo(const QModelIndex &to)
{
    const QModelIndex from = currentIndex();
    if (!Editable() || !from.isValid() || !to.isValid() || to.column() == from.column() || !CanLeaveColumn)
        return true;
    return CanLeaveColumn(from.row(), from.column());
}

QModelIndex TSmartDBGrid_NRL::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableView::moveCursor(cursorAction, modifiers);
    // Returning the current cell makes a refused key move come to nothing.
    return mayMoveTo(to) ? to : currentIndex();
}

void TSmartDBGrid_NRL::mousePressEvent(QMouseEvent *event)
{
    // A click in another column is a move out of this one: the veto holds for it too.
    const QModelIndex at = indexAt(event->position().toPoint());
    if (at.isValid() && !mayMoveTo(at)) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

// Moves the cursor after Enter. GridEnterStep works in positions among the shown columns, not in
// logical numbers: with columns 4, 1, 0 shown and the cursor in column 1, at is 1 and the last
// position is 2. A current column that is hidden counts as position 0.
void TSmartDBGrid_NRL::EnterMove(bool forward)
{
    if (!m_model || m_model->rowCount() == 0)
        return;
    const QList<int> columns = shownColumns();
    if (columns.isEmpty())
        return;
    const QModelIndex current = currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    const int at = std::max(0, int(columns.indexOf(current.isValid() ? current.column() : columns.first())));
    const TGridEnterStep step = GridEnterStep(row, at, int(columns.size()) - 1, m_model->rowCount(), forward);
    // Asked before any row is appended, so a refused move leaves no new row behind. The present
    // row is used for the test because the target row may not exist yet, and only the column
    // matters here.
    if (!mayMoveTo(m_model->index(row, columns.at(step.At))))
        return;
    int toRow = step.Row;
    if (step.Append) {
        // Without the hook, or when it declines, the cursor stays where it is.
        if (!AppendRow || !AppendRow())
            return;
        toRow = m_model->CurrentRow();  // where the new row stands in the grid's order
    }
    const QModelIndex to = m_model->index(toRow, columns.at(step.At));
    if (!to.isValid())
        return;
    setCurrentIndex(to);
    scrollTo(to);
}

// Writes an open editor's value now, for callers that need the data complete. The commit must
// precede the close, which discards the editor. A value the grid's delegate refuses is not
// written, and the editor closes all the same.
void TSmartDBGrid_NRL::PostPending()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    if (QWidget *editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

TSmartDBGridDelegate::TSmartDBGridDelegate(TSmartDBGrid_NRL *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

// The kind declared for the field picks the editor: a date control, or the text control in its
// currency or string mode. A length limit is set only when it is above 0, and not for dates.
QWidget *TSmartDBGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    int maxLength = 0;
    const TGridEditorKind kind = m_grid->EditorKind(index.column(), &maxLength);
    if (kind == gekDate) {
        auto *edit = new TSmartDateEdit_NRL(parent);
        edit->setObjectName(QStringLiteral("GridDate_EDT"));
        return edit;
    }
    auto *edit = new TSmartEdit_NRL(parent);
    edit->setObjectName(kind == gekCurrency ? QStringLiteral("GridCurrency_EDT") : QStringLiteral("GridText_EDT"));
    edit->SetEditType(kind == gekCurrency ? etCurrency : etString);
    if (maxLength > 0)
        edit->SetMaxLength(maxLength);
    return edit;
}

void TSmartDBGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QVariant v = index.data(Qt::EditRole);
    // Null, invalid and empty text are treated alike; dates and amounts then start from the
    // cleared editor instead of a zero or a parsed empty string.
    const bool empty = !v.isValid() || v.isNull() || v.toString().isEmpty();
    if (auto *date = qobject_cast<TSmartDateEdit_NRL *>(editor)) {
        if (empty)
            date->Init();
        else
            date->SetText(v.toString());
        return;
    }
    auto *edit = qobject_cast<TSmartEdit_NRL *>(editor);
    if (!edit)
        return;
    if (edit->EditType() == etCurrency) {
        if (empty)
            edit->Clear();
        else if (v.metaType() == QMetaType::fromType<Tarkeen::Db::Currency>())
            edit->SetValue(static_cast<long double>(v.value<Tarkeen::Db::Currency>().Raw()) / Tarkeen::Db::Currency::Scale);
        else
            edit->SetValue(static_cast<long double>(v.toDouble()));
        return;
    }
    edit->setText(v.toString());
}

// Has three kinds of result: nullopt when the input is refused, a null QVariant for an empty
// amount, which is allowed, and otherwise the value. With why set, a date is checked through the
// control's own IsValid; without it, the text is checked apart from the control.
std::optional<QVariant> TSmartDBGridDelegate::EditorValue(QWidget *editor, bool why) const
{
    if (auto *date = qobject_cast<TSmartDateEdit_NRL *>(editor)) {
        if (why ? !date->IsValid()
                : !ValidateDateText(date->text(), date->CalendarType(), date->MinDate(), date->MaxDate()).valid)
            return std::nullopt;
        return QVariant(date->Text());
    }
    auto *edit = qobject_cast<TSmartEdit_NRL *>(editor);
    if (!edit)
        return std::nullopt;
    if (edit->EditType() != etCurrency)
        return QVariant(edit->text());
    if (edit->IsEmpty())
        return QVariant();  // an empty amount is null
    const auto amount = Tarkeen::Db::Currency::FromNumber(edit->Value());
    // An amount that does not fit Currency is refused, and so is a negative one.
    if (!amount || amount->Raw() < 0)
        return std::nullopt;
    // The amount leaves as its scaled integer, not as a Currency object; setModelData relies on
    // this when it compares with the old value.
    return QVariant(amount->Raw());
}

// Called when the view commits an editor. It checks the value again, since a commit can also come
// from losing focus or from PostPending, without passing the key check in eventFilter.
void TSmartDBGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const std::optional<QVariant> value = EditorValue(editor, false);
    if (!value)
        return;  // a malformed value never reaches the row
    // An unchanged cell writes nothing.
    const QVariant old = index.data(Qt::EditRole);
    const bool oldNull = !old.isValid() || old.isNull();
    // Amounts are compared by their scaled integers, as the old and new values differ in type. If
    // just one of the two is null, it is a change and gets written.
    if (m_grid->EditorKind(index.column()) == gekCurrency) {
        if (oldNull && value->isNull())
            return;
        if (!oldNull && !value->isNull() && old.metaType() == QMetaType::fromType<Tarkeen::Db::Currency>() &&
            old.value<Tarkeen::Db::Currency>().Raw() == value->toLongLong())
            return;
    } else if (old.toString() == value->toString()) {
        return;
    }
    model->setData(index, *value, Qt::EditRole);
}

void TSmartDBGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                const QModelIndex &) const
{
    // The editor fills the cell exactly, instead of the size the style would suggest.
    editor->setGeometry(option.rect);
}

bool TSmartDBGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::ShortcutOverride) {
        // Enter, Escape and Tab end the cell's edit, before any form shortcut on them.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape || key == Qt::Key_Tab ||
            key == Qt::Key_Backtab) {
            // Accepting the override makes Qt deliver the key to the editor as an ordinary key
            // press instead of triggering a shortcut.
            event->accept();
            return true;
        }
    }
    if (editor && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (enter || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // A refused value keeps its editor open; its reason is shown on it.
            if (!EditorValue(editor, true))
                return true;
            if (enter) {
                emit commitData(editor);
                emit closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Comes after commit and close, so a CanLeaveColumn hook sees the row with the new
                // value in it. Control is passed on as in the grid's own key handler. Tab with an
                // accepted value falls through to the base class, which commits and moves on by
                // itself.
                m_grid->EnterMove(key->modifiers().testFlag(Qt::ControlModifier));
                return true;
            }
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
