#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

class QLabel;

// A ring of segments with one moving progress segment, stepping on a timer while shown.
class TCircularProgress : public QWidget {
    Q_OBJECT
public:
    explicit TCircularProgress(QWidget *parent = nullptr);

    QColor ActiveColor, InactiveColor, TransitionColor, ProgressColor;
    int Interval() const { return Step_TMR.interval(); }
    int Position() const { return position; }

    static constexpr int SegmentCount = 12;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer Step_TMR;
    int position = 0;  // counts steps; the progress segment is position % SegmentCount
};

// A button drawn from three pictures: normal, hot (mouse over it) and pressed.
class TShapeButton : public QAbstractButton {
    Q_OBJECT
public:
    enum State { Normal, Hot, Pressed };
    explicit TShapeButton(QWidget *parent = nullptr);

    State CurrentState() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    QPixmap Picture(State state) const;
};

// The wait window: a message, the fixed "please wait" line, a progress circle and a
// close button. Closing it ends the program.
class THolvane_FRM : public QWidget {
    Q_OBJECT
public:
    // `message` is the program's first argument; empty gives the sizeable tool window.
    explicit THolvane_FRM(const QString &message, QWidget *parent = nullptr);

    static inline const QString Caption = QStringLiteral("NirelHolvane");

    QWidget *Back_PNL;
    QLabel *Message_LBL;
    QLabel *Wait_LBL;
    TCircularProgress *AdvCircularProgress1;
    TShapeButton *Close_BTN;

    // A length given at 120 dpi, in pixels at the screen's logical resolution.
    int Scaled(int length) const;
    // The whole message; the label shows it cut with "…" when it is longer than the window.
    QString Message() const { return m_message; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate(const QString &message);
    void ArrangeControls();

    QString m_message;
    void SetWindowManagerHints();
};
