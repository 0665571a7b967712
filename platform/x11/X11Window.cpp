/*
 * Finds windows of other programs on the X server, reads their properties and asks them to close,
 * all over xcb. Each public routine makes a Connection that lives for the call, or relies on a
 * routine that does. Requests return cookies at once and the replies are collected later, which
 * lets several requests share one round trip. Replies are held in Own, which frees them.
 */
#include "platform/x11/X11Window.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace Tarkeen::X11 {

namespace {

template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb hands out replies and errors allocated with malloc, so free must release them, not delete. A
// null reply is allowed and tests false.
template <typename T>
Reply<T> Own(T *reply)
{
    return Reply<T>(reply, &std::free);
}

// Owns one connection and the root window of its first screen. The other methods need a connection
// that tested true, as they use c_ without looking.
class Connection {
public:
    Connection() : c_(qEnvironmentVariableIsEmpty("DISPLAY") ? nullptr : xcb_connect(nullptr, nullptr))
    {
        // xcb_connect returns an object even when it fails, and that object must be released too.
        if (c_ && xcb_connection_has_error(c_)) {
            xcb_disconnect(c_);
            c_ = nullptr;
        }
        if (c_)
            root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
    }
    ~Connection()
    {
        if (c_)
            xcb_disconnect(c_);
    }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    explicit operator bool() const { return c_ != nullptr; }
    xcb_connection_t *get() const { return c_; }
    xcb_window_t root() const { return root_; }

    // The 0 has the server create an unknown atom, so XCB_ATOM_NONE comes back only when the
    // request itself fails.
    xcb_atom_t Atom(const char *name) const
    {
        auto reply = Own(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, static_cast<uint16_t>(strlen(name)), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QString AtomName(xcb_atom_t atom) const
    {
        auto reply = Own(xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, atom), nullptr));
        if (!reply)
            return {};
        return QString::fromLatin1(xcb_get_atom_name_name(reply.get()), xcb_get_atom_name_name_length(reply.get()));
    }

    // Only sends the request; the caller must collect the reply from the cookie. The length is in
    // 4-byte units, so a value is cut at 4096 bytes.
    xcb_get_property_cookie_t AskProperty(xcb_window_t window, xcb_atom_t property) const
    {
        return xcb_get_property(c_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
    }

    // The 32-bit items of a property (atoms, cardinals); empty when it is missing.
    std::vector<uint32_t> Items(xcb_window_t window, xcb_atom_t property) const
    {
        auto reply = Own(xcb_get_property_reply(c_, AskProperty(window, property), nullptr));
        // A missing property is reported with format 0, so this test covers it as well as items of
        // another width.
        if (!reply || reply->format != 32)
            return {};
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 12 bytes are three items.
        return std::vector<uint32_t>(data, data + xcb_get_property_value_length(reply.get()) / 4);
    }

    QStringList AtomNames(xcb_window_t window, const char *property) const
    {
        QStringList names;
        for (uint32_t atom : Items(window, Atom(property)))
            names << AtomName(atom);
        return names;
    }

private:
    xcb_connection_t *c_ = nullptr;
    xcb_window_t root_ = XCB_WINDOW_NONE;
};

// Collects the reply of an AskProperty cookie, so each cookie may be passed here once.
QString Text(const Connection &c, xcb_get_property_cookie_t cookie)
{
    auto reply = Own(xcb_get_property_reply(c.get(), cookie, nullptr));
    if (!reply || reply->type == XCB_ATOM_NONE || reply->format != 8)
        return {};
    const char *data = static_cast<const char *>(xcb_get_property_value(reply.get()));
    const int length = xcb_get_property_value_length(reply.get());
    // STRING is Latin-1 by definition; UTF8_STRING and anything else is taken as UTF-8.
    if (reply->type == XCB_ATOM_STRING)
        return QString::fromLatin1(data, length);
    return QString::fromUtf8(data, length);
}

struct Titles {
    xcb_get_property_cookie_t netName;
    xcb_get_property_cookie_t name;
};

QString Title(const Connection &c, const Titles &cookies)
{
    // Both replies are collected even when the first is enough; an unclaimed one would stay queued
    // in the connection.
    const QString netName = Text(c, cookies.netName);
    const QString name = Text(c, cookies.name);
    return netName.isEmpty() ? name : netName;
}

}  // namespace

bool DisplayAvailable()
{
    return static_cast<bool>(Connection());
}

std::vector<WindowId> FindWindowsByTitle(const QString &title)
{
    std::vector<WindowId> found;
    Connection c;
    if (!c)
        return found;
    const xcb_atom_t netWmName = c.Atom("_NET_WM_NAME");

    // Breadth first, one level at a time, with the requests of a level sent together
    // so a large tree costs a few round trips rather than one per window.
    std::vector<xcb_window_t> level{c.root()};
    // Each pass looks at the children of one level and then descends to them. The root's own title
    // is therefore not compared, and the loop ends at a level without children.
    while (!level.empty()) {
        std::vector<xcb_query_tree_cookie_t> trees;
        trees.reserve(level.size());
        for (xcb_window_t w : level)
            trees.push_back(xcb_query_tree(c.get(), w));
        std::vector<xcb_window_t> children;
        for (auto cookie : trees) {
            auto reply = Own(xcb_query_tree_reply(c.get(), cookie, nullptr));
            if (!reply)
                continue;  // the window went away meanwhile
            const xcb_window_t *list = xcb_query_tree_children(reply.get());
            children.insert(children.end(), list, list + xcb_query_tree_children_length(reply.get()));
        }

        std::vector<xcb_get_window_attributes_cookie_t> attributes;
        std::vector<Titles> titles;
        // children, attributes and titles run in step: entry i of each belongs to the same window.
        for (xcb_window_t w : children) {
            attributes.push_back(xcb_get_window_attributes(c.get(), w));
            titles.push_back({c.AskProperty(w, netWmName), c.AskProperty(w, XCB_ATOM_WM_NAME)});
        }
        // Viewable means mapped with all ancestors mapped too. A window that vanished since the
        // query has no attributes and is passed over.
        for (size_t i = 0; i < children.size(); ++i) {
            auto attr = Own(xcb_get_window_attributes_reply(c.get(), attributes[i], nullptr));
            const QString name = Title(c, titles[i]);
            if (attr && attr->map_state == XCB_MAP_STATE_VIEWABLE && name == title)
                found.push_back(children[i]);
        }
        // Windows that did not match go down as well, since a frame without the title may hold the
        // window that has it.
        level = std::move(children);
    }
    return found;
}

bool RequestClose(WindowId window)
{
    Connection c;
    if (!c)
        return false;
    const xcb_atom_t protocols = c.Atom("WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = c.Atom("WM_DELETE_WINDOW");
    bool takesDelete = false;
    // WM_PROTOCOLS lists the messages the program understands. Sending the close message to a
    // window that does not list it would have no defined effect.
    for (uint32_t atom : c.Items(window, protocols))
        takesDelete = takesDelete || atom == deleteWindow;
    if (!takesDelete)
        return false;

    xcb_client_message_event_t event{};
    // The ICCCM layout: the type is WM_PROTOCOLS, the first item names the protocol and the second
    // is a time. The other items stay zero from the initialisation above.
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = deleteWindow;
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the event goes to the client that created the window. The check
    // waits for the server, so true means the message was accepted, not that the window has
    // closed.
    auto error = Own(xcb_request_check(
        c.get(), xcb_send_event_checked(c.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                                        reinterpret_cast<const char *>(&event))));
    return !error;
}

bool CloseWindowByTitle(const QString &title)
{
    const auto windows = FindWindowsByTitle(title);
    // The search goes level by level, so the front is a match nearest the root.
    return !windows.empty() && RequestClose(windows.front());
}

QString WindowTitle(WindowId window)
{
    Connection c;
    if (!c)
        return {};
    // Both requests go out before Title waits for either reply.
    return Title(c, {c.AskProperty(window, c.Atom("_NET_WM_NAME")), c.AskProperty(window, XCB_ATOM_WM_NAME)});
}

QStringList WindowStates(WindowId window)
{
    Connection c;
    return c ? c.AtomNames(window, "_NET_WM_STATE") : QStringList();
}

QStringList WindowTypes(WindowId window)
{
    Connection c;
    return c ? c.AtomNames(window, "_NET_WM_WINDOW_TYPE") : QStringList();
}

QRect WindowGeometry(WindowId window)
{
    Connection c;
    if (!c)
        return {};
    auto geometry = Own(xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr));
    // The geometry's own position is relative to the parent, which may be a window manager's
    // frame, so the window's corner 0,0 is translated to the root instead.
    auto origin = Own(xcb_translate_coordinates_reply(
        c.get(), xcb_translate_coordinates(c.get(), window, c.root(), 0, 0), nullptr));
    if (!geometry || !origin)
        return {};
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

std::vector<std::uint32_t> WindowProperty32(WindowId window, const char *property)
{
    Connection c;
    return c ? c.Items(window, c.Atom(property)) : std::vector<std::uint32_t>();
}

qint64 WindowProcessId(WindowId window)
{
    const auto items = WindowProperty32(window, "_NET_WM_PID");
    return items.empty() ? 0 : items.front();
}

}  // namespace Tarkeen::X11
