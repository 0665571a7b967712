/*
 * Draws and drives the small widgets the main window is put together from: picture buttons,
 * shapes, click labels and one-colour panels. Setters store the new look and ask for a repaint,
 * and the paint handlers work from that stored state. Mouse handlers pass clicks and hover on
 * through the OnClick and OnHover callbacks, which may be left empty. A left press taken by
 * OnClick stops there; other presses go to the base class.
 */
#include "forms/MainWindowParts.h"

#include <QMouseEvent>
#include <QPainter>

TShapeButton::TShapeButton(QWidget *Parent) : QAbstractButton(Parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void TShapeButton::SetPictures(const QPixmap &Normal, const QPixmap &Hot, const QPixmap &Pressed)
{
    FNormal = Normal;
    FHot = Hot;
    FPressed_ = Pressed;
    update();
}

void TShapeButton::SetPressed(bool Value)
{
    FPressed = Value;
    update();
}

QPixmap TShapeButton::CurrentPicture() const
{
    // Pressed beats hot, so a button held down by SetPressed shows no hover picture while the
    // mouse is over it.
    if (FPressed || isDown())
        return FPressed_;
    if (FHotNow && isEnabled())
        return FHot;
    return FNormal;
}

QSize TShapeButton::sizeHint() const
{
    return FNormal.isNull() ? QSize(32, 32) : FNormal.deviceIndependentSize().toSize();
}

void TShapeButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap picture = CurrentPicture();
    if (picture.isNull())
        return;
    // Fits the picture into the button without distortion: a 48 x 24 picture in a 36 x 36 button
    // becomes 36 x 18 and is drawn 9 pixels from the top.
    const QSize size = picture.deviceIndependentSize().toSize().scaled(this->size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture);
}

void TShapeButton::enterEvent(QEnterEvent *Event)
{
    FHotNow = true;
    update();
    QAbstractButton::enterEvent(Event);
}

void TShapeButton::leaveEvent(QEvent *Event)
{
    FHotNow = false;
    update();
    QAbstractButton::leaveEvent(Event);
}

TShape::TShape(QWidget *Parent) : QWidget(Parent) {}

void TShape::SetColors(const QColor &Fill, const QColor &Border)
{
    FFill = Fill;
    FBorder = Border;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (width() <= 2 || height() <= 2) {
        // A line: its border colour is all there is of it.
        painter.fillRect(rect(), FBorder);
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, Radius > 0);
    painter.setPen(QPen(FBorder, 1));
    painter.setBrush(Filled ? QBrush(FFill) : Qt::NoBrush);
    // A pen of one pixel is centred on the outline. The half-pixel inset keeps the whole stroke
    // inside the widget instead of cutting its outer half away.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (Radius > 0)
        painter.drawRoundedRect(box, Radius, Radius);
    else
        painter.drawRect(box);
}

void TShape::enterEvent(QEnterEvent *Event)
{
    if (OnHover)
        OnHover(true);
    QWidget::enterEvent(Event);
}

void TShape::leaveEvent(QEvent *Event)
{
    if (OnHover)
        OnHover(false);
    QWidget::leaveEvent(Event);
}

TClickLabel::TClickLabel(QWidget *Parent) : QLabel(Parent)
{
    setTextFormat(Qt::PlainText);
}

void TClickLabel::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && OnClick) {
        OnClick();
        return;
    }
    QLabel::mousePressEvent(Event);
}

void TClickLabel::enterEvent(QEnterEvent *Event)
{
    if (OnHover)
        OnHover(true);
    QLabel::enterEvent(Event);
}

void TClickLabel::leaveEvent(QEvent *Event)
{
    if (OnHover)
        OnHover(false);
    QLabel::leaveEvent(Event);
}

TColorPanel::TColorPanel(QWidget *Parent) : QWidget(Parent)
{
    setAutoFillBackground(true);
}

void TColorPanel::SetColor(const QColor &Color)
{
    // Starts from the current palette, so text colours set on the panel survive a change of
    // background.
    QPalette p = palette();
    p.setColor(QPalette::Window, Color);
    setPalette(p);
}

QColor TColorPanel::Color() const
{
    return palette().color(QPalette::Window);
}

void TColorPanel::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() == Qt::LeftButton && OnClick) {
        OnClick();
        return;
    }
    QWidget::mousePressEvent(Event);
}
