#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QLabel>
#include <QPixmap>

#include <functional>

// A picture button with a normal, a hot (mouse over) and a pressed picture. It can be
// held pressed (the menu it stands for is shown). It never takes the focus.
class TShapeButton : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TShapeButton(QWidget *Parent = nullptr);

    void SetPictures(const QPixmap &Normal, const QPixmap &Hot, const QPixmap &Pressed);
    void SetPressed(bool Value);
    bool Pressed() const { return FPressed; }
    int Tag = 0;

    // The picture the button draws now.
    QPixmap CurrentPicture() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    QPixmap FNormal, FHot, FPressed_;
    bool FPressed = false;
    bool FHotNow = false;
};

// A filled rectangle with a border, rounded when Radius is above 0.
class TShape : public QWidget
{
    Q_OBJECT
public:
    explicit TShape(QWidget *Parent = nullptr);
    void SetColors(const QColor &Fill, const QColor &Border);
    QColor Fill() const { return FFill; }
    QColor Border() const { return FBorder; }
    int Radius = 0;
    bool Filled = true;

    // Told when the mouse enters or leaves the shape.
    std::function<void(bool Inside)> OnHover;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    QColor FFill, FBorder;
};

// A label that reports clicks and mouse hover (pictures and web-site labels).
class TClickLabel : public QLabel
{
    Q_OBJECT
public:
    explicit TClickLabel(QWidget *Parent = nullptr);
    std::function<void()> OnClick;
    std::function<void(bool Inside)> OnHover;

protected:
    void mousePressEvent(QMouseEvent *Event) override;
    void enterEvent(QEnterEvent *Event) override;
    void leaveEvent(QEvent *Event) override;
};

// A panel whose background is one colour.
class TColorPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TColorPanel(QWidget *Parent = nullptr);
    void SetColor(const QColor &Color);
    QColor Color() const;
    int Tag = 0;
    std::function<void()> OnClick;

protected:
    void mousePressEvent(QMouseEvent *Event) override;
};
