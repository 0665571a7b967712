#include <gtest/gtest.h>

#include <QProcess>
#include <QSet>
#include <QTest>

#include "support/X11TestSupport.h"

// The real program on the X server of the test run.
namespace {

using Tarkeen::X11::WindowId;

class HolvaneProgramTest : public WaitWindowX11Test {
protected:
    // Starts Holvane with `arguments` and waits for its window; the message it shows
    // comes back on its standard output.
    void Start(const QStringList &arguments)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("HOLVANE_PRINT_MESSAGE"), QStringLiteral("1"));
        holvane.setProcessEnvironment(environment);
        holvane.start(QStringLiteral(TARKEEN_BIN_DIR "/Holvane"), arguments);
        ASSERT_TRUE(holvane.waitForStarted(5000)) << holvane.errorString().toStdString();
        ASSERT_TRUE(X11Test::WaitUntil([this] { return holvane.canReadLine() || (holvane.waitForReadyRead(50), holvane.canReadLine()); }, 30000));
        shownMessage = QString::fromUtf8(holvane.readLine()).chopped(1);
        const auto windows = X11Test::WaitForWindows(X11Test::HolvaneCaption, 1);
        ASSERT_EQ(windows.size(), 1u);
        window = windows.front();
        ASSERT_EQ(Tarkeen::X11::WindowProcessId(window), holvane.processId());
    }

    void TearDown() override
    {
        if (holvane.state() != QProcess::NotRunning) {
            holvane.kill();
            holvane.waitForFinished(3000);
        }
        WaitWindowX11Test::TearDown();
    }

    // Frameless windows carry Motif hints that turn every decoration off.
    bool Frameless() const
    {
        const auto hints = Tarkeen::X11::WindowProperty32(window, "_MOTIF_WM_HINTS");
        constexpr std::uint32_t decorationsGiven = 1u << 1;
        return hints.size() >= 3 && (hints[0] & decorationsGiven) && hints[2] == 0;
    }

    QProcess holvane;
    QString shownMessage;
    WindowId window = 0;
};

struct MessageCase {
    const char *name;
    QString message;
};

class HolvaneMessageTest : public HolvaneProgramTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(HolvaneMessageTest, MessageIsOneArgumentAndWindowIsAFramelessStayOnTopBox)
{
    ASSERT_NO_FATAL_FAILURE(Start({GetParam().message}));
    EXPECT_EQ(shownMessage, GetParam().message);

    const QStringList states = Tarkeen::X11::WindowStates(window);
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_ABOVE"))) << states.join(' ').toStdString();
    EXPECT_TRUE(states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR"))) << states.join(' ').toStdString();
    EXPECT_TRUE(Tarkeen::X11::WindowTypes(window).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    EXPECT_TRUE(Frameless());

    // 572 x 80 at 120 dpi, both scaled alike.
    const QRect geometry = Tarkeen::X11::WindowGeometry(window);
    EXPECT_NEAR(geometry.height(), 80.0 * geometry.width() / 572, 1.0);

    // Asked to close as a window manager would, the program ends.
    ASSERT_TRUE(Tarkeen::X11::RequestClose(window));
    ASSERT_TRUE(holvane.waitForFinished(3000));
    EXPECT_EQ(holvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(holvane.exitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HolvaneMessageTest,
    ::testing::Values(
        MessageCase{"QuotesAndSemicolon", QStringLiteral("Saving \"cheque 12\"; please wait")},
        MessageCase{"PersianWithShellText",
                    QStringLiteral(u"\u062F\u0631 \u062D\u0627\u0644 \u0627\u0631\u0633\u0627\u0644 \"\u0646\u0627\u0645\u0647\" ; $(id) `id`")},
        // Not an option for Qt: the window must still come up on X with this text.
        MessageCase{"LooksLikeAQtOption", QStringLiteral("-platform offscreen")}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HolvaneProgramTest, WithoutArgumentIsAToolWindowWithFrameAndNoMessage)
{
    ASSERT_NO_FATAL_FAILURE(Start({}));
    EXPECT_EQ(shownMessage, QString());
    EXPECT_FALSE(Frameless());
    EXPECT_TRUE(Tarkeen::X11::WindowTypes(window).contains(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    EXPECT_TRUE(Tarkeen::X11::WindowStates(window).contains(QStringLiteral("_NET_WM_STATE_ABOVE")));
    const QRect geometry = Tarkeen::X11::WindowGeometry(window);
    EXPECT_NEAR(geometry.height(), 110.0 * geometry.width() / 572, 1.0);
}

TEST_F(HolvaneProgramTest, TwoGrabsDifferInTheCircleOnly)
{
    ASSERT_NO_FATAL_FAILURE(Start({QStringLiteral("message")}));
    // Wait for the first paint on the screen (more than the background and the border), and
    // then for a step of the circle, so that any repaint of the window's final size is over.
    const auto painted = [](const QImage &image) {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height() && colours.size() < 4; y += 2)
            for (int x = 0; x < image.width() && colours.size() < 4; x += 2)
                colours.insert(image.pixel(x, y));
        return colours.size() >= 4;
    };
    QImage painting;
    ASSERT_TRUE(X11Test::WaitUntil([&] { return painted(painting = X11Test::GrabWindow(window)); }, 30000));
    // The circle steps every 100 ms: wait for a step, and then for the next one, however busy the machine.
    const auto nextStep = [&](const QImage &from) {
        QImage next;
        X11Test::WaitUntil(
            [&] {
                next = X11Test::GrabWindow(window);
                return !next.isNull() && next != from;
            },
            30000);
        return next;
    };
    const QImage first = nextStep(painting);
    ASSERT_FALSE(first.isNull());
    ASSERT_NE(first, painting);
    const QImage second = nextStep(first);
    ASSERT_NE(second, first);
    ASSERT_EQ(second.size(), first.size());

    // The circle: 75 wide at the right edge with margins of 10 (at 120 dpi), inside the
    // one-pixel border; a pixel of slack for rounding.
    const double scale = first.width() / 572.0;
    const int margin = qRound(10 * scale), circleWidth = qRound(75 * scale);
    const QRect circle = QRect(first.width() - 1 - margin - circleWidth, 1 + margin, circleWidth,
                               first.height() - 2 - 2 * margin)
                             .adjusted(-1, -1, 1, 1);
    const QRect changed = X11Test::DifferingRegion(first, second);
    EXPECT_FALSE(changed.isEmpty());
    EXPECT_TRUE(circle.contains(changed)) << "changed " << changed.x() << "," << changed.y() << " "
                                          << changed.width() << "x" << changed.height();
}

}  // namespace
