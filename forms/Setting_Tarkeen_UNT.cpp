/*
 * Shows a handful of program options in a two-column tree and stores an option as soon as the user
 * changes it. The constructor builds the rows, FormShow fills them from the global SettingOption,
 * and after that a change in the tree reaches ItemChanged, which finds the setting by comparing
 * item pointers. InspectorTag tells changes made by loading from those made by the user. Plain
 * arrow keys are caught before the tree sees them and become folding, moving and stepping through
 * entries. The destructor reloads the global options from what was stored.
 */
#include "forms/Setting_Tarkeen_UNT.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTreeWidget>
#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "Utility/AutoCompletion_UNT.h"
#include "Utility/ExceptionBoundary.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Setting_UNT.h"
#include "Utility/SpecialMessages_UNT.h"
#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartLabel_NRL_UNT.h"
#include "controls/SmartPanel_NRL_UNT.h"
#include "forms/BaseDataForms.h"
#include "platform/db/Connection.h"

TSetting_Tarkeen_FRM *Setting_Tarkeen_FRM = nullptr;

namespace {
// The drop-down items keep their entries here.
constexpr int kListRole = Qt::UserRole + 1;
}  // namespace

TSetting_Tarkeen_FRM::TSetting_Tarkeen_FRM() : TBaseDock_FRM(QStringLiteral("Setting_Tarkeen_FRM"))
{
    HelpKeyword = QStringLiteral("Setting");
    Title_LBL->setText(QStringLiteral("تنظیمات"));
    setWindowTitle(QStringLiteral("تنظیمات"));
    BuildInspector();

    AppPath_BTN = AddFooterButton(this, btCustom, QStringLiteral("AppPath_BTN"));
    AppPath_BTN->SetTextCaption(QStringLiteral("مشاهده مسیر نصب"));
    connect(AppPath_BTN, &QPushButton::clicked, this,
            [this] { Guarded(objectName(), [this] { AppPath_BTNClick(); }); });
    Close_BTN = AddFooterButton(this, btClose, QStringLiteral("Close_BTN"));
    // Taken before the user can reach FormSetting_CHK, since the live option may differ by the
    // time the destructor needs this value.
    m_saveLayoutAtOpen = SettingOption.UserInterfaceOption.Has(1);
    resize(520, 420);
}

TSetting_Tarkeen_FRM::~TSetting_Tarkeen_FRM()
{
    // The layout of this form follows the option as it was when the form opened.
    SetIsSaveSetting(m_saveLayoutAtOpen);
    // A destructor is noexcept by default, so an exception leaving it would end the program; a
    // std::exception from the reload is logged instead.
    try {
        LoadSettings();
    } catch (const std::exception &e) {
        WriteLog(objectName() + QStringLiteral(" -- ") + QString::fromLocal8Bit(e.what()));
    }
}

void TSetting_Tarkeen_FRM::BuildInspector()
{
    auto *column = new QVBoxLayout(Content_PNL);
    column->setContentsMargins(8, 8, 8, 8);
    SettingList_NXI = new QTreeWidget(Content_PNL);
    SettingList_NXI->setObjectName(QStringLiteral("SettingList_NXI"));
    SettingList_NXI->setColumnCount(2);
    SettingList_NXI->setHeaderLabels({QStringLiteral("عنوان"), QStringLiteral("مقدار")});
    SettingList_NXI->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    SettingList_NXI->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    SettingList_NXI->setRootIsDecorated(true);
    SettingList_NXI->setEditTriggers(QAbstractItemView::AllEditTriggers);
    SettingList_NXI->setSelectionMode(QAbstractItemView::SingleSelection);
    SettingList_NXI->setAlternatingRowColors(true);
    column->addWidget(SettingList_NXI);

    General_NX = AddGroup(QStringLiteral("General_NX"), QStringLiteral("تنظیمات عمومی"));
    PayerName_EDT = AddItem(General_NX, QStringLiteral("PayerName_EDT"), QStringLiteral("پرداخت کننده"));
    // The tree accepts all edit triggers, so this flag decides which row can be typed in; AddGroup
    // and AddItem leave it out.
    PayerName_EDT->setFlags(PayerName_EDT->flags() | Qt::ItemIsEditable);
    AutoCompletion_CHK =
        AddCheck(General_NX, QStringLiteral("AutoCompletion_CHK"), QStringLiteral("تکمیل کننده خودکار [Auto Completion]"));

    Appearance_NX = AddGroup(QStringLiteral("Appearance_NX"), QStringLiteral("ظاهر برنامه"));
    Skin_CMB = AddItem(Appearance_NX, QStringLiteral("Skin_CMB"), QStringLiteral("پوسته برنامه"));
    // InspectorKey tests only whether this role holds a value, so even an empty list marks the row
    // as one with entries to step through.
    Skin_CMB->setData(1, kListRole, QStringList());
    Skin_CMB->setHidden(true);
    FormSetting_CHK =
        AddCheck(Appearance_NX, QStringLiteral("FormSetting_CHK"), QStringLiteral("ذخیره آخرین تنظیمات فرم ها"));
    ResetSetting_FBTN = AddItem(FormSetting_CHK, QStringLiteral("ResetSetting_FBTN"), QStringLiteral("تنظیمات فرم های برنامه"));
    // The button sits at the row's value, no taller than a row.
    auto *cell = new QWidget(SettingList_NXI);
    auto *cellRow = new QHBoxLayout(cell);
    cellRow->setContentsMargins(5, 1, 5, 1);
    ResetSetting_BTN = new TSmartButton_NRL(cell);
    ResetSetting_BTN->setObjectName(QStringLiteral("ResetSetting_BTN"));
    ResetSetting_BTN->SetTextCaption(QStringLiteral("تنظیمات پیش فرض"));
    ResetSetting_BTN->SetAutoWidth(true);
    ResetSetting_BTN->setFixedHeight(24);
    cellRow->addWidget(ResetSetting_BTN);
    cellRow->addStretch(1);
    // The row must already be in the tree for this call; the tree then owns the cell and the
    // button inside it.
    SettingList_NXI->setItemWidget(ResetSetting_FBTN, 1, cell);
    connect(ResetSetting_BTN, &QPushButton::clicked, this,
            [this] { Guarded(objectName(), [this] { ResetSetting_BTNClick(); }); });

    Cheque_NX = AddGroup(QStringLiteral("Cheque_NX"), QStringLiteral("چاپ چک"));
    SaveLastData_CHK = AddCheck(Cheque_NX, QStringLiteral("SaveLastData_CHK"), QStringLiteral("ذخیره اطلاعات آخرین چک"));
    ApproveChequeDate_CHK =
        AddCheck(Cheque_NX, QStringLiteral("ApproveChequeDate_CHK"), QStringLiteral("عدم نمایش تاییدیه تاریخ"));
    ApproveChequeTemplete_CHK =
        AddCheck(Cheque_NX, QStringLiteral("ApproveChequeTemplete_CHK"), QStringLiteral("عدم نمایش تاییدیه قالب"));

    SettingList_NXI->expandAll();
    SettingList_NXI->setCurrentItem(General_NX);
    // Connected after the rows are built, because setting flags, texts or check states fires
    // itemChanged and InspectorTag is still 0 here. With an earlier connection, the setFlags call
    // on PayerName_EDT would reach ItemChanged and store an empty payer name.
    connect(SettingList_NXI, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *Item, int) {
        Guarded(objectName(), [this, Item] { ItemChanged(Item); });
    });
    SettingList_NXI->installEventFilter(this);
}

// The tree as parent puts the item at top level, and setFirstColumnSpanned works only on an item
// that is already in a tree.
QTreeWidgetItem *TSetting_Tarkeen_FRM::AddGroup(const QString &Name, const QString &Caption)
{
    auto *item = new QTreeWidgetItem(SettingList_NXI, {Caption});
    item->setData(0, Qt::UserRole, Name);
    item->setFirstColumnSpanned(true);
    QFont bold = item->font(0);
    bold.setBold(true);
    item->setFont(0, bold);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTreeWidgetItem *TSetting_Tarkeen_FRM::AddItem(QTreeWidgetItem *Parent, const QString &Name, const QString &Caption)
{
    auto *item = new QTreeWidgetItem(Parent, {Caption});
    item->setData(0, Qt::UserRole, Name);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

QTreeWidgetItem *TSetting_Tarkeen_FRM::AddCheck(QTreeWidgetItem *Parent, const QString &Name, const QString &Caption)
{
    QTreeWidgetItem *item = AddItem(Parent, Name, Caption);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a box only in a cell that holds a check state, so an unticked row needs one set as
    // well.
    item->setCheckState(1, Qt::Unchecked);
    item->setData(1, Qt::UserRole, true);  // a check box
    return item;
}

// The mark that AddCheck leaves in column 1 decides the kind of answer; an unmarked row gives its
// text, which may be empty.
QString TSetting_Tarkeen_FRM::ItemValue(const QTreeWidgetItem *Item)
{
    if (Item->data(1, Qt::UserRole).toBool())
        return Item->checkState(1) == Qt::Checked ? QStringLiteral("true") : QStringLiteral("false");
    return Item->text(1);
}

void TSetting_Tarkeen_FRM::FormShow()
{
    TBaseDock_FRM::FormShow();
    LoadValues();
}

// Each text or check state that differs fires itemChanged at once, so the whole fill runs with
// InspectorTag at 100 and the return to 0 has to stay last. ItemChanged returns early meanwhile,
// which is why UpdateResetState is called directly.
void TSetting_Tarkeen_FRM::LoadValues()
{
    InspectorTag = 100;
    const auto check = [](QTreeWidgetItem *Item, bool On) { Item->setCheckState(1, On ? Qt::Checked : Qt::Unchecked); };
    PayerName_EDT->setText(1, SettingOption.PayerName);
    check(AutoCompletion_CHK, SettingOption.OtherOption.Has(1));
    check(FormSetting_CHK, SettingOption.UserInterfaceOption.Has(1));
    check(SaveLastData_CHK, SettingOption.Tarkeen.Has(34));
    // The captions of this row and the next are negative: a tick means that the confirmation is
    // not shown. The stored value has the same sense, so nothing is inverted on loading or saving.
    check(ApproveChequeDate_CHK, SettingOption.MessageOption.Has(1));
    check(ApproveChequeTemplete_CHK, SettingOption.MessageOption.Has(3));
    UpdateResetState();
    InspectorTag = 0;
}

// Reads the box itself, not SettingOption, so the state follows a click immediately. The button is
// a widget of its own that the row's flags do not disable, hence the second call. Disabling the
// row fires itemChanged again, but ItemChanged has no branch for ResetSetting_FBTN, so this does
// not loop.
void TSetting_Tarkeen_FRM::UpdateResetState()
{
    const bool on = ItemValue(FormSetting_CHK) == QLatin1String("true");
    ResetSetting_FBTN->setDisabled(!on);
    ResetSetting_BTN->setEnabled(on);
}

// The numbers must agree with LoadValues: the second argument is the index given to Has() for the
// same row, and the first goes with the option set. UserInterfaceOption.Has(1) is stored by
// SaveSettingBool(2, 1, on), MessageOption.Has(3) by SaveSettingBool(6, 3, on). A new row needs a
// branch here and a line there.
void TSetting_Tarkeen_FRM::ItemChanged(QTreeWidgetItem *Item)
{
    if (InspectorTag == 100)
        return;
    const bool on = ItemValue(Item) == QLatin1String("true");
    if (Item == PayerName_EDT) {
        SaveSettingStr(1, 0, ItemValue(Item));
    } else if (Item == FormSetting_CHK) {
        SaveSettingBool(2, 1, on);
        UpdateResetState();
    } else if (Item == AutoCompletion_CHK) {
        SaveSettingBool(8, 1, on);
        // TTarkeenProgram sets this pointer to null when it frees the object; while the object
        // exists, it is switched at once.
        if (DescriptionAutoCompletion) {
            DescriptionAutoCompletion->Enabled = on;
            DescriptionAutoCompletion->Refresh();
        }
    } else if (Item == SaveLastData_CHK) {
        SaveSettingBool(7, 34, on);
    } else if (Item == ApproveChequeDate_CHK) {
        SaveSettingBool(6, 1, on);
    } else if (Item == ApproveChequeTemplete_CHK) {
        SaveSettingBool(6, 3, on);
    }
}

// Moves only the folder and leaves the options in the tree as they are. The folder name is
// appended without a separator, so the data path has to end with one.
void TSetting_Tarkeen_FRM::ResetSetting_BTNClick()
{
    const QString folder = GetDataPath() + QStringLiteral("Setting");
    // A missing folder holds no layouts: there is nothing left to reset.
    if (!QFileInfo::exists(folder) || DeleteToRecycleBin(folder)) {
        ShowFlashBox(QStringLiteral("تنظيمات به حالت پيش فرض برنامه تغيير کرد"));
        return;
    }
    WriteLog(objectName() + QStringLiteral(" -- cannot move to the trash: ") + folder);
    ShowMessageOK(QStringLiteral("خطا"),
                  QStringLiteral("پوشه تنظیمات فرم ها به سطل بازیافت منتقل نشد؛ هیچ تنظیمی تغییر نکرد."), mkWarning,
                  folder);
}

void TSetting_Tarkeen_FRM::AppPath_BTNClick()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(GetDataPath()));
}

bool TSetting_Tarkeen_FRM::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == SettingList_NXI && Event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(Event);
        // Qt adds KeypadModifier to arrows from the numeric pad, so they count as plain keys,
        // while Ctrl+Down goes on to the tree. Returning true keeps the tree from handling the
        // same key again.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (InspectorKey(key->key()))
                return true;
        }
    }
    return TBaseDock_FRM::eventFilter(Watched, Event);
}

// Answers true when the key is used up. Left goes inward and Right outward, as fits a
// right-to-left tree. From a closed Cheque_NX, the first Left opens it and the second folds the
// other groups and moves to SaveLastData_CHK.
bool TSetting_Tarkeen_FRM::InspectorKey(int Key)
{
    QTreeWidgetItem *current = SettingList_NXI->currentItem();
    if (!current)
        return false;
    // An open editor commits its text when the inspector takes the focus back.
    const auto endEditing = [this] { SettingList_NXI->setFocus(); };
    switch (Key) {
    case Qt::Key_Left: {
        endEditing();
        if (current->isExpanded()) {
            // Only a group folds its siblings; FormSetting_CHK has a child but sits under
            // Appearance_NX, so it just passes to the row below.
            if (!current->parent())
                for (int i = 0; i < SettingList_NXI->topLevelItemCount(); ++i)
                    if (SettingList_NXI->topLevelItem(i) != current)
                        SettingList_NXI->topLevelItem(i)->setExpanded(false);
            if (QTreeWidgetItem *next = SettingList_NXI->itemBelow(current))
                SettingList_NXI->setCurrentItem(next);
        } else {
            current->setExpanded(true);
        }
        return true;
    }
    case Qt::Key_Right: {
        endEditing();
        if (!current->parent() && current->isExpanded()) {
            current->setExpanded(false);
            return true;
        }
        // Climbs to the top level however deep the row is: ResetSetting_FBTN, FormSetting_CHK,
        // Appearance_NX. The group becomes current before it folds, so the current row is not
        // hidden.
        QTreeWidgetItem *group = current;
        while (group->parent())
            group = group->parent();
        SettingList_NXI->setCurrentItem(group);
        group->setExpanded(false);
        return true;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // Rows without a list leave Up and Down to the tree, which moves the current row.
        if (!current->data(1, kListRole).isValid())
            return false;
        const QStringList entries = current->data(1, kListRole).toStringList();
        // With no entries the upper bound below would be -1, under the lower bound 0, which
        // std::clamp does not allow.
        if (entries.isEmpty())
            return true;
        const int at = entries.indexOf(current->text(1));
        // The ends hold without wrapping: with three entries, Down at 2 gives 3 and is cut back to
        // 2. A text not in the list has index -1, so Down gives 0 and Up gives -2, cut to 0; both
        // choose the first entry.
        const int next = std::clamp(at + (Key == Qt::Key_Down ? 1 : -1), 0, int(entries.size()) - 1);
        current->setText(1, entries.at(next));
        return true;
    }
    default:
        return false;
    }
}
