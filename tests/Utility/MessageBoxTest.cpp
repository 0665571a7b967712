/*
 * Drives the real message box, flash box and balloon with simulated clicks and keys, and checks
 * what they show and answer. The box reports which button was pressed as an index, and
 * MapMessageBoxResult turns that index and the button set into a result; a table of the six sets
 * gives the expected values. Most box tests only show the box, while one runs the blocking
 * ShowMessageBox and answers it from a timer. The scripted presenter serves only to check what is
 * recorded in place of real balloons and notices.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

#include "controls/SmartBalloon_NRL_UNT.h"
#include "Utility/Message_UNT.h"
#include "support/ScriptedMessagePresenter.h"

namespace {

// One row of the expected answers. captions and results run in step with the order of Buttons(),
// so the same index serves both.
struct SetCase
{
    int set;
    QStringList captions;
    QList<int> results;  // per button in order
    int cancelled;       // Esc or the close button
};

const QString Ok = u"تأييـد"_qs, Cancel = u"انصراف"_qs, No = u"خير"_qs, Yes = u"بله"_qs,
              Retry = u"تلاش مجدد"_qs, Abort = u"توقف"_qs, Ignore = u"صرف نظر"_qs;

// In sets 1 to 5, Esc gives the same answer as the first button. Set 6 differs: Esc means ignore,
// its third button, while the first is abort.
const SetCase Sets[] = {
    {1, {Ok}, {mrOk}, mrOk},
    {2, {Cancel, Ok}, {mrCancel, mrOk}, mrCancel},
    {3, {No, Yes}, {mrNo, mrYes}, mrNo},
    {4, {Cancel, No, Yes}, {mrCancel, mrNo, mrYes}, mrCancel},
    {5, {Cancel, Retry}, {mrCancel, mrRetry}, mrCancel},
    {6, {Abort, Retry, Ignore}, {mrAbort, mrRetry, mrIgnore}, mrIgnore},
};

// Uses show() and not a modal loop, so the call returns at once and the test itself presses the
// buttons. The caller owns the box.
std::unique_ptr<TMessageBox> Shown(int set, const QString &details = QString(), bool checkBox = false,
                                   int kind = mkQuestion)
{
    std::unique_ptr<TMessageBox> box(CreateMessageBox("T", "I", "C", details, set, kind, checkBox));
    box->show();
    return box;
}

TEST(RealMessageBox, EachPressedButtonMapsToItsResult)
{
    for (const SetCase &c : Sets) {
        QStringList captions;
        const auto box = Shown(c.set);
        for (QPushButton *b : box->Buttons())
            captions << b->text();
        EXPECT_EQ(captions, c.captions) << c.set;

        for (int i = 0; i < c.captions.size(); ++i) {
            // A press closes the box, so each button gets a fresh one; the outer box was needed
            // only for its captions.
            auto box = Shown(c.set);
            QTest::mouseClick(box->Buttons()[i], Qt::LeftButton);
            EXPECT_FALSE(box->isVisible());
            EXPECT_EQ(box->PressedButton(), i);
            // The pressed index is mapped by hand and then compared with the box's own result, so
            // the two cannot drift apart. In set 4, index 1 must give mrNo both ways.
            EXPECT_EQ(MapMessageBoxResult(box->PressedButton(), c.set), c.results[i]) << c.set << "/" << i;
            EXPECT_EQ(box->result(), c.results[i]);
        }

        auto escaped = Shown(c.set);
        QTest::keyClick(escaped.get(), Qt::Key_Escape);
        EXPECT_FALSE(escaped->isVisible());
        EXPECT_EQ(MapMessageBoxResult(escaped->PressedButton(), c.set), c.cancelled) << c.set;

        auto closed = Shown(c.set);
        closed->close();
        EXPECT_EQ(MapMessageBoxResult(closed->PressedButton(), c.set), c.cancelled) << c.set;
    }
}

TEST(RealMessageBox, TextsDetailsAndCheckBox)
{
    auto plain = Shown(3);
    EXPECT_EQ(plain->windowTitle(), "T");
    EXPECT_EQ(plain->findChild<QLabel *>("Instruction")->text(), "I");
    EXPECT_EQ(plain->findChild<QLabel *>("Content")->text(), "C");
    EXPECT_EQ(plain->DetailsLink(), nullptr);
    EXPECT_EQ(plain->CheckBox(), nullptr);
    // Must answer false even though there is no check box to ask.
    EXPECT_FALSE(plain->CheckBoxChecked());
    EXPECT_TRUE(plain->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(plain->windowModality(), Qt::ApplicationModal);

    // The tags in the details have to appear as typed: the label is set to plain text, so they are
    // not read as formatting.
    auto box = Shown(3, "<b>D</b>", true);
    EXPECT_EQ(box->findChild<QLabel *>("Content")->textFormat(), Qt::PlainText);
    ASSERT_NE(box->DetailsLink(), nullptr);
    EXPECT_EQ(box->DetailsLabel()->text(), "<b>D</b>");
    EXPECT_EQ(box->DetailsLabel()->textFormat(), Qt::PlainText);
    EXPECT_FALSE(box->DetailsLabel()->isVisible());
    EXPECT_EQ(box->DetailsLink()->text(), u"نمايش راهنمايي بيشتر"_qs);
    QTest::mouseClick(box->DetailsLink(), Qt::LeftButton);
    EXPECT_TRUE(box->DetailsLabel()->isVisible());
    EXPECT_EQ(box->DetailsLink()->text(), u"بستن راهنمايي بيشتر"_qs);
    QTest::mouseClick(box->DetailsLink(), Qt::LeftButton);
    EXPECT_FALSE(box->DetailsLabel()->isVisible());
    EXPECT_TRUE(box->isVisible());  // opening the details answers nothing

    ASSERT_NE(box->CheckBox(), nullptr);
    EXPECT_EQ(box->CheckBox()->text(), u"اين سوال دوباره پرسيده نشود"_qs);
    QTest::mouseClick(box->CheckBox(), Qt::LeftButton);
    QTest::mouseClick(box->Buttons()[0], Qt::LeftButton);
    // Read after the box has closed, since a caller learns the state only once a button was
    // pressed.
    EXPECT_TRUE(box->CheckBoxChecked());
    EXPECT_EQ(MapMessageBoxResult(box->PressedButton(), 3), mrNo);
}

TEST(RealMessageBox, FocusStartsOnTheFirstAnswerAndEnterGivesIt)
{
    for (const SetCase &c : Sets) {
        auto box = Shown(c.set, QStringLiteral("details"), true);
        box->activateWindow();
        // Qt reports no focus widget until one of the program's windows is active, so the checks
        // below have to wait for it.
        ASSERT_TRUE(QTest::qWaitForWindowActive(box.get()));
        // The box has a details link and a check box here, and neither may take the focus from the
        // first button.
        EXPECT_EQ(QApplication::focusWidget(), box->Buttons().first()) << c.set;
        EXPECT_TRUE(box->Buttons().first()->isDefault());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->PressedButton(), 0) << c.set;
    }
}

TEST(RealMessageBox, KindsIconsAndBeeps)
{
    struct Case { int kind; unsigned beep; bool icon; };
    // Kinds 0 and 9 lie outside the known 1 to 4: they fall back to the asterisk beep and show no
    // icon.
    for (const Case c : {Case{1, MB_ICONASTERISK, true}, Case{2, MB_ICONEXCLAMATION, true},
                         Case{3, MB_ICONHAND, true}, Case{4, MB_ICONQUESTION, true},
                         Case{0, MB_ICONASTERISK, false}, Case{9, MB_ICONASTERISK, false}}) {
        EXPECT_EQ(GetMessageBeepType(c.kind), c.beep) << c.kind;
        // The temporary box lives until the end of this statement, so the label is only compared
        // with null and not kept.
        EXPECT_EQ(Shown(1, "", false, c.kind)->findChild<QLabel *>("Icon") != nullptr, c.icon) << c.kind;
    }
}

TEST(RealMessageBox, ActiveFormIsDisabledWhileTheBoxIsUpAndEnabledAfter)
{
    QWidget form;
    form.show();
    // Button 1 of this set is no and button 0 is cancel; the third round answers with Esc and must
    // also give mrCancel.
    for (int pressed : {1, 0, CancelledButton}) {
        QApplication::setActiveWindow(&form);
        ASSERT_EQ(QApplication::activeWindow(), &form);
        // Starts as true, so the check at the end also fails if the timer never got to look at the
        // form.
        bool formEnabledDuring = true;
        // Answers the box from inside its own loop.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<TMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            formEnabledDuring = form.isEnabled();
            if (pressed == CancelledButton)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->Buttons()[pressed]->click();
        });
        // Should the box not be answered, this ends its loop instead of hanging the run.
        bool fallbackFired = false;
        QTimer fallback;
        QObject::connect(&fallback, &QTimer::timeout, [&] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                fallbackFired = true;
                modal->close();
            }
        });
        fallback.start(5000);
        // Starts as true to show that a box without a check box sets it to false.
        bool checked = true;
        const int result = ShowMessageBox("T", "I", "C", "", bsCancelNoYes, mkQuestion, false, checked);
        fallback.stop();
        EXPECT_FALSE(fallbackFired);
        EXPECT_EQ(result, pressed == 1 ? mrNo : mrCancel);
        EXPECT_FALSE(checked);
        EXPECT_FALSE(formEnabledDuring);
        EXPECT_TRUE(form.isEnabled());
    }
}

TEST(NoticesAndBalloons, FlashBoxClosesItselfAndPresenterRecords)
{
    // The flash box deletes itself and QPointer turns null when that happens, so the test neither
    // owns nor deletes it.
    QPointer<TFlashBox> flash = new TFlashBox(u"ذخیره شد"_qs);
    flash->show();
    EXPECT_EQ(flash->TextLabel()->text(), u"ذخیره شد"_qs);
    EXPECT_TRUE(QTest::qWaitFor([&] { return flash.isNull(); }, 4000));

    // Created only after the real flash box was tested, because from here on the calls are
    // recorded and not displayed.
    TScriptedMessagePresenter presenter;
    QWidget control;
    ShowControlBalloon(&control, mkError, "T", "X");
    ShowPointBalloon(10, 20, "T2", "Y", mkInformation);
    ShowFlashBox("Z");
    ASSERT_EQ(presenter.Shown.size(), 3);
    EXPECT_EQ(presenter.Shown[0].Balloon.Control, &control);
    EXPECT_EQ(presenter.Shown[0].Balloon.Kind, mkError);
    EXPECT_EQ(presenter.Shown[1].Balloon.Point, QPoint(10, 20));
    EXPECT_EQ(presenter.Shown[1].Balloon.Title, "T2");
    EXPECT_EQ(presenter.Shown[2].Notice, "Z");
}

// Finds the balloon among the top-level windows, as the show functions hand none back. The result
// is null if none is visible, and turns null later when the balloon is deleted.
QPointer<TBalloon> ShownBalloon()
{
    QPointer<TBalloon> balloon;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<TBalloon *>(w); b && b->isVisible())
            balloon = b;
    return balloon;
}

TEST(NoticesAndBalloons, RealBalloonShowsAndGoes)
{
    QWidget control;
    control.resize(100, 30);
    control.show();
    ShowControlBalloon(&control, mkWarning, "T", "X");
    QPointer<TBalloon> balloon = ShownBalloon();
    ASSERT_FALSE(balloon.isNull());
    EXPECT_EQ(balloon->Type(), blnWarning);
    EXPECT_EQ(balloon->Title(), "T");
    // No room beside a control that is its own window: it points at its bottom-right corner.
    EXPECT_EQ(balloon->geometry().topLeft() + balloon->Geometry().arrow.point(0),
              control.mapToGlobal(QPoint(100, 30)));
    // It stays long enough to be read.
    EXPECT_GE(balloon->DurationMs(), 5000);
    // The object may outlive the call to close for a while, hence the wait for the pointer to turn
    // null.
    balloon->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return balloon.isNull(); }, 4000));
}

TEST(NoticesAndBalloons, ABalloonOnAFieldLeavesTheNextFieldAndItsLabelInView)
{
    // A right-to-left form: labels at the right, a short date edit, the amount below it.
    QWidget form;
    form.setLayoutDirection(Qt::RightToLeft);
    // The edits cover x 370 to 490 and the labels 500 to 590, so the free room beside the date
    // edit is the 370 pixels on its left.
    form.resize(600, 200);
    auto *dateLabel = new QLabel(QStringLiteral("تاریخ چک :"), &form);
    dateLabel->setGeometry(500, 20, 90, 30);
    auto *date = new QLineEdit(&form);
    date->setGeometry(370, 20, 120, 30);
    auto *amountLabel = new QLabel(QStringLiteral("مبلغ (ریال) :"), &form);
    amountLabel->setGeometry(500, 60, 90, 30);
    auto *amount = new QLineEdit(&form);
    amount->setGeometry(370, 60, 120, 30);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    ShowControlBalloon(date, mkWarning, QStringLiteral("تاریخ نامعتبر"),
                       QStringLiteral("تاریخ چک نباید پیش از تاریخ امروز باشد؛ لطفاً تاریخ را اصلاح کنید."));
    QPointer<TBalloon> balloon = ShownBalloon();
    ASSERT_FALSE(balloon.isNull());
    // The balloon is a window of its own with a position on the screen, so the child widgets have
    // to be mapped there before comparing.
    const auto onScreen = [](QWidget *w) { return QRect(w->mapToGlobal(QPoint(0, 0)), w->size()); };
    for (QWidget *w : {static_cast<QWidget *>(amount), static_cast<QWidget *>(amountLabel),
                       static_cast<QWidget *>(dateLabel), static_cast<QWidget *>(date)})
        EXPECT_FALSE(balloon->geometry().intersects(onScreen(w))) << w->metaObject()->className();
    // Its arrow touches the date edit's side.
    const QPoint tip = balloon->geometry().topLeft() + balloon->Geometry().arrow.point(0);
    EXPECT_LE(std::abs(tip.x() - onScreen(date).left()), 3);
    // QRect counts its last row as inside, so for the date edit the tip may lie from 20 to 49 in
    // the form's coordinates.
    EXPECT_TRUE(onScreen(date).top() <= tip.y() && tip.y() <= onScreen(date).bottom());
    balloon->close();
}

}  // namespace
