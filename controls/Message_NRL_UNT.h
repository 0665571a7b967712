#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>

#include "platform/color/Color.h"

class QLabel;

// Every beep of the library goes through this hook, so tests can record them;
// by default it sounds the application's beep.
void Beep();
void SetBeepHook(std::function<void()> hook);  // an empty hook restores the default

// The library's in-place error display: a small balloon that points just below the
// control (x + 20, y + height on the screen), never takes the focus, and closes
// itself after timeMs. Icon codes 0 to 3 (modulo 4) are none, information, warning
// and error; unless the code is 4 the balloon beeps. Returns the balloon window.
QWidget *ShowBalloonToolTip(QWidget *control, QWidget *owner, int timeMs, int icon, const QString &title,
                            const QString &text, TColor backColor, TColor textColor, int x, int y, int height);

// The form the controls use: 3 seconds, no icon, grey (192, 192, 192) with black text,
// under the control's client origin.
QWidget *ShowControlBalloon(QWidget *control, const QString &title, const QString &text);

// The balloon window; callers and tests find an open one among the top-level widgets.
class TBalloonWindow : public QWidget {
public:
    TBalloonWindow(QWidget *owner, const QString &title, const QString &text, TColor back, TColor fore);
    QString Title() const;
    QString Text() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_back;
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
};
