/*
 * Tests two combo boxes: one with a list of text and value pairs, and one that drops down a widget
 * supplied by the caller. The first part checks selected values, when a change is reported, the
 * read-only state and the width of the list. The second shares a fixture that fills the screen
 * with a window and waits for the platform to settle, because its tests compare exact positions,
 * keyboard focus and clicks. Both controls remember a starting state, taken on load or on entry,
 * and compare with it before they report a change.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QScreen>
#include <QTest>

#include "ControlTestSupport.h"
#include "support/WaitFor.h"
#include "controls/SmartComboBox_NRL_UNT.h"
#include "controls/SmartComboControl_NRL_UNT.h"

namespace {

TEST(ComboBox, ValuesAndRealChangesOnly)
{
    auto window = ActiveWindow();
    TSmartComboBox_NRL combo(window.get());
    combo.InsertItem(u("ملت"), u("12"));
    combo.InsertItem(u("ملی"), u("17"));
    combo.setCurrentIndex(-1);
    EXPECT_EQ(combo.SelectedValue(), QString());
    // Loaded() takes the current index, -1 here, as the starting point that later changes are
    // measured against; that is why setCurrentIndex(-1) comes first.
    combo.Loaded();
    int changes = 0;
    combo.OnEditValueChange = [&](QObject *) { ++changes; };
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.SelectedValue(), u("17"));
    EXPECT_EQ(changes, 1);
    combo.SetItemIndex(-1);  // the index it was loaded with: no event
    EXPECT_EQ(changes, 1);
    // The user's choice of the same text is no change; another text is.
    combo.show();
    combo.setFocus();
    combo.SetItemIndex(0);
    changes = 0;
    // DoEnter() notes the text at entry. Setting an index from code does not make Qt emit
    // activated, so the test emits it to stand for the user's pick.
    combo.DoEnter();
    emit combo.activated(0);
    EXPECT_EQ(changes, 0);
    combo.setCurrentIndex(1);
    emit combo.activated(1);
    EXPECT_EQ(changes, 1);
}

TEST(ComboBox, ReadOnlyIgnoresTypingButOpens)
{
    auto window = ActiveWindow();
    TSmartComboBox_NRL combo(window.get());
    combo.InsertItem(u("alpha"), u("1"));
    combo.InsertItem(u("beta"), u("2"));
    combo.setCurrentIndex(0);
    combo.SetReadOnly(true);
    QTest::keyClicks(&combo, u("b"));
    QTest::keyClick(&combo, Qt::Key_Delete);
    EXPECT_EQ(combo.currentIndex(), 0);
    combo.show();
    combo.showPopup();
    EXPECT_TRUE(combo.view()->isVisible());
    combo.hidePopup();
    combo.SetReadOnly(false);
    QTest::keyClicks(&combo, u("b"));
    EXPECT_EQ(combo.currentIndex(), 1);
    // An editable read-only combo takes no typed character, format characters included.
    combo.setEditable(true);
    combo.setEditText(u("beta"));
    combo.SetReadOnly(true);
    // A letter, a zero-width non-joiner and a character that takes two QChars. The key code is
    // unknown in each case, so the refusal has to rest on the text.
    for (const char *typed : {"x", "\u200c", "\xf0\x9f\x98\x80"}) {
        QTest::sendKeyEvent(QTest::Press, &combo, Qt::Key_unknown, u(typed), Qt::NoModifier);
        EXPECT_EQ(combo.currentText(), u("beta")) << typed;
    }
    QGuiApplication::clipboard()->setText(u("gamma"));
    QTest::keyClick(combo.lineEdit(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(combo.currentText(), u("beta"));
}

TEST(ComboBox, ListWidensToItsLongestItem)
{
    auto window = ActiveWindow();
    TSmartComboBox_NRL combo(window.get());
    combo.resize(200, 28);
    combo.show();
    combo.InsertItem(u("a"), u("1"));
    combo.showPopup();
    EXPECT_EQ(combo.view()->minimumWidth(), 0);  // narrow items leave the list alone
    combo.hidePopup();
    const QString longText(60, QLatin1Char('W'));
    // With the first item this makes 13 entries against 8 visible rows, so the list needs a scroll
    // bar and its width has to be added.
    for (int i = 0; i < 12; ++i)
        combo.InsertItem(longText, QString::number(i));
    combo.setMaxVisibleItems(8);
    combo.showPopup();
    const int textWidth = QFontMetrics(combo.font()).horizontalAdvance(longText) + 8;
    const int scrollBar = combo.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &combo);
    EXPECT_EQ(combo.view()->minimumWidth(), textWidth + scrollBar);
    EXPECT_GE(combo.view()->width(), textWidth + scrollBar);
    combo.hidePopup();
}

// Each test gets a screen-sized window, a combo as its child and a plain 150 x 120 widget hosted
// in the drop-down. The window owns the combo and deletes it. Tests set the combo's geometry
// themselves and call Open() when they need the drop-down in its final place.
class ComboControlTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        window = std::make_unique<QWidget>();
        window->setGeometry(screen);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(WaitFor([this] { return window->isActiveWindow(); }));
        // The platform may still move the window (frame margins): settle before measuring.
        ASSERT_TRUE(WaitFor([this] { return Settled(window.get()); }));
        combo = new TSmartComboControl_NRL(window.get());
        hosted = new QWidget;
        hosted->resize(150, 120);
        combo->SetControl(hosted);
        combo->show();
    }
    QPoint windowPos(QWidget *w, QPoint p) { return w->mapTo(window.get(), p); }
    // A shown window whose widget geometry is the one its platform window has.
    static bool Settled(QWidget *w)
    {
        // Geometry changes arrive as events, so each poll has to process them before comparing.
        QApplication::processEvents();
        return w->isVisible() && w->windowHandle() && w->geometry() == w->windowHandle()->geometry();
    }
    // Opens the drop-down and waits until it is shown where the platform put it.
    void Open()
    {
        combo->showPopup();
        // A failed ASSERT returns from Open() alone; callers check HasFatalFailure() before they
        // go on.
        ASSERT_TRUE(combo->DroppedDown());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(combo->DropDownWindow()));
        ASSERT_TRUE(WaitFor([this] { return Settled(combo->DropDownWindow()); }));
    }

    std::unique_ptr<QWidget> window;
    TSmartComboControl_NRL *combo = nullptr;
    QWidget *hosted = nullptr;
};

TEST_F(ComboControlTest, OpensBelowOrAboveByGeometry)
{
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    combo->setGeometry(50, 40, 200, 28);
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // The hosted widget is 150 wide, but the drop-down takes the combo's width of 200 and the
    // hosted height of 120.
    EXPECT_EQ(combo->DropDownWindow()->geometry(), QRect(combo->mapToGlobal(QPoint(0, 28)), QSize(200, 120)));
    combo->Deactivate();
    EXPECT_FALSE(combo->DroppedDown());
    // Near the bottom (20 pixels kept free) it opens above.
    combo->setGeometry(150, screenHeight - 28 - 100, 200, 28);
    combo->SetDropDownWidth(300);
    // The combo ends 100 pixels above the screen's lower edge, too little for a height of 120.
    Open();
    ASSERT_FALSE(HasFatalFailure());
    // In a window at the screen's left edge, a combo at x = 150 has its right edge at 350, so a
    // 300-pixel drop-down starts at 50.
    const QPoint top = combo->mapToGlobal(QPoint(0, 0));
    ASSERT_GE(top.x() + 200 - 300, 0);  // room on the screen, so nothing is clamped
    // Wider than a right-to-left combo: the right edges line up, it grows into the form.
    EXPECT_EQ(combo->DropDownWindow()->geometry(), QRect(QPoint(top.x() + 200 - 300, top.y() - 120), QSize(300, 120)));
    combo->Deactivate();
}

TEST_F(ComboControlTest, KeysOpenPickAndClose)
{
    auto *list = new QListWidget;
    list->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    list->setCurrentRow(0);
    list->resize(150, 90);
    combo->SetControl(list);
    // The combo does not know how its hosted widget stores a choice; this connection copies the
    // chosen text, while closing is left to the combo.
    QObject::connect(list, &QListWidget::activated, combo,
                     [this, list](const QModelIndex &) { combo->SetText(list->currentItem()->text()); });
    combo->setGeometry(50, 40, 200, 28);
    combo->setFocus();
    QApplication::processEvents();
    // Alt+Down opens, the arrows move in the hosted list, Enter takes it and closes.
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    ASSERT_EQ(QApplication::focusWidget(), list);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_TRUE(combo->DroppedDown());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), QStringLiteral("c"));
    // Esc closes and changes nothing.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(combo->DroppedDown());
    // Moves the list to b, so c surviving Esc shows that moving alone takes nothing.
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(combo->DroppedDown());
    EXPECT_EQ(combo->Text(), QStringLiteral("c"));
}

TEST_F(ComboControlTest, ClickThatClosesDoesNotReopen)
{
    combo->setGeometry(50, 40, 200, 28);
    // Clicks go through the window's platform handle, so they pass Qt's own popup handling as a
    // real click does; sent to the combo itself they would skip it.
    QWindow *handle = window->windowHandle();
    // x = 10 lies in the 20 pixels kept for the arrow on the left of a right-to-left combo.
    const QPoint arrow = windowPos(combo, QPoint(10, 14));
    QTest::mouseClick(handle, Qt::LeftButton, {}, arrow);
    ASSERT_TRUE(combo->DroppedDown());
    QTest::mouseClick(handle, Qt::LeftButton, {}, arrow);
    QApplication::processEvents();
    EXPECT_FALSE(combo->DroppedDown());
    QTest::mouseClick(handle, Qt::LeftButton, {}, arrow);
    EXPECT_TRUE(combo->DroppedDown());
    combo->Deactivate();
}

TEST_F(ComboControlTest, TextOnlyFromCodeAndChangeOnExit)
{
    combo->setGeometry(50, 40, 200, 28);
    auto *other = new QWidget(window.get());
    other->setFocusPolicy(Qt::StrongFocus);
    other->setGeometry(50, 100, 50, 20);
    other->show();
    int changes = 0;
    combo->OnEditValueChanged = [&](QObject *) { ++changes; };
    // Set before the focus arrives, so it is the text the combo compares with on exit.
    combo->SetText(u("یک"));
    combo->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(combo, u("x"));
    QTest::keyClick(combo, Qt::Key_Delete);
    EXPECT_EQ(combo->Text(), u("یک"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(changes, 0);
    combo->setFocus();
    QApplication::processEvents();
    combo->SetText(u("دو"));
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(changes, 1);
}

TEST_F(ComboControlTest, LabelKeepsTheArrowSideFreeAndTheWindowCastsAShadow)
{
    combo->setGeometry(50, 40, 200, 28);
    auto *label = combo->findChild<QLabel *>();
    ASSERT_NE(label, nullptr);
    struct Row {
        Qt::LayoutDirection direction;
        int left, right;  // pixels kept free on each side
    };
    for (const Row &row : {Row{Qt::RightToLeft, 20, 3}, Row{Qt::LeftToRight, 3, 20}}) {
        combo->SetBiDiMode(row.direction);
        QApplication::processEvents();
        EXPECT_EQ(label->geometry().left(), row.left);
        // QRect::right() is left + width - 1, hence the extra 1: a label ending at 196 in a combo
        // 200 wide leaves 199 - 196 = 3.
        EXPECT_EQ(combo->width() - 1 - label->geometry().right(), row.right);
    }
    // Announced as a drop-down, which compositing window managers shade.
    EXPECT_FALSE(combo->DropDownWindow()->windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(combo->DropDownWindow()->testAttribute(Qt::WA_X11NetWmWindowTypeDropDownMenu));
}

}  // namespace
