#include <gtest/gtest.h>

#include <QCoreApplication>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "platform/x11/X11Window.h"
#include "support/X11TestSupport.h"

// Windows made directly on the X server of the test run, as another program would.
namespace {

using Tarkeen::X11::WindowId;

class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(qEnvironmentVariableIsEmpty("DISPLAY")) << "run under xvfb-run (scripts/test does)";
        c = X11Test::Connect();
        ASSERT_TRUE(c);
        root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    }
    void TearDown() override
    {
        if (c)
            xcb_disconnect(c);
    }

    xcb_atom_t Atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply->atom;
        std::free(reply);
        return atom;
    }

    xcb_window_t Window(xcb_window_t parent, bool mapped, QRect geometry = QRect(0, 0, 10, 10))
    {
        const xcb_window_t w = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, parent, geometry.x(), geometry.y(), geometry.width(),
                          geometry.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, 0, nullptr);
        if (mapped)
            xcb_map_window(c, w);
        return w;
    }

    void SetText(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, const QByteArray &text)
    {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, property, type, 8, text.size(), text.constData());
    }

    void SetAtoms(xcb_window_t w, const char *property, std::initializer_list<const char *> names)
    {
        std::vector<xcb_atom_t> atoms;
        for (const char *name : names)
            atoms.push_back(Atom(name));
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom(property), XCB_ATOM_ATOM, 32, atoms.size(), atoms.data());
    }

    // Waits until the server has carried out everything sent so far.
    void Sync() { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }

    QString UniqueTitle() const
    {
        return QStringLiteral(u"Tarkeen \u0686\u06A9 %1").arg(QCoreApplication::applicationPid());
    }

    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
};

TEST_F(X11WindowTest, FindsShownWindowsWithExactlyTheTitleAtAnyDepth)
{
    const QString title = UniqueTitle();
    const xcb_atom_t netName = Atom("_NET_WM_NAME"), utf8 = Atom("UTF8_STRING");

    const xcb_window_t shown = Window(root, true);
    SetText(shown, netName, utf8, title.toUtf8());
    const xcb_window_t longer = Window(root, true);
    SetText(longer, netName, utf8, (title + "x").toUtf8());
    const xcb_window_t hidden = Window(root, false);
    SetText(hidden, netName, utf8, title.toUtf8());
    // A window manager's frame holds the program's window.
    const xcb_window_t frame = Window(root, true);
    const xcb_window_t framed = Window(frame, true);
    SetText(framed, netName, utf8, title.toUtf8());
    // Only the old Latin-1 name.
    const QString latinTitle = QStringLiteral("Tarkeen caf\u00E9 %1").arg(QCoreApplication::applicationPid());
    const xcb_window_t latin = Window(root, true);
    SetText(latin, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, latinTitle.toLatin1());
    Sync();

    auto found = Tarkeen::X11::FindWindowsByTitle(title);
    std::sort(found.begin(), found.end());
    std::vector<WindowId> expected{shown, framed};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
    EXPECT_EQ(Tarkeen::X11::FindWindowsByTitle(latinTitle), std::vector<WindowId>{latin});
    EXPECT_EQ(Tarkeen::X11::WindowTitle(latin), latinTitle);
    EXPECT_EQ(Tarkeen::X11::WindowTitle(framed), title);
    EXPECT_FALSE(Tarkeen::X11::CloseWindowByTitle(title + "y"));
}

TEST_F(X11WindowTest, CloseSendsTheDeleteWindowMessageOnlyToWindowsThatTakeIt)
{
    const QString title = UniqueTitle();
    const xcb_window_t taking = Window(root, true);
    SetText(taking, Atom("_NET_WM_NAME"), Atom("UTF8_STRING"), title.toUtf8());
    SetAtoms(taking, "WM_PROTOCOLS", {"WM_TAKE_FOCUS", "WM_DELETE_WINDOW"});
    const xcb_window_t refusing = Window(root, true);
    Sync();

    EXPECT_FALSE(Tarkeen::X11::RequestClose(refusing));
    ASSERT_TRUE(Tarkeen::X11::CloseWindowByTitle(title));

    // The request reaches the window's owner, this connection.
    xcb_client_message_event_t message{};
    bool received = false;
    for (int i = 0; i < 200 && !received; ++i) {
        Sync();
        while (xcb_generic_event_t *event = xcb_poll_for_event(c)) {
            if ((event->response_type & 0x7F) == XCB_CLIENT_MESSAGE) {
                std::memcpy(&message, event, sizeof message);
                received = true;
            }
            std::free(event);
        }
    }
    ASSERT_TRUE(received);
    EXPECT_EQ(message.window, taking);
    EXPECT_EQ(message.type, Atom("WM_PROTOCOLS"));
    EXPECT_EQ(message.format, 32);
    EXPECT_EQ(message.data.data32[0], Atom("WM_DELETE_WINDOW"));
}

TEST_F(X11WindowTest, ReadsStatesTypesGeometryAndProcess)
{
    const xcb_window_t parent = Window(root, true, QRect(20, 30, 100, 100));
    const xcb_window_t w = Window(parent, true, QRect(7, 9, 31, 17));
    SetAtoms(w, "_NET_WM_STATE", {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR"});
    SetAtoms(w, "_NET_WM_WINDOW_TYPE", {"_NET_WM_WINDOW_TYPE_UTILITY"});
    const uint32_t pid = 4242;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1, &pid);
    Sync();

    EXPECT_EQ(Tarkeen::X11::WindowStates(w),
              QStringList({QStringLiteral("_NET_WM_STATE_ABOVE"), QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")}));
    EXPECT_EQ(Tarkeen::X11::WindowTypes(w), QStringList(QStringLiteral("_NET_WM_WINDOW_TYPE_UTILITY")));
    EXPECT_EQ(Tarkeen::X11::WindowGeometry(w), QRect(27, 39, 31, 17));
    EXPECT_EQ(Tarkeen::X11::WindowProcessId(w), 4242);
    EXPECT_TRUE(Tarkeen::X11::WindowStates(parent).isEmpty());
    EXPECT_EQ(Tarkeen::X11::WindowProcessId(parent), 0);
}

class DisplayVariable {
public:
    explicit DisplayVariable(const char *value) : saved(qgetenv("DISPLAY"))
    {
        value ? qputenv("DISPLAY", value) : qunsetenv("DISPLAY");
    }
    ~DisplayVariable() { qputenv("DISPLAY", saved); }

private:
    QByteArray saved;
};

TEST(X11WithoutServer, EverythingAnswersEmpty)
{
    for (const char *display : {static_cast<const char *>(nullptr), ":987"}) {
        SCOPED_TRACE(display ? display : "unset");
        DisplayVariable variable(display);
        EXPECT_FALSE(Tarkeen::X11::DisplayAvailable());
        EXPECT_TRUE(Tarkeen::X11::FindWindowsByTitle(QStringLiteral("NirelHolvane")).empty());
        EXPECT_FALSE(Tarkeen::X11::CloseWindowByTitle(QStringLiteral("NirelHolvane")));
        EXPECT_FALSE(Tarkeen::X11::RequestClose(1));
        EXPECT_TRUE(Tarkeen::X11::WindowStates(1).isEmpty());
        EXPECT_TRUE(Tarkeen::X11::WindowGeometry(1).isNull());
        EXPECT_EQ(Tarkeen::X11::WindowProcessId(1), 0);
    }
}

}  // namespace
