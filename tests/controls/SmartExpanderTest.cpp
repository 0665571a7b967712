/*
 * Drives a real TSmartExpander_NRL, a panel that collapses to its header strip and opens again,
 * and reads back the sizes, visibility and colours it leaves. Most tests put the panel in a 400 by
 * 500 window and change its state through SetExpanded, the space key or the mouse. The form owns
 * the widgets made with new, so nothing deletes them by hand. The layout test has to process
 * events after each change before it reads positions.
 */
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/SmartExpander_NRL_UNT.h"

TEST(SmartExpander, CollapsingWithResizeFormShrinksAndRestoresTheForm)
{
    auto form = ActiveWindow(400, 500);
    auto *expander = new TSmartExpander_NRL(form.get());
    expander->SetResizeForm(true);
    auto *shown = new QLabel(QStringLiteral("a"), expander);
    auto *hiddenByForm = new QLabel(QStringLiteral("b"), expander);
    // Hidden explicitly before the panel is shown, so that expanding can be seen to restore each
    // child's earlier state rather than show them all.
    hiddenByForm->hide();
    expander->show();
    ASSERT_EQ(expander->height(), 145);
    int expands = 0;
    // The callback reports both directions, despite its name: the count reaches 1 on the collapse
    // and 2 on the expand.
    expander->OnExpand = [&] { ++expands; };

    expander->SetExpanded(false);
    EXPECT_EQ(expander->height(), 28);
    // The form gives up exactly what the panel loses: 145 - 28 = 117, so 500 becomes 383.
    EXPECT_EQ(form->height(), 500 - 117);
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(expands, 1);

    expander->SetExpanded(false);  // unchanged: nothing happens
    EXPECT_EQ(expands, 1);
    EXPECT_EQ(form->height(), 500 - 117);

    expander->SetExpanded(true);
    EXPECT_EQ(expander->height(), 145);
    EXPECT_EQ(form->height(), 500);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_FALSE(hiddenByForm->isVisible());  // a child the form hid stays hidden
    EXPECT_EQ(expands, 2);
}

TEST(SmartExpander, WithoutResizeFormTheFormKeepsItsHeight)
{
    auto form = ActiveWindow(400, 500);
    auto *expander = new TSmartExpander_NRL(form.get());
    expander->resize(245, 200);
    expander->show();
    expander->SetExpanded(false);
    EXPECT_EQ(expander->height(), 28);
    EXPECT_EQ(form->height(), 500);
    // The height to return to is kept while collapsed, and it is the 200 set by resize, not the
    // default 145.
    EXPECT_EQ(expander->FullHeight(), 200);
    expander->SetExpanded(true);
    EXPECT_EQ(expander->height(), 200);
}

TEST(SmartExpander, SpaceAndHeaderClicksToggle)
{
    auto form = ActiveWindow(400, 500);
    auto *expander = new TSmartExpander_NRL(form.get());
    expander->show();
    expander->setFocus();
    QTest::keyClick(expander, Qt::Key_Space);
    EXPECT_FALSE(expander->Expanded());
    QTest::keyClick(expander, Qt::Key_Space);
    EXPECT_TRUE(expander->Expanded());

    // A press in the header and a release anywhere toggle.
    QTest::mousePress(expander, Qt::LeftButton, {}, QPoint(100, 10));
    QTest::mouseRelease(expander, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_FALSE(expander->Expanded());
    expander->SetExpanded(true);
    // A press outside the band (3, 3) to (width - 3, header height - 3), edges excluded, does not.
    const int w = expander->width(), h = expander->HeaderHeight();
    // The band is half-open: x runs from 3 to w - 4 and y from 3 to h - 4 inclusive, so w - 3 and
    // h - 3 are the first positions that miss.
    const struct { QPoint at; bool toggles; } presses[] = {
        {{3, 3}, true},      {{w - 4, h - 4}, true}, {{2, 10}, false},
        {{w - 3, 10}, false}, {{100, h - 3}, false}, {{100, 80}, false},
    };
    for (const auto &p : presses) {
        // Each case starts expanded, so a toggle reads as Expanded() being false whatever the
        // previous case did.
        expander->SetExpanded(true);
        QTest::mouseClick(expander, Qt::LeftButton, {}, p.at);
        EXPECT_EQ(expander->Expanded(), !p.toggles) << p.at.x() << "," << p.at.y();
    }
}

TEST(SmartExpander, ClientAreaAndStyle)
{
    TSmartExpander_NRL expander;
    EXPECT_EQ(expander.contentsMargins(), QMargins(9, 5 + 28, 8, 4));
    expander.InnerMargins().SetRect(1, 2, 3, 4);
    EXPECT_EQ(expander.contentsMargins(), QMargins(1, 2 + 28, 3, 4));
    // Right is 100 - 3 = 97 and bottom 50 - 4 = 46. The 28 pixels of header are left out here,
    // although contentsMargins adds them to the top.
    EXPECT_EQ(expander.InnerMargins().AsRect(100, 50), QRect(QPoint(1, 2), QPoint(97, 46)));
    EXPECT_EQ(expander.GetButtonRect(), QRect(QPoint(10, 10), QPoint(29, 29)));
    EXPECT_EQ(expander.CollapsedText(), QStringLiteral("\u0627\u0637\u0644\u0627\u0639\u0627\u062A \u0628\u06CC\u0634\u062A\u0631"));
    EXPECT_EQ(expander.ExpandedText(), QStringLiteral("\u0627\u0637\u0644\u0627\u0639\u0627\u062A \u06A9\u0645\u062A\u0631"));

    TSmartSettingManager_NRL manager;
    TPanelStyle style;
    style.HeaderColor = RGBColor(1, 2, 3);
    style.OnEnterHeaderColor = RGBColor(4, 5, 6);
    style.ContentColor = RGBColor(7, 8, 9);
    style.OnEnterContentColor = RGBColor(10, 11, 12);
    manager.SetPanelStyle(style);
    expander.SetSettingManager(&manager);
    expander.Loaded();
    EXPECT_EQ(expander.HeaderColor(), style.HeaderColor);
    EXPECT_EQ(expander.Color(), style.ContentColor);
    // The names cross over: the style's ContentColor lands in Color(), while ContentColor() takes
    // the style's BackColor, left at its default here.
    EXPECT_EQ(expander.ContentColor(), style.BackColor);
    expander.DoEnter();
    EXPECT_EQ(expander.HeaderColor(), style.OnEnterHeaderColor);
    EXPECT_EQ(expander.Color(), style.OnEnterContentColor);
    expander.DoExit();
    EXPECT_EQ(expander.HeaderColor(), style.HeaderColor);
}

TEST(SmartExpander, CollapsedInALayoutLeavesNoEmptyStrip)
{
    auto form = ActiveWindow(400, 500);
    auto *layout = new QVBoxLayout(form.get());
    // Without margins or spacing the label below must start right at the panel's edge, so any
    // height left over after a collapse shows up as a gap.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *expander = new TSmartExpander_NRL(form.get());
    auto *inner = new QVBoxLayout(expander);
    inner->setContentsMargins(3, 31, 3, 3);
    inner->addWidget(new QLabel(QStringLiteral("a"), expander));
    auto *below = new QLabel(QStringLiteral("below"), form.get());
    layout->addWidget(expander);
    layout->addWidget(below);
    // The stretch takes the spare height, so that the panel and the label are not grown to fill
    // the form.
    layout->addStretch();
    QApplication::processEvents();
    const int expandedTop = below->y();

    expander->SetExpanded(false);
    QApplication::processEvents();
    EXPECT_EQ(expander->height(), 28);
    EXPECT_EQ(below->y(), expander->geometry().bottom() + 1);

    expander->SetExpanded(true);
    QApplication::processEvents();
    EXPECT_EQ(below->y(), expandedTop);
}
