#pragma once

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>
#include <memory>

#include "controls/Message_NRL_UNT.h"

inline QString u(const char *s)
{
    return QString::fromUtf8(s);
}

// Counts the library's beeps while alive.
class BeepRecorder {
public:
    BeepRecorder() { SetBeepHook([this] { ++count; }); }
    ~BeepRecorder() { SetBeepHook({}); }
    int count = 0;
};

// Types text through real key events: digits of any script, letters and the
// special keys "\b" (Backspace), "\x7f" (Delete) and "\r" (Enter).
inline void TypeKeys(QWidget *w, const QString &keys)
{
    for (QChar c : keys) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(w, Qt::Key_Backspace);
        else if (c == QChar(0x7f))
            QTest::keyClick(w, Qt::Key_Delete);
        else if (c == QLatin1Char('\r'))
            QTest::keyClick(w, Qt::Key_Return);
        else {
            Qt::Key code = Qt::Key_unknown;
            if (c.unicode() < 0x80)
                code = Qt::Key(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Press, w, code, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, w, code, QString(c), Qt::NoModifier);
        }
    }
}

// The balloons now shown, newest last.
inline QList<TBalloonWindow *> OpenBalloons()
{
    QList<TBalloonWindow *> result;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = dynamic_cast<TBalloonWindow *>(w); b && b->isVisible())
            result.append(b);
    return result;
}

inline void CloseBalloons()
{
    for (auto *b : OpenBalloons())
        b->close();
    QApplication::processEvents();
}

// A shown, active top-level window for widgets that need real focus.
inline std::unique_ptr<QWidget> ActiveWindow(int w = 400, int h = 300)
{
    auto window = std::make_unique<QWidget>();
    window->resize(w, h);
    window->show();
    window->activateWindow();
    QApplication::setActiveWindow(window.get());
    (void)QTest::qWaitForWindowActive(window.get());
    return window;
}

// The columns [first, last] that hold dark, opaque pixels of a widget's picture, in
// its rows from fromRow on; last is -1 when nothing is written there.
inline std::pair<int, int> InkColumns(QWidget *w, int fromRow = 0)
{
    const QImage image = w->grab().toImage();
    int first = image.width(), last = -1;
    for (int y = fromRow; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (const QColor c = image.pixelColor(x, y); c.alpha() > 128 && c.lightness() < 100) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}
