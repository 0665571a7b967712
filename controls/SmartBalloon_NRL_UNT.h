#pragma once

#include <optional>
#include <QPointer>
#include <QPolygon>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class QLabel;

enum TBalloonType { blnInfo, blnError, blnWarning };
enum TBalloonHoriz { blnLeft, blnMiddle, blnRight };
enum TBalloonVert { blnTop, blnCenter, blnBottom };
enum TBalloonPosition { blnArrowTopLeft, blnArrowTopRight, blnArrowBottomLeft, blnArrowBottomRight };

// Where a balloon's parts go for a tip point and the sizes of its two labels. The
// arrow always sits at the top right, whatever position was asked for.
struct TBalloonGeometry {
    QRect window;      // on the screen
    QRect body;        // the rounded part, in window coordinates
    QPolygon arrow;    // in window coordinates; its first corner is the tip
    QPoint icon;       // top-left corners, in window coordinates
    QPoint title;
    QPoint text;
};
TBalloonGeometry BalloonGeometry(QPoint tip, QSize titleSize, QSize textSize);
// The same balloon beside a control, left of it and level with it, its arrow pointing
// right at the control's left edge; nothing when Room (the screen rectangle of the
// control's window) has no place for it there.
std::optional<TBalloonGeometry> BalloonBesideGeometry(const QRect &control, const QRect &room, QSize titleSize,
                                                      QSize textSize);

// The point of a control's screen rectangle that a balloon points at.
QPoint BalloonPoint(const QRect &screenRect, TBalloonHoriz horizontal, TBalloonVert vertical);

// The bitmap resource name of a balloon type's icon.
QString BalloonIconName(TBalloonType type);

// The balloon window: shaped, top-most, never activated; it frees itself when it
// closes, after its duration or on a click.
class TBalloon : public QWidget {
    Q_OBJECT
public:
    explicit TBalloon(QWidget *owner = nullptr);

    void ShowControlBalloon(QWidget *control, TBalloonHoriz horizontal, TBalloonVert vertical, TBalloonPosition position,
                            int duration, TBalloonType type, const QString &text, const QString &title);
    void ShowBalloon(int x, int y, TBalloonPosition position, int duration, TBalloonType type, const QString &text,
                     const QString &title);
    // Beside the control where its window has room, so the fields below stay in view;
    // otherwise under it, as ShowControlBalloon.
    void ShowBesideControl(QWidget *control, int duration, TBalloonType type, const QString &text, const QString &title);
    int DurationMs() const { return m_exitTimer.interval(); }

    QString Title() const;
    QString Text() const;
    TBalloonType Type() const { return m_type; }
    const TBalloonGeometry &Geometry() const { return m_geometry; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *TextLabel() const { return m_text; }
    QLabel *IconImage() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void prepare(TBalloonType type, const QString &text, const QString &title);
    void showAt(const TBalloonGeometry &geometry, int duration);
    QLabel *m_title = nullptr;
    QLabel *m_text = nullptr;
    QLabel *m_icon = nullptr;
    QTimer m_exitTimer;
    TBalloonType m_type = blnInfo;
    TBalloonGeometry m_geometry;
};

// The balloon component a form keeps: its properties say what to show and where.
class TSmartBalloon_NRL : public QObject {
    Q_OBJECT
public:
    explicit TSmartBalloon_NRL(QObject *owner = nullptr);

    QStringList Text;
    QString Title;
    int Duration = 0;  // seconds; 0 keeps the balloon until it is clicked
    TBalloonHoriz Horizontal = blnLeft;
    TBalloonVert Vertical = blnTop;
    TBalloonPosition Position = blnArrowTopLeft;
    QPointer<QWidget> Control;
    int PixelCoordinateX = 0;
    int PixelCoordinateY = 0;
    TBalloonType BalloonType = blnInfo;

    // Both answer the balloon window shown.
    TBalloon *ShowControlBalloon();
    TBalloon *ShowPixelBalloon();

private:
    QString joinedText() const;
};
