#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <optional>

#include "controls/GridExport.h"
#include "controls/GridFitting.h"
#include "controls/GridSortKeys.h"
#include "controls/StyledControl.h"

class QMenu;
class QDialog;

namespace Tarkeen {
struct GridPrintOptions;
struct PreparedReport;
}  // namespace Tarkeen

namespace Tarkeen::Db {
class Query;
class QueryModel;
}  // namespace Tarkeen::Db

// The controls that arrow keys hand the focus to.
class TAroundControls {
public:
    QPointer<QWidget> LeftControl;
    QPointer<QWidget> TopControl;
    QPointer<QWidget> RightControl;
    QPointer<QWidget> ButtonControl;
};

// What the grid's list printing offers; the title names the printed list's preview and
// document, the footer is stored only.
class TGridPrintOption : public TPersistent {
public:
    bool PrintInPopupMenu = true;
    QString ReportTitle;
    QString ReportFooter;

    void Assign(const TPersistent &source) override;
    const char *ClassName() const override { return "TPrintOption"; }
};

enum TFooterValueType { fvtNon, fvtSum, fvtCount, fvtStaticText };

class TSmartDBGrid_NRL;

// The editor a cell of an editable grid gets.
enum TGridEditorKind { gekText, gekDate, gekCurrency };

// The cell editors of an editable grid: the library's date edit (solar) and
// currency edit, or a text edit. A malformed date is refused by its editor, which
// keeps the text and says why; the value reaches the model only when it is whole.
// Enter and Ctrl+Enter close the editor and move as the grid's Enter does.
class TSmartDBGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit TSmartDBGridDelegate(TSmartDBGrid_NRL *grid);
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    // The editor's value as stored; nothing when it holds no whole value (Why shows the reason).
    std::optional<QVariant> EditorValue(QWidget *editor, bool why) const;
    TSmartDBGrid_NRL *m_grid;
};

// The grid's visible columns in their shown order: what is printed and exported.
class TGridVisibleColumnsModel : public TGridColumnsModel {
public:
    explicit TGridVisibleColumnsModel(const TSmartDBGrid_NRL &grid);
};

// The data grid of the list forms: a read-only view of a dataset with record
// numbers, row marks for multi-select, a sum footer, local sorting and a corner menu.
class TSmartDBGrid_NRL : public QTableView, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartDBGrid_NRL(QWidget *parent = nullptr);
    ~TSmartDBGrid_NRL() override;

    void SetDataSet(Tarkeen::Db::Query *query);
    Tarkeen::Db::Query *DataSet() const;
    Tarkeen::Db::QueryModel *DataModel() const { return m_model; }
    int ColumnOfField(const QString &field) const;

    // The columns a list shows, by field and in this order, with their titles. Every other
    // column of the data set stays hidden through re-queries, sorting, filtering and model
    // resets, and is kept out of the column chooser; a layout restored later keeps its
    // widths and order but cannot show them. Empty: every column is the list's.
    void SetColumns(const QList<std::pair<QString, QString>> &fields);
    // Whether a column is one of the list's (always so without declared columns).
    bool IsListColumn(int column) const;

    // Setting either selection colour sets it for every grid of the program.
    TColor SelectorColor() const { return m_selectorColor; }
    void SetSelectorColor(TColor c);
    TColor SelectorColorText() const { return m_selectorColorText; }
    void SetSelectorColorText(TColor c);
    TColor EvenRowColor() const { return m_evenRowColor; }
    void SetEvenRowColor(TColor c);
    TColor OddRowColor() const { return m_oddRowColor; }
    void SetOddRowColor(TColor c);
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on);
    TAroundControls &AfterFocusControls() { return m_afterFocus; }
    TGridPrintOption &PrintOptions() { return m_printOptions; }
    void SetPrintOptions(const TGridPrintOption &o) { m_printOptions.Assign(o); }

    // Row marks of multi-select; they follow the records through sorting.
    bool RowMarked(int row) const;
    void SetRowMarked(int row, bool marked);
    int MarkedCount() const { return int(m_marks.size()); }
    void MarkAll(bool marked);

    // A field's display format (Tarkeen::Db::FormatDisplayValue), for its cells,
    // its footer sum, the printed list and the export; empty for none.
    void SetDisplayFormat(const QString &field, const QString &format);

    // Footer cells by field name.
    void SetFooter(const QString &field, TFooterValueType type, const QString &text = {});
    QString FooterText(int column) const;
    // The exact sum of a column over every visible record, as the query totals it: a Currency for
    // amount columns, qint64 for whole numbers, else double.
    QVariant FooterSum(int column) const;
    QWidget *Footer() const { return m_footer; }
    QRect FooterCellRect(int column) const;

    // Local sort. Clicking a title sorts by that column alone, toggling its direction;
    // Ctrl+click adds the column as the next key or toggles it. Disabling clears every mark.
    void SortByColumn(int column, Qt::SortOrder order);
    QList<TGridSortMark> SortMarks() const;
    bool SortEnabled() const { return m_sortEnabled; }
    void SetSortEnabled(bool on);

    // Shares the grid's width among the visible columns by their contents: columns
    // whose contents fit keep them, the wider ones share the rest. Contents are measured
    // on a bounded sample of rows; hidden and binary (picture) columns are never measured.
    void FitColumns();
    void OptimizeColumnWidths(); // every column as wide as its contents
    // The titles' layout: widths, order and hidden columns. A layout restored before the
    // grid has columns waits for them; the grid keeps its layout through every re-query.
    QByteArray SaveLayout() const;
    bool RestoreLayout(const QByteArray &state);
    bool HasUserWidths() const { return m_userWidths; }

    // The first record after the current one (wrapping) with a cell containing text.
    bool FindNext(const QString &text);
    QDialog *ShowFindDialog();

    void CopyToClipboard() const;
    // Writes the visible columns as UTF-8 CSV with a byte-order mark. Throws nothing.
    bool ExportToCsv(const QString &path, QString *error = nullptr) const;

    // The corner (indicator title) menu, built afresh on every call.
    QMenu *BuildCornerMenu();
    void ShowCornerMenu();
    // The visible columns as a printed list: the date and time at the foot's left, the page
    // and page count at its right, and whatever BeforePrintList adds (the company header).
    // *Warning says when the list had to turn landscape or take a smaller face to print whole.
    Tarkeen::PreparedReport PrepareList(QString *Warning = nullptr) const;
    // Previews the printed list, after the warning of a list that had to change its page;
    // answers the preview window.
    QDialog *PrintList();
    // Set once by the core services: fills a printed list's header (and may change its texts).
    static inline std::function<void(Tarkeen::GridPrintOptions &)> BeforePrintList;
    static QString ListPageText();

    // Replaceable questions, so tests decide the answers.
    std::function<QString()> AskExportFile;

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;

    static QString EmptyListText();
    // The text the product's own lists show instead: "<داده ای برای نمایش وجود ندارد>".
    static QString NoDataText();
    // Lists that name their own text for an empty grid.
    void SetEmptyListText(const QString &text) { m_emptyText = text; viewport()->update(); }
    QString EmptyText() const { return m_emptyText; }

    // Opt-in cell editing (list grids stay read-only): a field that takes an editor
    // of Kind; WriteCell stores an edited value (as the field stores it, an amount
    // in ten-thousandths, an empty cell null) and may refuse it.
    void SetEditableField(const QString &field, TGridEditorKind kind, int maxLength = 0);
    bool Editable() const { return !m_editable.isEmpty(); }
    TGridEditorKind EditorKind(int column, int *maxLength = nullptr) const;
    std::function<bool(int row, const QString &field, const QVariant &value)> WriteCell;
    // Asked before the current cell leaves its column for another; false keeps it
    // there (the handler says why).
    std::function<bool(int row, int column)> CanLeaveColumn;
    // Enter on the last row of an editable grid appends a row through this; it
    // answers whether it did.
    std::function<bool()> AppendRow;
    // Enter (Forward false) and Ctrl+Enter (true) of an editable grid: Enter goes to the
    // previous column, from the first to the last column of the next row (appending one
    // after the last row); Ctrl+Enter to the next column, from the last to the previous
    // row's last column (the first column at the first row).
    void EnterMove(bool forward);
    // Commits an open cell editor.
    void PostPending();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    // The widest contents among a bounded sample of rows; 0 for a binary column.
    int sizeHintForColumn(int column) const override;

private:
    friend class TGridIndicator;
    friend class TGridTitles;
    friend class TGridVisibleColumnsModel;
    void titleClicked(int column, bool addKey);
    void applySort();
    void modelReset();
    void applyListColumns();
    void followQuery(int row);
    void placeFooter();
    void scaleColumns();  // the current widths stretched or shrunk to the grid's width
    bool isBlobColumn(int column) const;
    int sourceRowOf(int row) const;
    void rebuildRowMap() const;
    void applyColors();
    void applyEditable();
    bool mayMoveTo(const QModelIndex &to);
    QList<int> shownColumns() const;  // logical columns in their shown order

    QPointer<Tarkeen::Db::Query> m_query;
    Tarkeen::Db::QueryModel *m_model = nullptr;
    QWidget *m_footer = nullptr;
    TColor m_selectorColor = clHighlight;
    TColor m_selectorColorText = clHighlightText;
    TColor m_evenRowColor = RGBColor(250, 250, 250);
    TColor m_oddRowColor = clWindow;
    bool m_multiSelect = false;
    bool m_sortEnabled = true;
    TGridSortKeys m_sortKeys;
    bool m_following = false;
    bool m_placing = false;
    bool m_userWidths = false;  // widths set by the user or a saved layout
    bool m_fitting = false;
    bool m_fittedByContents = false;  // the first rows have set the widths
    QByteArray m_pendingLayout;       // restored before the columns existed
    QString m_emptyText = EmptyListText();
    QByteArray m_layoutBeforeReset;
    TAroundControls m_afterFocus;
    TGridPrintOption m_printOptions;
    struct FooterCell {
        TFooterValueType type = fvtNon;
        QString text;
    };
    QHash<QString, FooterCell> m_footers;  // by lower-case field name
    QHash<QString, QString> m_displayFormats;  // by field name
    QList<std::pair<QString, QString>> m_listColumns;  // field, title
    bool m_listOrderApplied = false;  // the declared order is set once per data set
    QSet<int> m_marks;                     // source rows
    quint64 m_marksGeneration = 0;
    mutable QList<int> m_rowMap;  // view row -> source row; empty when stale
    QPointer<QDialog> m_findDialog;
    struct EditableField {
        TGridEditorKind kind = gekText;
        int maxLength = 0;
    };
    QHash<QString, EditableField> m_editable;  // by lower-case field name
};
