/*
 * Makes a configured keyboard layout the current one of the X session. LockKeyboardLayout reads
 * the rule names from the root window over xcb, KeyboardLayoutGroup turns the layout's place in
 * them into a group number, and Xlib locks that group. The checks all come before the lock
 * request.
 */
#include "platform/x11/KeyboardLayout.h"

#include <QGuiApplication>
#include <QList>
#include <QtGui/qguiapplication_platform.h>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace Tarkeen::X11 {

int KeyboardLayoutGroup(const QByteArray &RuleNames, const QByteArray &Layout)
{
    // With the layouts field "us,ir", "ir" gives group 1. The layouts are the third field, so
    // fewer than three fields cannot name one.
    const QList<QByteArray> names = RuleNames.split('\0');
    if (Layout.isEmpty() || names.size() < 3)
        return -1;
    const QList<QByteArray> layouts = names[2].split(',');
    for (int i = 0; i < layouts.size() && i < 4; ++i)
        if (layouts[i].trimmed() == Layout)
            return i;
    return -1;
}

bool LockKeyboardLayout(const QByteArray &Layout)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection() || !x11->display())
        return false;
    xcb_connection_t *c = x11->connection();
    const QByteArray atomName = QByteArrayLiteral("_XKB_RULES_NAMES");
    // The 1 asks for the atom only if it exists already. The connection belongs to Qt and is not
    // closed here.
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&free)> atom(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, atomName.size(), atomName.constData()), nullptr), &free);
    if (!atom || atom->atom == XCB_NONE)
        return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The length counts 4-byte units, so up to 4096 bytes are read.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&free)> property(
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, atom->atom, XCB_ATOM_STRING, 0, 1024), nullptr),
        &free);
    if (!property)
        return false;
    const int group = KeyboardLayoutGroup(
        QByteArray(static_cast<const char *>(xcb_get_property_value(property.get())),
                   xcb_get_property_value_length(property.get())),
        Layout);
    if (group < 0)
        return false;
    // The lock request lives in Xlib's XKB part, which the xcb platform has loaded.
    using LockGroup = int (*)(void *, unsigned, unsigned);
    using Flush = int (*)(void *);
    // Loaded once and kept open, since the function pointers below point into it.
    static void *xlib = dlopen("libX11.so.6", RTLD_LAZY);
    if (!xlib)
        return false;
    const auto lock = reinterpret_cast<LockGroup>(dlsym(xlib, "XkbLockGroup"));
    const auto flush = reinterpret_cast<Flush>(dlsym(xlib, "XFlush"));
    constexpr unsigned XkbUseCoreKbd = 0x0100;
    if (!lock || !flush)
        return false;
    lock(x11->display(), XkbUseCoreKbd, unsigned(group));
    // Xlib buffers requests; without the flush the lock could wait until something else is sent.
    flush(x11->display());
    return true;
}

}  // namespace Tarkeen::X11
