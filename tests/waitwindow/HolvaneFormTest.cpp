/*
 * Shows the wait window's form inside the test process and checks its size, flags, place, text,
 * closing, animation and button pictures. Each test waits until the window is exposed before it
 * measures or grabs anything. Expected lengths are written in units of the 120-dpi design and go
 * through AtScreenDpi, so the checks hold at other resolutions.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "support/X11TestSupport.h"
#include "waitwindow/Holvane_UNT.h"

namespace {

// A length of the 120-dpi design at this screen's logical resolution.
int AtScreenDpi(int length)
{
    // At 96 dpi a length of 572 becomes 457.6, rounded to 458, and 80 becomes 64.
    return qRound(length * QGuiApplication::primaryScreen()->logicalDotsPerInch() / 120.0);
}

// One run of the parameterised test: message goes to the form's constructor, name into the test's
// name, and the other two are what the form should show.
struct FormCase {
    const char *name;
    QString message;
    int designHeight;
    bool frameless;
};

class HolvaneFormTest : public ::testing::TestWithParam<FormCase> {};

TEST_P(HolvaneFormTest, SizeFramePlacementAndMessage)
{
    const FormCase &c = GetParam();
    THolvane_FRM form(c.message);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(form.windowTitle(), QStringLiteral("NirelHolvane"));
    EXPECT_EQ(form.Message_LBL->text(), c.message);
    EXPECT_EQ(form.size(), QSize(AtScreenDpi(572), AtScreenDpi(c.designHeight)));
    EXPECT_EQ(form.windowFlags().testFlag(Qt::FramelessWindowHint), c.frameless);
    // windowType() leaves out the hint flags, so the type can be compared exactly.
    EXPECT_EQ(form.windowType(), Qt::Tool);
    EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    const QRect screen = form.screen()->geometry();
    // Centred across, with the top 40 pixels below the middle, a distance not scaled by dpi: on a
    // 1920 by 1080 screen a form 458 wide stands at (731, 580).
    EXPECT_EQ(form.pos(), QPoint((screen.width() - form.width()) / 2, screen.height() / 2 + 40));
}

// The last argument names each case after its name field, which may hold only characters valid in
// a test name.
INSTANTIATE_TEST_SUITE_P(
    Arguments, HolvaneFormTest,
    ::testing::Values(
        FormCase{"Message", QStringLiteral(u"\u062F\u0631 \u062D\u0627\u0644 \"\u0686\u0627\u067E\"; \u0635\u0628\u0631"), 80, true},
        FormCase{"NoMessage", QString(), 110, false}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HolvaneForm, CloseButtonClosesTheWindowAndEndsTheProgram)
{
    THolvane_FRM form(QStringLiteral("message"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.Close_BTN->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_FALSE(form.Close_BTN->toolTip().isEmpty());

    // The zero timer fires only once exec() runs, so the click can end a loop that has already
    // started.
    QTimer::singleShot(0, form.Close_BTN, [&form] { QTest::mouseClick(form.Close_BTN, Qt::LeftButton); });
    // 99 differs from the 0 of a normal quit, so a close that does not end the program fails the
    // check instead of hanging the test.
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });  // should the close not end the loop
    EXPECT_EQ(qApp->exec(), 0);
    EXPECT_FALSE(form.isVisible());
}

TEST(HolvaneForm, OnlyTheCircleChangesAsTimePasses)
{
    THolvane_FRM form(QStringLiteral("message"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QImage before = form.grab().toImage();
    const int position = form.AdvCircularProgress1->Position();
    // Waits for the circle to move on by itself, so the second picture is taken at a later
    // position.
    ASSERT_TRUE(QTest::qWaitFor([&] { return form.AdvCircularProgress1->Position() > position; }));
    const QImage after = form.grab().toImage();

    EXPECT_GT(form.AdvCircularProgress1->Position(), position);
    const QRect changed = X11Test::DifferingRegion(before, after);
    // Mapped into the form's coordinates, because both pictures cover the whole form.
    // QRect::right() is the last column inside: at 96 dpi the check below expects 458 - 2 - 8 =
    // 448.
    const QRect circle(form.AdvCircularProgress1->mapTo(&form, QPoint(0, 0)), form.AdvCircularProgress1->size());
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(circle.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                          << changed.width() << "x" << changed.height();
    // The circle stands at the right edge, the close button at the left.
    EXPECT_EQ(circle.right(), form.width() - 2 - AtScreenDpi(10));
    EXPECT_EQ(form.Close_BTN->mapTo(&form, QPoint(0, 0)).x(), 1);
}

TEST(HolvaneForm, CloseButtonHasHotAndPressedPictures)
{
    THolvane_FRM form(QStringLiteral("message"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    TShapeButton *button = form.Close_BTN;
    const QImage normal = button->grab().toImage();

    QTest::mouseMove(button, button->rect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return button->CurrentState() == TShapeButton::Hot; }));
    const QImage hot = button->grab().toImage();

    // Pressed without a release, so the button stays down while its picture is taken.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    EXPECT_EQ(button->CurrentState(), TShapeButton::Pressed);
    const QImage pressed = button->grab().toImage();
    // Lifts the button without a mouse release, which would count as a click.
    button->setDown(false);

    EXPECT_NE(normal, hot);
    EXPECT_NE(hot, pressed);
    EXPECT_NE(normal, pressed);
}

}  // namespace

TEST(HolvaneForm, ALongMessageEndsInAnEllipsisAtTheFixedSize)
{
    QString message;
    // Twenty repeats make the text far wider than the label, so it has to be cut.
    for (int i = 0; i < 20; ++i)
        message += QStringLiteral(u"\u062F\u0631 \u062D\u0627\u0644 \u0686\u0627\u067E \u0686\u06A9 ");
    message = message.trimmed();
    THolvane_FRM form(message);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.size(), QSize(AtScreenDpi(572), AtScreenDpi(80)));
    // The form keeps the whole message, while the label holds only the shortened text.
    EXPECT_EQ(form.Message(), message);
    const QString shown = form.Message_LBL->text();
    // "…", or three dots where the font has no ellipsis; a joiner may keep the cut letter joined.
    const QString ellipsis = shown.endsWith(QChar(0x2026)) ? QString(QChar(0x2026)) : QStringLiteral("...");
    ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
    // Takes off the ellipsis, one character or three, and then a zero-width joiner if one stands
    // before it; what is left must be an unchanged beginning of the message.
    QString kept = shown.chopped(ellipsis.size());
    if (kept.endsWith(QChar(0x200D)))
        kept.chop(1);
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_TRUE(message.startsWith(kept));
    EXPECT_LE(form.Message_LBL->fontMetrics().horizontalAdvance(shown), form.Message_LBL->width());
    EXPECT_EQ(form.Message_LBL->toolTip(), message);
}
