/*
 * Tells styled controls when the keyboard focus enters or leaves them, and starts their loading.
 * The first control built while an application exists creates the single focus tracker, which
 * remembers the last focus of each window and compares parent chains, so a container stays entered
 * while the focus moves among its children.
 */
#include "controls/StyledControl.h"

#include <QApplication>
#include <QWidget>
#include <vector>

namespace {

// Turns the application's focus changes into enter and exit moments, per window:
// like the platform, moving to another window (a dialog, a drop-down) neither
// exits the control that had the focus there nor enters it again on return.
class FocusTracker : public QObject {
public:
    FocusTracker() : QObject(qApp)
    {
        connect(qApp, &QApplication::focusChanged, this, &FocusTracker::focusChanged);
    }

private:
    struct WindowFocus {
        QPointer<QWidget> window;
        QPointer<QWidget> focus;
    };
    std::vector<WindowFocus> m_windows;

    static std::vector<QWidget *> chain(QWidget *w)
    {
        std::vector<QWidget *> result;  // innermost first
        for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
            result.push_back(w);
        return result;
    }

    static bool contains(const std::vector<QWidget *> &v, QWidget *w)
    {
        return std::find(v.begin(), v.end(), w) != v.end();
    }

    void focusChanged(QWidget *, QWidget *now)
    {
        // No widget has the focus, as when the application loses it; the remembered focus stays,
        // so coming back to the same control raises nothing.
        if (!now)
            return;
        QWidget *window = now->window();
        const auto type = window->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return;
        std::erase_if(m_windows, [](const WindowFocus &f) { return !f.window; });
        auto it = std::find_if(m_windows.begin(), m_windows.end(),
                               [window](const WindowFocus &f) { return f.window == window; });
        QWidget *previous = nullptr;
        if (it == m_windows.end())
            m_windows.push_back({window, now});
        else {
            previous = it->focus;
            // Stored before DoExit and DoEnter run, so a handler that moves the focus is compared
            // with the new state.
            it->focus = now;
        }
        if (previous == now)
            return;
        const auto oldChain = chain(previous);
        const auto newChain = chain(now);
        // Moving from a in panel P to b in panel Q exits a, then P, and enters Q, then b. The
        // pointers are guarded because a handler may delete a widget still in these lists.
        std::vector<QPointer<QWidget>> exits, enters;
        for (QWidget *w : oldChain)
            if (!contains(newChain, w))
                exits.emplace_back(w);
        for (auto i = newChain.rbegin(); i != newChain.rend(); ++i)
            if (!contains(oldChain, *i))
                enters.emplace_back(*i);
        for (auto &w : exits)
            if (auto *c = dynamic_cast<TStyledControl *>(w.data()))
                c->DoExit();
        for (auto &w : enters)
            if (auto *c = dynamic_cast<TStyledControl *>(w.data()))
                c->DoEnter();
    }
};

}  // namespace

TStyledControl::TStyledControl()
{
    static FocusTracker *tracker = nullptr;
    if (!tracker && qApp)
        tracker = new FocusTracker;
}

void LoadControls(QWidget *root)
{
    if (auto *c = dynamic_cast<TStyledControl *>(root))
        c->Loaded();
    // Finds children at every depth. Taken after the root's Loaded, so widgets created there are
    // included; the plain pointers require that no Loaded deletes another widget in the list.
    const auto children = root->findChildren<QWidget *>();
    for (QWidget *w : children)
        if (auto *c = dynamic_cast<TStyledControl *>(w))
            c->Loaded();
}
