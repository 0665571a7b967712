/*
 * Builds the wait window on X11: a panel with a message, a fixed second line, an animated ring and
 * a round close button. The form creates its controls first, then sets flags, text, size and
 * position, and last writes the window manager state while the window is still hidden. Each resize
 * lays the controls out again from design sizes scaled to the screen. The ring runs on its own
 * timer while shown, and the button paints itself from its mouse state. A click on the button
 * closes the form, and an accepted close quits the application.
 */
#include "waitwindow/Holvane_UNT.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QtMath>

#include <xcb/xcb.h>

#include <cstring>

namespace {

// Colours are kept as blue-green-red values, as the window's design states them.
QColor FromBgr(unsigned bgr)
{
    // The lowest byte is red: 0x0000D7 gives red 215 with no green or blue, and 0x400080 gives red
    // 0x80, blue 0x40.
    return QColor::fromRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

const QString WaitText = QStringLiteral(u"\u0644\u0637\u0641\u0627\u064B \u0635\u0628\u0631 \u06A9\u0646\u06CC\u062F ...");
const QString CloseHint = QStringLiteral(u"\u062D\u0630\u0641 \u062C\u0633\u062A\u062C\u0648");

// Sizes of the design, at 120 dpi.
constexpr int DesignDpi = 120;
constexpr int FormWidth = 572, HeightWithMessage = 80, HeightWithoutMessage = 110;
constexpr int CircleWidth = 75, CircleMargin = 10;
constexpr int ButtonWidth = 29, ButtonHeight = 32;
constexpr int MessageTop = 19, MessageSize = 20, WaitSize = 17, Gap = 6;

// Takes a size already passed through Scaled(). It is set in pixels, since a point size would
// apply the screen's dpi a second time.
QFont NirelFont(int pixelSize)
{
    QFont font(QStringLiteral("Nirel"));
    font.setBold(true);
    font.setPixelSize(pixelSize);
    return font;
}

}  // namespace

// ---------------------------------------------------------------- TCircularProgress

TCircularProgress::TCircularProgress(QWidget *parent)
    : QWidget(parent),
      ActiveColor(FromBgr(0x555555)),
      InactiveColor(FromBgr(0xC0C0C0)),
      TransitionColor(FromBgr(0x0000D7)),
      ProgressColor(FromBgr(0x400080))
{
    Step_TMR.setInterval(100);
    connect(&Step_TMR, &QTimer::timeout, this, [this] {
        // Not wrapped at SegmentCount, because paintEvent also needs the number of the lap.
        ++position;
        update();
    });
}

// The position is kept while hidden, so the ring goes on from the segment where it stopped.
void TCircularProgress::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Step_TMR.start();
}

void TCircularProgress::hideEvent(QHideEvent *event)
{
    Step_TMR.stop();
    QWidget::hideEvent(event);
}

void TCircularProgress::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);

    // The ring fits the shorter side with one pixel left free at each edge: a 75 x 58 widget gets
    // an outer radius of 28 and an inner one of 15.4.
    const qreal outer = (qMin(width(), height()) - 2) / 2.0;
    const qreal inner = outer * 0.55;
    const QPointF centre = QRectF(rect()).center();
    const QRectF outerBox(centre.x() - outer, centre.y() - outer, 2 * outer, 2 * outer);
    const QRectF innerBox(centre.x() - inner, centre.y() - inner, 2 * inner, 2 * inner);
    const qreal span = 360.0 / SegmentCount;
    const qreal gap = 4.0;

    // Position 14 is segment 2 on lap 1, an emptying lap: segment 0 is inactive, 1 is in
    // transition, 2 shows progress and 3 to 11 are still active. When current is 0, the transition
    // segment is 11.
    const int current = position % SegmentCount;
    // Segments behind the progress segment fill on one lap and empty on the next.
    const bool fillingLap = (position / SegmentCount) % 2 == 0;
    for (int i = 0; i < SegmentCount; ++i) {
        QColor colour;
        if (i == current)
            colour = ProgressColor;
        else if (i == (current + SegmentCount - 1) % SegmentCount)
            colour = TransitionColor;
        else
            colour = ((i < current) == fillingLap) ? ActiveColor : InactiveColor;

        // Clockwise from twelve o'clock; Qt angles run counter-clockwise from three.
        const qreal start = 90.0 - i * span - gap / 2;
        // Segment 0 runs along the outer arc from 88 to 62 degrees, then back along the inner arc
        // from 62 to 88. arcTo joins the two arcs with a straight line, and closing the path draws
        // the other side.
        QPainterPath segment;
        segment.arcMoveTo(outerBox, start);
        segment.arcTo(outerBox, start, -(span - gap));
        segment.arcTo(innerBox, start - (span - gap), span - gap);
        segment.closeSubpath();
        painter.fillPath(segment, colour);
    }
}

// ---------------------------------------------------------------- TShapeButton

TShapeButton::TShapeButton(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

TShapeButton::State TShapeButton::CurrentState() const
{
    // Pressed is tested first, because the mouse is normally over the button during a press too.
    if (isDown())
        return Pressed;
    return underMouse() ? Hot : Normal;
}

bool TShapeButton::event(QEvent *event)
{
    // The hot state is read from underMouse() at paint time, so entering and leaving must each ask
    // for a repaint.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        update();
    return QAbstractButton::event(event);
}

void TShapeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, Picture(CurrentState()));
}

QPixmap TShapeButton::Picture(State state) const
{
    // The pixmap is sized in device pixels but drawn in logical ones: at ratio 2 a 29 x 32 button
    // gets 58 x 64 pixels, and the numbers below stay the same.
    const qreal ratio = devicePixelRatioF();
    QPixmap picture(size() * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);

    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // The 4 pixels taken off leave room for the outline and for the one-pixel shift of the pressed
    // disc. A 29 x 32 button has a disc 25 wide.
    const qreal side = qMin(width(), height()) - 4;
    QRectF disc((width() - side) / 2, (height() - side) / 2, side, side);
    if (state == Pressed)
        disc.translate(1, 1);

    const QColor face = state == Normal ? QColor(0x80, 0x80, 0x80)
                        : state == Hot  ? QColor(0xD7, 0x00, 0x00)
                                        : QColor(0x80, 0x00, 0x40);
    painter.setPen(QPen(face.darker(130), 1));
    painter.setBrush(face);
    painter.drawEllipse(disc);

    const qreal arm = side * 0.22;
    const QPointF c = disc.center();
    painter.setPen(QPen(Qt::white, qMax(2.0, side / 9), Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    painter.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    return picture;
}

// ---------------------------------------------------------------- THolvane_FRM

THolvane_FRM::THolvane_FRM(const QString &message, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Holvane_FRM"));
    setWindowTitle(Caption);
    setLayoutDirection(Qt::RightToLeft);
    QPalette grey = palette();
    // This grey shows only as the one-pixel border that ArrangeControls leaves around Back_PNL.
    // The panel gets its own palette below, as it would otherwise inherit the grey.
    grey.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
    setPalette(grey);
    setAutoFillBackground(true);

    Back_PNL = new QWidget(this);
    QPalette face = QApplication::palette();
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    Back_PNL->setPalette(face);
    Back_PNL->setAutoFillBackground(true);

    Message_LBL = new QLabel(Back_PNL);
    Message_LBL->setObjectName(QStringLiteral("Message_LBL"));
    // Keeps a message containing markup from being read as rich text.
    Message_LBL->setTextFormat(Qt::PlainText);
    // AlignAbsolute is needed because the right-to-left layout would otherwise mirror AlignRight
    // to the left.
    Message_LBL->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    Message_LBL->setFont(NirelFont(Scaled(MessageSize)));

    Wait_LBL = new QLabel(WaitText, Back_PNL);
    Wait_LBL->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);
    Wait_LBL->setFont(NirelFont(Scaled(WaitSize)));

    AdvCircularProgress1 = new TCircularProgress(Back_PNL);
    AdvCircularProgress1->setObjectName(QStringLiteral("AdvCircularProgress1"));

    Close_BTN = new TShapeButton(Back_PNL);
    Close_BTN->setObjectName(QStringLiteral("Close_BTN"));
    Close_BTN->setToolTip(CloseHint);
    Close_BTN->resize(Scaled(ButtonWidth), Scaled(ButtonHeight));
    connect(Close_BTN, &QAbstractButton::clicked, this, &QWidget::close);

    // Comes last, since it fills Message_LBL and its resize leads to ArrangeControls, which uses
    // every control.
    FormCreate(message);
}

int THolvane_FRM::Scaled(int length) const
{
    // With no screen at all the design dpi is used and lengths stay unchanged. At 96 dpi a length
    // of 75 becomes 60, and 19 becomes 15.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const qreal dpi = s ? s->logicalDotsPerInch() : DesignDpi;
    return qRound(length * dpi / DesignDpi);
}

void THolvane_FRM::FormCreate(const QString &message)
{
    // A tool window stays off the taskbar; with a message it has no frame at all.
    Qt::WindowFlags flags = Qt::Tool | Qt::WindowStaysOnTopHint;
    if (!message.isEmpty())
        flags |= Qt::FramelessWindowHint;
    // Must come before SetWindowManagerHints: changing flags later can recreate the native window
    // and lose the property written there.
    setWindowFlags(flags);
    m_message = message;
    Message_LBL->setText(message);
    Message_LBL->setToolTip(message);
    resize(Scaled(FormWidth), Scaled(message.isEmpty() ? HeightWithoutMessage : HeightWithMessage));

    const QRect area = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    // Centred across and 40 pixels below the middle, using the width just set: a 572-wide window
    // on a 1920 x 1080 screen goes to 674, 580.
    move(area.x() + (area.width() - width()) / 2, area.y() + area.height() / 2 + 40);
    SetWindowManagerHints();
}

void THolvane_FRM::ArrangeControls()
{
    // At 120 dpi with a message the panel is 570 x 78, the circle starts at x 485, and the labels
    // run from 35 to 479, so they are 444 wide.
    Back_PNL->setGeometry(rect().adjusted(1, 1, -1, -1));
    const int w = Back_PNL->width(), h = Back_PNL->height();
    const int margin = Scaled(CircleMargin);
    AdvCircularProgress1->setGeometry(w - margin - Scaled(CircleWidth), margin, Scaled(CircleWidth),
                                      qMax(0, h - 2 * margin));
    Close_BTN->move(0, 0);

    const int left = Close_BTN->width() + Scaled(Gap);
    const int right = AdvCircularProgress1->x() - Scaled(Gap);
    const int messageHeight = Message_LBL->sizeHint().height();
    // The width must be set before the text is cut to it. Cutting starts from m_message each time,
    // so a wider window regains words dropped earlier.
    Message_LBL->setGeometry(left, Scaled(MessageTop), qMax(0, right - left), messageHeight);
    // The window keeps its size: a longer message ends in "…" where it is cut.
    Message_LBL->setText(Message_LBL->fontMetrics().elidedText(m_message, Qt::ElideRight, Message_LBL->width()));
    Wait_LBL->setGeometry(left, Message_LBL->geometry().bottom() + 1, qMax(0, right - left),
                          Wait_LBL->sizeHint().height());
}

void THolvane_FRM::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    ArrangeControls();
}

void THolvane_FRM::closeEvent(QCloseEvent *event)
{
    // The quit below is queued, so this close is finished before the event loop ends. An ignored
    // event leaves the program running.
    QWidget::closeEvent(event);
    // The application does not end by itself when a tool window closes.
    if (event->isAccepted())
        QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void THolvane_FRM::SetWindowManagerHints()
{
    // Qt marks a stay-on-top window above the others and a tool window as a utility
    // window; it has no flag for leaving the taskbar, so that state is written here,
    // before the window is first shown (Qt adds its own states to these then).
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    // On other platforms there is no X connection to write to, and the window keeps just its Qt
    // flags.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    auto atom = [c](const char *name) {
        // The 0 makes the server create a name it does not know yet. The reply belongs to the
        // caller and must be freed; a failed request gives XCB_ATOM_NONE.
        xcb_intern_atom_reply_t *reply =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return result;
    };
    const xcb_atom_t states[] = {atom("_NET_WM_STATE_ABOVE"), atom("_NET_WM_STATE_SKIP_TASKBAR")};
    // winId() creates the native window if there is none yet. Replace mode overwrites the whole
    // list, so both states go in together, and the count of 2 must match the array.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(winId()), atom("_NET_WM_STATE"),
                        XCB_ATOM_ATOM, 32, 2, states);
}
