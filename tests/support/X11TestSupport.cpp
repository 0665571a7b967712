/*
 * Looks at and steers windows of other processes through short-lived xcb connections, /proc and a
 * lock file. The waits that poll through WaitUntil block the calling thread and run no Qt event
 * loop, so they suit windows of another program and not the test's own. The fixture at the end
 * holds one connection and the display's lock for the length of a test, and gives the lock back
 * only after leftover windows have been dealt with.
 */
#include "support/X11TestSupport.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#include <xcb/xcb.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace X11Test {

using Tarkeen::X11::WindowId;

bool WaitUntil(const std::function<bool()> &condition, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    // The condition comes before the deadline, so it is tried at least once even with a timeout of
    // 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(20);
    }
    return true;
}

std::vector<WindowId> WaitForWindows(const QString &title, size_t count, int timeoutMs)
{
    std::vector<WindowId> windows;
    // The assignment inside the condition keeps the latest search, so a timeout still returns the
    // windows found by then.
    WaitUntil([&] { return (windows = Tarkeen::X11::FindWindowsByTitle(title)).size() >= count; }, timeoutMs);
    return windows;
}

std::vector<WindowId> ShownWindowsOf(qint64 pid)
{
    std::vector<WindowId> shown;
    xcb_connection_t *c = Connect();
    if (!c)
        return shown;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The server lists the root's direct children from the bottom of the stack to the top, and the
    // result keeps that order.
    if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *attributes =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr);
            // A window destroyed since the tree was read gives a null reply and counts as not
            // shown.
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (viewable && Tarkeen::X11::WindowProcessId(children[i]) == pid)
                shown.push_back(children[i]);
        }
        free(tree);
    }
    xcb_disconnect(c);
    return shown;
}

bool ProcessEnded(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    // The state follows the parenthesised command name.
    const QByteArray text = stat.readAll();
    // The name itself may hold spaces and parentheses, so the last one counts: in "7 (a) b) S 1"
    // it stands at 7 and the state S at 9. Text too short for a state is taken as ended.
    const qsizetype close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'X';
    return state == 'Z' || state == 'X';
}

QStringList CommandLine(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/cmdline").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList arguments;
    // "ls\0-l\0" splits into "ls", "-l" and an empty part, which is dropped below. An empty file
    // splits into a single empty part, so the list ends up empty.
    for (const QByteArray &part : file.readAll().split('\0'))
        arguments << QString::fromLocal8Bit(part);
    arguments.removeLast();  // after the final terminator
    return arguments;
}

xcb_connection_t *Connect()
{
    xcb_connection_t *c = nullptr;
    // xcb_connect returns an object even when it fails, and that must be released too: each retry
    // frees the one before, and the check after the loop frees the last.
    WaitUntil([&c] {
        if (c)
            xcb_disconnect(c);
        c = xcb_connect(nullptr, nullptr);
        return !xcb_connection_has_error(c);
    }, 2000);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

namespace {

xcb_atom_t Atom(xcb_connection_t *c, const char *name)
{
    // The 0 asks the server to create the atom when it does not exist yet, so XCB_ATOM_NONE comes
    // back only when the request fails.
    xcb_intern_atom_reply_t *reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return atom;
}

// Sends one ping to the window and waits for its answer on the root window.
bool PingAnswered(xcb_connection_t *c, xcb_window_t root, WindowId window, uint32_t stamp, const QDeadlineTimer &deadline)
{
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = ping;
    event.data.data32[1] = stamp;
    event.data.data32[2] = window;
    // With an empty event mask the server delivers the event to the client that created the
    // window.
    xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(c);
    while (!deadline.hasExpired()) {
        // Sleeps until data arrives, at most 100 ms at a time, so the deadline and the state of
        // the connection are looked at again; with 30 ms left it waits only 30.
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&fd, 1, int(qMin<qint64>(deadline.remainingTime(), 100)));
        while (xcb_generic_event_t *got = xcb_poll_for_event(c)) {
            bool answer = false;
            // The top bit marks events sent by another client, as the answer is: 161 & 0x7f gives
            // 33, a client message.
            if ((got->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto *message = reinterpret_cast<xcb_client_message_event_t *>(got);
                // A program answers by sending the same message back with the root as its window.
                // The stamp keeps a late answer to one ping from counting for another.
                answer = message->window == root && message->data.data32[0] == ping
                         && message->data.data32[1] == stamp && message->data.data32[2] == window;
            }
            std::free(got);
            if (answer)
                return true;
        }
        if (xcb_connection_has_error(c))
            return false;
    }
    return false;
}

}  // namespace

bool HandledEarlierMessages(WindowId window, int timeoutMs)
{
    xcb_connection_t *c = Connect();
    if (!c)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The answer goes to the root window for whoever listens there.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Only one client at a time may select substructure redirection on the root, usually the
    // window manager, so the notify masks are used to receive the answer.
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    const QDeadlineTimer deadline(timeoutMs);
    // Both pings share one deadline, and the second is not sent when the first goes unanswered.
    const bool answered = PingAnswered(c, root, window, 1001, deadline) && PingAnswered(c, root, window, 1002, deadline);
    xcb_disconnect(c);
    return answered;
}

bool WaitForStillPicture(WindowId window, int stillMs, int timeoutMs)
{
    QImage last = GrabWindow(window);
    QElapsedTimer still;
    still.start();
    // Every change starts the still time anew: with stillMs at 150, a change seen at 100 ms puts
    // success off to 250 ms at the earliest.
    return WaitUntil([&] {
        const QImage now = GrabWindow(window);
        if (now != last) {
            last = now;
            still.restart();
        }
        return still.elapsed() >= stillMs;
    }, timeoutMs);
}

QImage GrabWindow(WindowId window)
{
    xcb_connection_t *c = Connect();
    QImage image;
    if (c) {
        xcb_get_geometry_reply_t *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
        if (geometry) {
            xcb_get_image_reply_t *reply = xcb_get_image_reply(
                c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
                nullptr);
            const int length = reply ? xcb_get_image_data_length(reply) : 0;
            // Only pictures of four bytes a pixel are taken: 100 by 50 needs at least 20000 bytes,
            // which makes 400 bytes a line. Otherwise the image stays null.
            if (reply && (reply->depth == 24 || reply->depth == 32) && length >= geometry->width * geometry->height * 4) {
                const int bytesPerLine = length / geometry->height;
                // The QImage only wraps the reply's memory, so it must be copied before the reply
                // is freed.
                image = QImage(xcb_get_image_data(reply), geometry->width, geometry->height, bytesPerLine,
                               QImage::Format_RGB32)
                            .copy();
            }
            std::free(reply);
            std::free(geometry);
        }
        xcb_disconnect(c);
    }
    return image;
}

QRect DifferingRegion(const QImage &a, const QImage &b)
{
    QRect region;
    // One common format makes the pixel values comparable. Differences at (2,3) and (5,4) give a
    // rectangle at (2,3), 4 wide and 2 high; equal images give a null one.
    const QImage first = a.convertToFormat(QImage::Format_RGB32), second = b.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            if (first.pixel(x, y) != second.pixel(x, y))
                region |= QRect(x, y, 1, 1);
    return region;
}

int TakeTurnOnDisplay()
{
    QString name = QString::fromLocal8Bit(qgetenv("DISPLAY"));
    // Turns the display name into part of a file name: ":99" becomes "_99" and the file
    // "tarkeen-x11_99.lock".
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char(':'), QLatin1Char('_'));
    const QByteArray path = QDir::temp().filePath(QStringLiteral("tarkeen-x11%1.lock").arg(name)).toLocal8Bit();
    // Close-on-exec keeps programs started by the test from inheriting the descriptor, which would
    // hold the lock after the test closed its own.
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    // flock blocks until the lock is free; a signal may interrupt it, and then it is simply called
    // again.
    while (::flock(fd, LOCK_EX) != 0)
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    return fd;
}

}  // namespace X11Test

void WaitWindowX11Test::SetUp()
{
    const QByteArray display = qgetenv("DISPLAY");
    ASSERT_FALSE(display.isEmpty()) << "these tests need an X server: run them under xvfb-run (scripts/test does)";
    hold = X11Test::Connect();
    ASSERT_TRUE(hold) << "no X server answers on DISPLAY=" << display.constData();

    lockFd = X11Test::TakeTurnOnDisplay();
    ASSERT_GE(lockFd, 0) << "no turn on the X server";
    // Looked at only once the turn is held, since before that the window could belong to another
    // test.
    ASSERT_TRUE(Tarkeen::X11::FindWindowsByTitle(X11Test::HolvaneCaption).empty())
        << "a wait window is already open on this X server";
}

void WaitWindowX11Test::TearDown()
{
    // Close what a failed test left open; end by its id any that does not go.
    for (Tarkeen::X11::WindowId window : Tarkeen::X11::FindWindowsByTitle(X11Test::HolvaneCaption)) {
        const qint64 pid = Tarkeen::X11::WindowProcessId(window);
        Tarkeen::X11::RequestClose(window);
        // kill() takes an id of 0 or below as a group of processes, so only a positive one may
        // reach it.
        if (pid > 0 && !X11Test::WaitUntil([pid] { return X11Test::ProcessEnded(pid); }, 3000))
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }
    if (hold)
        xcb_disconnect(hold);
    // Closing the descriptor lets the next waiting test go on, so it comes after the windows. It
    // is -1 when SetUp stopped early, as TearDown runs even then.
    if (lockFd >= 0)
        ::close(lockFd);
}
