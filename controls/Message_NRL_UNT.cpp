/*
 * Shows a short-lived balloon beside a control and sounds the library's beep. ShowControlBalloon
 * fills in the usual values and calls ShowBalloonToolTip, which builds the window, places it,
 * beeps and starts the timer that closes it. Closing also deletes the window, so a caller that
 * keeps the returned pointer must expect it to become invalid.
 */
#include "controls/Message_NRL_UNT.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {
std::function<void()> &beepHook()
{
    // Created on first use, so a hook can be set even during static initialisation. The reference
    // returned lets SetBeepHook replace the stored function.
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void Beep()
{
    if (beepHook())
        beepHook()();
    else
        QApplication::beep();
}

void SetBeepHook(std::function<void()> hook)
{
    beepHook() = std::move(hook);
}

TBalloonWindow::TBalloonWindow(QWidget *owner, const QString &title, const QString &text, TColor back,
                               TColor fore)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("TBalloonWindow"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    setLayoutDirection(Qt::RightToLeft);
    m_back = ToQColor(back);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 4, 6, 6);
    layout->setSpacing(2);
    auto addLabel = [&](const QString &s, bool bold) {
        auto *label = new QLabel(s, this);
        // Plain text keeps markup characters in a message visible as typed instead of being
        // rendered.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setMaximumWidth(300);
        QFont f = label->font();
        f.setBold(bold);
        label->setFont(f);
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, ToQColor(fore));
        label->setPalette(pal);
        layout->addWidget(label);
        return label;
    };
    // Without a title no label is made and m_title stays null, which Title answers with an empty
    // string; the text label is always made.
    if (!title.isEmpty())
        m_title = addLabel(title, true);
    m_text = addLabel(text, false);
    adjustSize();
}

QString TBalloonWindow::Title() const
{
    return m_title ? m_title->text() : QString();
}

QString TBalloonWindow::Text() const
{
    return m_text->text();
}

void TBalloonWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset centres the one-pixel outline on whole pixels, so it is sharp and not
    // cut off at the window's edge.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    p.fillPath(path, m_back);
    p.setPen(QColor(64, 64, 64));
    p.drawPath(path);
}

QWidget *ShowBalloonToolTip(QWidget *control, QWidget *owner, int timeMs, int icon, const QString &title,
                            const QString &text, TColor backColor, TColor textColor, int x, int y, int height)
{
    Q_UNUSED(control);
    Q_UNUSED(icon);
    auto *balloon = new TBalloonWindow(owner, title, text, backColor, textColor);
    balloon->move(x + 20, y + height);
    balloon->show();
    // The icon code is not drawn and only decides the beep, so code 0, as ShowControlBalloon
    // passes, beeps too.
    if (icon != 4)
        Beep();
    // The balloon is the timer's receiver, so if it is destroyed earlier the pending close is
    // dropped.
    QTimer::singleShot(timeMs, balloon, &QWidget::close);
    return balloon;
}

QWidget *ShowControlBalloon(QWidget *control, const QString &title, const QString &text)
{
    const QPoint origin = control->mapToGlobal(QPoint(0, 0));
    return ShowBalloonToolTip(control, nullptr, 3000, 0, title, text, RGBColor(192, 192, 192), clBlack,
                              origin.x(), origin.y(), control->height());
}
