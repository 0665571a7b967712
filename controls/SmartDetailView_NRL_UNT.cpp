/*
 * Shows one column of a dataset's current record as a title and a value, with a menu of columns
 * behind a drop button. Building the menu also ties the box to the query, whose record changes and
 * resets then refresh the value label. Picking an entry, by menu or by index, sets the title,
 * chooses between the value label and the refusal label, and remembers the field that later
 * refreshes read. Those two labels share one rectangle, so one is hidden while the other shows.
 */
#include "controls/SmartDetailView_NRL_UNT.h"

#include "controls/PopupPlacement.h"

#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>

#include "controls/SmartButton_NRL_UNT.h"
#include "platform/db/Query.h"

using Tarkeen::Db::Query;

QString TSmartDetailView_NRL::NotConnectedText()
{
    return QStringLiteral("\u062F\u0627\u062F\u0647 \u0645\u062A\u0635\u0644 \u0646\u06CC\u0633\u062A");  // "داده متصل نیست"
}

TSmartDetailView_NRL::TSmartDetailView_NRL(QWidget *parent) : QWidget(parent)
{
    setLayoutDirection(Qt::RightToLeft);
    m_accessDenyText = QStringLiteral("\u062F\u0633\u062A\u0631\u0633\u06CC \u063A\u06CC\u0631\u0645\u062C\u0627\u0632");  // "دسترسی غیرمجاز"
    m_random = [](int bound) { return int(QRandomGenerator::global()->bounded(bound)); };

    m_value = new QLabel(this);
    m_title = new QLabel(this);
    m_denied = new QLabel(this);
    ApplyStyleFont(m_title, TStyleFont::Points(QStringLiteral("Nirelk"), 10));
    for (QLabel *label : {m_value, m_denied}) {
        ApplyStyleFont(label, TStyleFont::Points(QStringLiteral("NirelNum"), 11));
        // Right-aligned whatever the text's direction: Persian text must not mirror it.
        label->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    }
    for (QLabel *label : {m_value, m_title, m_denied}) {
        label->setTextFormat(Qt::PlainText);
        label->setAttribute(Qt::WA_TranslucentBackground);
    }
    m_denied->hide();

    m_drop = new TDropButton(this);
    m_drop->FocusControl = this;
    m_drop->setIcon(LibraryBitmap(QStringLiteral("SpinDown")));
    m_menu = new QMenu(this);
    m_menu->setLayoutDirection(Qt::RightToLeft);
    connect(m_drop, &QToolButton::clicked, this,
            [this] { PopupMenuUnder(m_menu, this); });
    SetFontColor(clBlack);
    resize(120, 32);
    placeParts();  // a hidden widget gets its resize event only when shown
    // Starts in the unconnected state, with the refusal label visible; the labels must exist by
    // now.
    SetFields(nullptr);
}

// Lays the parts out from the right edge. In a box 120 wide the button starts at 103, a title 40
// wide takes 60 to 100, and the value or refusal gets 0 to 60. The title is measured here, so call
// this after its text or font changes.
void TSmartDetailView_NRL::placeParts()
{
    const int w = width(), h = height();
    m_drop->setGeometry(w - 17, 2, 14, h - 4);
    m_title->adjustSize();
    const int titleLeft = w - 20 - m_title->width();
    m_title->setGeometry(titleLeft, 0, m_title->width(), h);
    for (QLabel *label : {m_value, m_denied})
        label->setGeometry(0, 0, std::max(titleLeft, 0), h);
}

void TSmartDetailView_NRL::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeParts();
}

// Switches only the labels. The menu and the query's signals follow when buildFieldMenu next runs,
// through Refresh, Loaded or chooseItem.
void TSmartDetailView_NRL::SetFields(TSmartDetailFields_NRL *fields)
{
    m_fields = fields;
    if (!fields) {
        m_shownField.clear();
        m_value->hide();
        m_denied->setText(NotConnectedText());
        m_denied->show();
        return;
    }
    m_value->show();
    m_denied->hide();
    showValue();
}

void TSmartDetailView_NRL::SetAccessDenyText(const QString &text)
{
    m_accessDenyText = text;
    m_denied->setText(text);
}

void TSmartDetailView_NRL::SetFontColor(TColor color)
{
    m_fontColor = color;
    for (QLabel *label : {m_value, m_title, m_denied})
        SetPaletteColor(label, QPalette::WindowText, color);
}

void TSmartDetailView_NRL::buildFieldMenu()
{
    m_menu->clear();
    if (!m_fields)
        return;
    Query *query = m_fields->DataSource();
    // Connects only when the query differs from the watched one; connecting on each rebuild would
    // run showValue several times per signal. The old query is disconnected so that its record
    // moves no longer reach this box.
    if (query != m_watched) {
        if (m_watched)
            m_watched->disconnect(this);
        m_watched = query;
        if (query) {
            connect(query, &Query::CurrentChanged, this, &TSmartDetailView_NRL::showValue);
            connect(query, &Query::Reset, this, &TSmartDetailView_NRL::showValue);
        }
    }
    const TFiledCollection &items = m_fields->FieldsCollection();
    for (int i = 0; i < items.Count(); ++i) {
        QAction *action = m_menu->addAction(items.Items(i).Title.trimmed());
        action->setCheckable(true);
        // The item's position in the collection travels with the action; showFieldItem uses it to
        // find the field again.
        action->setData(i);
        connect(action, &QAction::triggered, this, [this, action] { showFieldItem(action); });
    }
}

void TSmartDetailView_NRL::showFieldItem(QAction *item)
{
    const int tag = item->data().toInt();
    for (QAction *a : m_menu->actions())
        a->setChecked(a->data().toInt() == tag);
    m_title->setText(item->text() + QStringLiteral(" : "));
    const TFiledCollectionItem &field = m_fields->FieldsCollection().Items(tag);
    if (field.AllowAccess) {
        m_denied->hide();
        m_value->show();
        m_shownField = field.FiledName;
    } else {
        m_value->hide();
        // With no field remembered, the showValue call below and those from later record moves
        // leave the hidden label empty, so a refused column's value is never read.
        m_shownField.clear();
        m_denied->setText(m_accessDenyText);
        m_denied->show();
    }
    m_itemIndex = tag;
    // The new title may be wider or narrower, which moves the border between title and value.
    placeParts();
    showValue();
}

void TSmartDetailView_NRL::showValue()
{
    QString text;
    Query *query = m_fields ? m_fields->DataSource() : nullptr;
    if (query && !m_shownField.isEmpty() && query->Active() && !query->IsEmpty()) {
        try {
            text = query->FieldByName(m_shownField).AsString();
        } catch (const std::exception &) {
            text.clear();  // a field the dataset does not have shows nothing
        }
    }
    m_value->setText(text);
}

// Turns m_itemIndex into a shown column: a negative index clears the title and value, and an index
// past the end is replaced, by 0 when there is a single item. Only the item count is compared with
// the menu, so after changing items without changing their number call Refresh, which always
// rebuilds.
void TSmartDetailView_NRL::chooseItem()
{
    // A menu left from another detail-fields component would point past its items.
    if (m_fields && m_menu->actions().size() != m_fields->FieldsCollection().Count())
        buildFieldMenu();
    const int n = int(m_menu->actions().size());
    if (!m_fields || n == 0)
        return;
    int index = m_itemIndex;
    if (index >= n)
        index = n == 1 ? 0 : m_random(n - 1);
    if (index < 0) {
        // No choice yet: nothing is shown.
        m_title->clear();
        m_shownField.clear();
        showValue();
        return;
    }
    showFieldItem(m_menu->actions().at(index));
}

void TSmartDetailView_NRL::SetItemIndex(int index)
{
    m_itemIndex = index;
    chooseItem();
}

void TSmartDetailView_NRL::Refresh()
{
    buildFieldMenu();
    chooseItem();
}

void TSmartDetailView_NRL::Loaded()
{
    setWindowTitle(QString());
    buildFieldMenu();
    // Unlike chooseItem, an index outside the menu is left as it is and shows nothing new.
    if (m_itemIndex >= 0 && m_itemIndex < m_menu->actions().size())
        showFieldItem(m_menu->actions().at(m_itemIndex));
    if (SettingManager()) {
        ApplyStyleFont(m_title, SettingManager()->LabelStyle().Font);
        ApplyStyleFont(m_value, SettingManager()->DBLabelStyle().Font);
        ApplyStyleFont(m_denied, SettingManager()->DBLabelStyle().Font);
        // The style's font changes the title's width, so the parts are laid out once more.
        placeParts();
    }
}
