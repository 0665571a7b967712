/*
 * Draws and configures the grid in which a cheque batch is shown and edited. SetUpBatchGrid
 * installs the delegate and the editors, and ShowBatchRows attaches the data module's rows, the
 * captions and the footer. While painting, the delegate looks up the printed mark of each row in
 * the query behind the model, so the colour follows the cached value without any state of its own.
 */
#include "cheque/ChequeBatchGrid.h"

#include <QApplication>
#include <QPainter>

#include "cheque/Tarkeen_DM_UNT.h"
#include "controls/SmartDBGrid_NRL_UNT.h"
#include "platform/db/QueryModel.h"

namespace {

const QString kBatchPrintedColumn = QStringLiteral("IsPrint");

// The batch grid's cells: the two button columns drawn as buttons, printed rows light green;
// the other cells edit with the grid's own editors.
class TBatchCellDelegate : public TSmartDBGridDelegate
{
public:
    using TSmartDBGridDelegate::TSmartDBGridDelegate;
    void paint(QPainter *Painter, const QStyleOptionViewItem &Option, const QModelIndex &Index) const override
    {
        // The first two columns are painted wholly here and never reach the base delegate. That is
        // why the printed colour is applied here and again in initStyleOption, which serves the
        // other cells.
        if (Index.column() <= 1) {
            QStyleOptionButton button;
            button.rect = Option.rect.adjusted(2, 2, -2, -2);
            button.text = Index.model()->headerData(Index.column(), Qt::Horizontal).toString();
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.direction = Option.direction;
            button.fontMetrics = Option.fontMetrics;
            // The fill comes before the button, which is 2 pixels smaller on each side, so the
            // green remains visible as a border around it.
            if (Printed(Index))
                Painter->fillRect(Option.rect, kPrintedColour);
            const QWidget *view = Option.widget;
            (view ? view->style() : QApplication::style())->drawControl(QStyle::CE_PushButton, &button, Painter, view);
            return;
        }
        TSmartDBGridDelegate::paint(Painter, Option, Index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override
    {
        TSmartDBGridDelegate::initStyleOption(Option, Index);
        if (Printed(Index)) {
            Option->backgroundBrush = kPrintedColour;
            // Without the alternate flag a printed row is not shaded as an alternate one, and the
            // green looks the same on odd and even rows.
            Option->features &= ~QStyleOptionViewItem::Alternate;
        }
    }

private:
    static inline const QColor kPrintedColour = QColor(227, 254, 226);
    static bool Printed(const QModelIndex &Index)
    {
        // Another kind of model, or one without a query, makes the row count as not printed. The
        // model's row number is used directly as the query's, so both must keep the same order.
        const auto *m = qobject_cast<const Tarkeen::Db::QueryModel *>(Index.model());
        if (!m || !m->GetQuery())
            return false;
        const int column = m->GetQuery()->FieldIndex(kBatchPrintedColumn);
        return column >= 0 && m->GetQuery()->Value(Index.row(), column).toInt() == 1;
    }
};

}  // namespace

void SetUpBatchGrid(TSmartDBGrid_NRL &Grid)
{
    // A Qt view does not take ownership of its delegate, so the grid is passed to it as parent.
    Grid.setItemDelegate(new TBatchCellDelegate(&Grid));
    Grid.SetEditableField(QStringLiteral("Price"), gekCurrency, 18);
    Grid.SetEditableField(QStringLiteral("NationalCode"), gekText, 11);
    Grid.SetEditableField(QStringLiteral("ToName"), gekText, 200);
    Grid.SetEditableField(QStringLiteral("ChequeDate"), gekDate);
    Grid.SetDisplayFormat(QStringLiteral("Price"), QStringLiteral("#,##"));
}

void ShowBatchRows(TSmartDBGrid_NRL &Grid, TTarkeen_DM &Module)
{
    // The columns are built only when the data set changes; a repeated call leaves them alone and
    // just sets the footers again. MultiCheque_CDS must exist by then, as its field names are read
    // here.
    if (Grid.DataSet() != Module.MultiCheque_CDS) {
        Grid.SetDataSet(Module.MultiCheque_CDS);
        // The grid shows the rows through a model of its own: it takes the captions,
        // and keeps the id and the printed mark hidden.
        QList<std::pair<QString, QString>> columns;
        for (const QString &field : Module.MultiCheque_CDS->FieldNames())
            if (field.compare(QStringLiteral("ID"), Qt::CaseInsensitive) != 0 &&
                field.compare(kBatchPrintedColumn, Qt::CaseInsensitive) != 0)
                columns.append({field, Module.MultiCheque_DS
                                           ->headerData(Module.MultiCheque_CDS->FieldIndex(field), Qt::Horizontal)
                                           .toString()});
        Grid.SetColumns(columns);
    }
    Grid.SetFooter(QStringLiteral("Price"), fvtSum);
    Grid.SetFooter(QStringLiteral("ChequeDate"), fvtCount);
}
