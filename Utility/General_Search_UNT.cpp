/*
 * Shows a search strip with a field chooser and one visible editor, and keeps both in step with a
 * TSmartSearch. Control runs both ways: typing or choosing sets the search's value or item, and a
 * change in the search is written back to the widgets. The editor handlers are detached during
 * such writing, so that it does not return as user input. Text and digits search while typed, an
 * amount only on the button. Search items must be added before init, which fills the chooser and
 * activates the search.
 */
#include "Utility/General_Search_UNT.h"

#include <QHBoxLayout>
#include <QLabel>
#include <cmath>

#include "Utility/Setting_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartEdit_NRL_UNT.h"
#include "controls/SmartSearch_UNT.h"

namespace {

// An edit's number as the search's value: whole numbers as integers.
QVariant NumberValue(long double Value)
{
    // 12500.0 becomes the integer 12500 and 12.5 stays a double. The bound of 1e15 keeps the cast
    // well inside the range of qlonglong.
    if (Value == std::floor(Value) && std::fabs(Value) < 1e15L)
        return QVariant(qlonglong(Value));
    return QVariant(double(Value));
}

}  // namespace

TGeneral_Search::TGeneral_Search(QWidget *Parent) : QFrame(Parent)
{
    setObjectName(QStringLiteral("General_Search"));
    setLayoutDirection(Qt::RightToLeft);
    resize(650, 38);
    setFixedHeight(38);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral(" F10 جستجو بر اساس :"), this);
    Search_CMB = new TSmartComboBox_NRL(this);
    Search_CMB->setObjectName(QStringLiteral("Search_CMB"));
    Search_CMB->setMinimumWidth(150);
    Cost_EDT = new TSmartEdit_NRL(this);
    Cost_EDT->setObjectName(QStringLiteral("Cost_EDT"));
    Cost_EDT->SetEditType(etCurrency);
    Cost_EDT->SetMaxLength(18);
    Digit_EDT = new TSmartEdit_NRL(this);
    Digit_EDT->setObjectName(QStringLiteral("Digit_EDT"));
    Digit_EDT->SetEditType(etNumeric);
    Digit_EDT->SetMaxLength(15);
    String_EDT = new TSmartEdit_NRL(this);
    String_EDT->setObjectName(QStringLiteral("String_EDT"));
    Search_BTN = new TSmartButton_NRL(this);
    Search_BTN->setObjectName(QStringLiteral("Search_BTN"));
    Search_BTN->SetTextCaption(QStringLiteral("جستجو"));
    Search_BTN->setFixedHeight(30);
    Search_BTN->setVisible(false);
    row->addWidget(Label1);
    row->addWidget(Search_CMB);
    // The three editors share one place in the row: each has stretch 1, and the visible one takes
    // the free width.
    row->addWidget(Cost_EDT, 1);
    row->addWidget(Digit_EDT, 1);
    row->addWidget(String_EDT, 1);
    row->addWidget(Search_BTN);
    Cost_EDT->setVisible(false);
    Digit_EDT->setVisible(false);

    General_SmartSearch = new TSmartSearch(this);
    General_SmartSearch->setObjectName(QStringLiteral("General_SmartSearch"));
    General_SmartSearch->SetSearchType(stGeneral);
    // Matches the starting state, in which the text editor is the one left visible.
    General_SmartSearch->SetFocusControl(String_EDT);
    General_SmartSearch->OnChange = [this](QObject *s) { General_SmartSearchChange(s); };
    General_SmartSearch->OnChangeItemIndex = [this](QObject *s) { General_SmartSearchChangeItemIndex(s); };
    connect(Search_BTN, &QPushButton::clicked, this, [this] { Search_BTNClick(); });
    attachEditors(true);
}

// Switches the widgets' handlers on or off as a group. Cost_EDT is left out because an amount is
// taken over only by the button.
void TGeneral_Search::attachEditors(bool On)
{
    String_EDT->OnChange = On ? std::function<void()>([this] { String_EDTPropertiesChange(); }) : nullptr;
    Digit_EDT->OnChange = On ? std::function<void()>([this] { Digit_EDTPropertiesChange(); }) : nullptr;
    Search_CMB->OnEditValueChange =
        On ? std::function<void(QObject *)>([this](QObject *s) { Search_CMBPropertiesChange(s); }) : nullptr;
}

void TGeneral_Search::init()
{
    const TSearchCollection &items = General_SmartSearch->SearchItems();
    // Without items the strip stays as built and the search is not activated.
    if (items.Count() == 0)
        return;
    // Clearing and filling the chooser changes its value; with the handlers attached, those
    // passing values could move the search to another item.
    attachEditors(false);
    Search_CMB->clear();
    for (int i = 0; i < items.Count(); ++i)
        Search_CMB->addItem(items.Items(i).Title);
    Search_CMB->SetItemIndex(General_SmartSearch->ItemIndex());
    attachEditors(true);
    // Called directly, so that the right editor is shown and emptied even when the item index has
    // not changed since the last time.
    General_SmartSearchChangeItemIndex(General_SmartSearch);
    General_SmartSearch->SetActive(true);
}

void TGeneral_Search::Search_CMBPropertiesChange(QObject *)
{
    // The chooser is filled in the order of the items, so its index is the item's index; -1 means
    // that nothing is chosen. Changes while the strip is hidden are not the user's and are
    // ignored.
    if (isVisible() && Search_CMB->currentIndex() >= 0)
        General_SmartSearch->SetItemIndex(Search_CMB->currentIndex());
}

void TGeneral_Search::General_SmartSearchChangeItemIndex(QObject *)
{
    TSmartSearch &search = *General_SmartSearch;
    const int index = search.ItemIndex();
    // Also covers an empty collection, where no index is valid.
    if (index >= search.SearchItems().Count())
        return;
    // This is a copy, so the changed option below takes effect only through SetItems.
    TSearchCollectionItem item = search.SearchItems().Items(index);
    TSmartEdit_NRL *editor = item.DataType == idtCost ? Cost_EDT : item.DataType == idtDigit ? Digit_EDT : String_EDT;
    search.SetFocusControl(editor);
    for (TSmartEdit_NRL *e : {String_EDT, Cost_EDT, Digit_EDT})
        e->setVisible(e == editor);
    Search_BTN->setVisible(item.DataType == idtCost);
    // The value of the former field is dropped, so it is not applied to the new one. An amount
    // starts at 0, the other two at an empty text.
    switch (item.DataType) {
    case idtString:
        // Read at each choice of a text field, so a changed setting applies from the next choice
        // on.
        item.ContainsOptions = SettingOption.StringSearch;
        search.SearchItems().SetItems(index, item);
        search.SetValue1(QString());
        String_EDT->clear();
        break;
    case idtCost:
        search.SetValue1(0);
        Cost_EDT->SetValue(0);
        break;
    case idtDigit:
        search.SetValue1(QString());
        Digit_EDT->SetValue(0);
        break;
    }
}

void TGeneral_Search::General_SmartSearchChange(QObject *)
{
    TSmartSearch &search = *General_SmartSearch;
    const int index = search.ItemIndex();
    if (index >= search.SearchItems().Count())
        return;
    // The value comes from the search itself; with the handlers attached, setText would send it
    // straight back through SetValue1.
    attachEditors(false);
    const QVariant value = search.Value1();
    switch (search.SearchItems().Items(index).DataType) {
    case idtString:
        String_EDT->setText(value.toString());
        break;
    case idtDigit:
        Digit_EDT->setText(value.toString());
        break;
    case idtCost:
        Cost_EDT->SetValue(value.toDouble());
        break;
    }
    // The chooser is aligned while still detached, for the same reason as the editors.
    Search_CMB->SetItemIndex(index);
    attachEditors(true);
}

void TGeneral_Search::Search_BTNClick()
{
    // An untouched amount editor sends 0 as a value, unlike an emptied digit editor, which sends
    // an empty text.
    General_SmartSearch->SetValue1(NumberValue(Cost_EDT->Value()));
}

void TGeneral_Search::String_EDTPropertiesChange()
{
    // Text set while the strip is hidden does not start a search.
    if (isVisible())
        General_SmartSearch->SetValue1(String_EDT->text());
}

void TGeneral_Search::Digit_EDTPropertiesChange()
{
    if (!isVisible())
        return;
    // An emptied editor has to give an empty value; passing its number on would search for a
    // number instead of for nothing.
    if (Digit_EDT->text().isEmpty())
        General_SmartSearch->SetValue1(QString());
    else
        General_SmartSearch->SetValue1(NumberValue(Digit_EDT->Value()));
}
