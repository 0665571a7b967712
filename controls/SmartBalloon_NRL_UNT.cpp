/*
 * Shows messages in speech-bubble windows that point at a screen position or at a control. The
 * free functions work out the whole layout from a tip point and the measured label sizes. TBalloon
 * therefore fills and measures its labels first, then computes a TBalloonGeometry, and showAt
 * places the window, its mask and the labels from it; paintEvent draws its outline from the same
 * stored geometry. TSmartBalloon_NRL only holds settings and creates a new TBalloon for each call.
 */
#include "controls/SmartBalloon_NRL_UNT.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "controls/SmartButton_NRL_UNT.h"
#include "controls/SmartSettingManager_NRL_UNT.h"

TBalloonGeometry BalloonGeometry(QPoint tip, QSize titleSize, QSize textSize)
{
    const int height = 50 + titleSize.height() + textSize.height();
    const int width = std::max(34 + titleSize.width(), 10 + textSize.width()) + 10;
    TBalloonGeometry g;
    // The offsets put the arrow's first corner exactly on the tip. A title of 100 by 16 and a text
    // of 200 by 32 give width 220 and height 98; the window starts at tip.x - 200 and tip.y - 2,
    // and the corner at (200, 2) inside it lands on the tip again.
    g.window = QRect(tip.x() - (width - 20), tip.y() - 2, width, height);
    g.body = QRect(0, 22, width, height - 22);
    g.arrow = QPolygon({QPoint(width - 20, 2), QPoint(width - 20, 22), QPoint(width - 40, 22)});
    g.icon = QPoint(width - 28, 32);
    g.title = QPoint(g.icon.x() - 8 - titleSize.width(), 33);
    g.text = QPoint(10, 58);
    return g;
}

std::optional<TBalloonGeometry> BalloonBesideGeometry(const QRect &control, const QRect &room, QSize titleSize,
                                                      QSize textSize)
{
    const int arrow = 14;
    const int height = 28 + titleSize.height() + textSize.height();
    const int width = std::max(34 + titleSize.width(), 10 + textSize.width()) + 10;
    const QPoint tip(control.left() - 2, control.center().y());
    // This test has to come before the clamp below, whose upper bound would otherwise fall under
    // its lower one, which std::clamp does not allow.
    if (height > room.height())
        return std::nullopt;
    // Level with the control where it can be, kept inside the form's height; the arrow
    // still points at the control.
    const int top = std::clamp(tip.y() - height / 2, room.top(), room.top() + room.height() - height);
    const QRect window(tip.x() - width - arrow, top, width + arrow, height);
    if (!room.contains(window))
        return std::nullopt;
    TBalloonGeometry g;
    g.window = window;
    g.body = QRect(0, 0, width, height);
    // The arrow's base reaches 8 pixels above and below mid, so these limits keep it at least 2
    // pixels from the body's top and bottom. Its base at width - 1 overlaps the body, which lets
    // the two shapes merge into one outline.
    const int mid = std::clamp(tip.y() - top, 10, height - 10);
    g.arrow = QPolygon({QPoint(width + arrow, mid), QPoint(width - 1, mid - 8), QPoint(width - 1, mid + 8)});
    g.icon = QPoint(width - 28, 10);
    g.title = QPoint(g.icon.x() - 8 - titleSize.width(), 11);
    g.text = QPoint(10, 36);
    return g;
}

QPoint BalloonPoint(const QRect &r, TBalloonHoriz horizontal, TBalloonVert vertical)
{
    // Halves round to even, as the platform's Round does.
    const auto half = [](int v) { return int(std::nearbyint(v / 2.0)); };
    // The right and bottom points use left plus width and top plus height, because QRect::right()
    // and bottom() are one pixel less. A width of 25 has its middle at 12, a width of 27 at 14.
    const int x = horizontal == blnLeft ? r.left() : horizontal == blnMiddle ? r.left() + half(r.width()) : r.left() + r.width();
    const int y = vertical == blnTop ? r.top() : vertical == blnCenter ? r.top() + half(r.height()) : r.top() + r.height();
    return {x, y};
}

QString BalloonIconName(TBalloonType type)
{
    switch (type) {
    case blnError: return QStringLiteral("ERROR");
    case blnWarning: return QStringLiteral("WARNING");
    default: return QStringLiteral("INFO");
    }
}

TBalloon::TBalloon(QWidget *owner)
    // A tool-tip window: top-most, unmanaged, and never given the activation.
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
    // Closing also deletes the window, so a pointer to a balloon must not be used after its
    // timeout or a click; hold it in a QPointer if it is kept.
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    SetPaletteColor(this, QPalette::Window, clInfoBk);
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -12));

    m_title = new QLabel(this);
    QFont bold = font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->move(34, 12);
    m_text = new QLabel(this);
    m_text->setLayoutDirection(Qt::RightToLeft);
    // Read right to left, yet every line starts at the left edge.
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignTop);
    m_text->move(10, 0);
    m_icon = new QLabel(this);
    m_icon->move(10, 10);
    for (QLabel *label : {m_title, m_text, m_icon}) {
        // Plain text keeps any markup in a message visible as typed characters.
        label->setTextFormat(Qt::PlainText);
        label->setFocusPolicy(Qt::NoFocus);
        label->installEventFilter(this);
    }
    m_exitTimer.setSingleShot(true);
    connect(&m_exitTimer, &QTimer::timeout, this, &QWidget::close);
}

QString TBalloon::Title() const { return m_title->text(); }
QString TBalloon::Text() const { return m_text->text(); }

void TBalloon::ShowControlBalloon(QWidget *control, TBalloonHoriz horizontal, TBalloonVert vertical,
                                  TBalloonPosition position, int duration, TBalloonType type, const QString &text,
                                  const QString &title)
{
    const QRect screenRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QPoint p = BalloonPoint(screenRect, horizontal, vertical);
    ShowBalloon(p.x(), p.y(), position, duration, type, text, title);
}

void TBalloon::prepare(TBalloonType type, const QString &text, const QString &title)
{
    m_type = type;
    m_title->setText(title);
    m_text->setText(text);
    // Both labels take their natural size here, after the new text is set, because the callers
    // pass these sizes straight to the geometry functions.
    m_title->adjustSize();
    m_text->adjustSize();
    m_icon->setPixmap(LibraryBitmap(BalloonIconName(type)));
    m_icon->adjustSize();
}

void TBalloon::ShowBalloon(int x, int y, TBalloonPosition, int duration, TBalloonType type, const QString &text,
                           const QString &title)
{
    prepare(type, text, title);
    showAt(BalloonGeometry(QPoint(x, y), m_title->size(), m_text->size()), duration);
}

void TBalloon::ShowBesideControl(QWidget *control, int duration, TBalloonType type, const QString &text,
                                 const QString &title)
{
    prepare(type, text, title);
    const QRect screenRect(control->mapToGlobal(QPoint(0, 0)), control->size());
    const QWidget *form = control->window();
    const QRect room(form->mapToGlobal(QPoint(0, 0)), form->size());
    // A long text wraps to the room left of the control, when that room is not too narrow.
    const int textRoom = screenRect.left() - room.left() - 2 - 14 - 20 - 4;
    if (m_text->width() > textRoom && textRoom >= 160) {
        m_text->setWordWrap(true);
        // The height measured in prepare was for unwrapped lines, so it is worked out again for
        // the new width.
        m_text->resize(textRoom, m_text->heightForWidth(textRoom));
    }
    if (const auto beside = BalloonBesideGeometry(screenRect, room, m_title->size(), m_text->size()))
        showAt(*beside, duration);
    else
        showAt(BalloonGeometry(BalloonPoint(screenRect, blnRight, blnBottom), m_title->size(), m_text->size()), duration);
}

void TBalloon::showAt(const TBalloonGeometry &geometry, int duration)
{
    m_geometry = geometry;
    setGeometry(m_geometry.window);
    QPainterPath shape;
    shape.addRoundedRect(m_geometry.body, 3.5, 3.5);
    QPainterPath arrow;
    arrow.addPolygon(m_geometry.arrow);
    arrow.closeSubpath();
    // The mask cuts the window down to body and arrow, and it is set before show() so the bare
    // rectangle does not appear first.
    setMask(QRegion(shape.united(arrow).toFillPolygon().toPolygon()));
    m_icon->move(m_geometry.icon);
    m_title->move(m_geometry.title);
    m_text->move(m_geometry.text);

    show();
    raise();
    // The duration is in seconds. With zero or less the timer stays stopped and the balloon waits
    // for a click.
    if (duration > 0)
        m_exitTimer.start(duration * 1000);
}

void TBalloon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QPainterPath shape;
    // The half-pixel inset keeps the one-pixel pen inside the window; on the plain rectangle the
    // right and bottom lines would fall just outside it. Uniting the shapes removes the line
    // between body and arrow.
    shape.addRoundedRect(QRectF(m_geometry.body).adjusted(0.5, 0.5, -0.5, -0.5), 3.5, 3.5);
    QPainterPath arrow;
    arrow.addPolygon(m_geometry.arrow);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::black, 1));
    p.drawPath(shape.united(arrow));
}

void TBalloon::mousePressEvent(QMouseEvent *)
{
    close();
}

bool TBalloon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress) {
        close();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TBalloon::changeEvent(QEvent *event)
{
    // Clearing the minimised flag brings another state change, which finds the flag gone and so
    // does not repeat.
    QWidget::changeEvent(event);
    // A balloon is never minimised, and stays above the other top-most windows.
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized))
        setWindowState(windowState() & ~Qt::WindowMinimized);
    if (event->type() == QEvent::ActivationChange && isVisible())
        raise();
}

TSmartBalloon_NRL::TSmartBalloon_NRL(QObject *owner) : QObject(owner) {}

QString TSmartBalloon_NRL::joinedText() const
{
    return Text.join(QLatin1Char('\n')).trimmed();
}

TBalloon *TSmartBalloon_NRL::ShowControlBalloon()
{
    // Control is a QPointer and turns null when the widget is destroyed, so callers must expect a
    // null result.
    if (!Control)
        return nullptr;
    auto *balloon = new TBalloon(qobject_cast<QWidget *>(parent()));
    balloon->ShowControlBalloon(Control, Horizontal, Vertical, Position, Duration, BalloonType, joinedText(), Title);
    return balloon;
}

TBalloon *TSmartBalloon_NRL::ShowPixelBalloon()
{
    // Without an owner this balloon is not destroyed along with the form; it lives until it
    // closes.
    auto *balloon = new TBalloon(nullptr);
    balloon->ShowBalloon(PixelCoordinateX, PixelCoordinateY, Position, Duration, BalloonType, joinedText(), Title);
    return balloon;
}
