/*
 * A combo box without list items: it drops down a popup window holding the control given to
 * SetControl, and its face is a label whose text SetText changes. showPopup colours, places and
 * opens the window. However the window closes, its hideEvent calls dropDownClosing, which notes
 * whether a press on the combo closed it; the next showPopup reads that note so the same press
 * does not open it again. DoEnter and DoExit compare the text across a focus visit to report a
 * change.
 */
#include "controls/SmartComboControl_NRL_UNT.h"
#include "controls/ReadableColours.h"

#include "controls/PopupPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

// The borderless drop-down window; it lives as long as its combo control.
class TComboDropDown : public QFrame {
public:
    explicit TComboDropDown(TSmartComboControl_NRL *owner)
        : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), m_owner(owner)
    {
        setObjectName(QStringLiteral("TComboDropDown"));
        MarkAsDropDown(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
    }

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Keys the hosted control leaves unused: Enter takes what it shows, Esc gives up.
        const int key = event->key();
        if (key == Qt::Key_Tab || key == Qt::Key_F4 || key == Qt::Key_Escape || key == Qt::Key_Return ||
            key == Qt::Key_Enter)
            hide();
        else
            QFrame::keyPressEvent(event);
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        // An open popup also receives presses outside its rectangle. They are noted before the
        // base call because QWidget closes the popup on such a press, and hideEvent then reads the
        // note.
        if (!rect().contains(event->position().toPoint())) {
            m_pressOutside = true;
            m_pressPos = event->globalPosition().toPoint();
            m_pressTime = event->timestamp();
        }
        QFrame::mousePressEvent(event);
    }
    void showEvent(QShowEvent *event) override
    {
        // Without this, a window closed by a key would still report the outside press of an
        // earlier opening.
        m_pressOutside = false;
        QFrame::showEvent(event);
    }
    void hideEvent(QHideEvent *event) override
    {
        QFrame::hideEvent(event);
        // A null position tells the owner that no outside press closed the window, for example
        // when Esc did.
        m_owner->dropDownClosing(m_pressOutside ? &m_pressPos : nullptr, m_pressTime);
    }

private:
    TSmartComboControl_NRL *m_owner;
    bool m_pressOutside = false;
    QPoint m_pressPos;
    quint64 m_pressTime = 0;
};

TSmartComboControl_NRL::TSmartComboControl_NRL(QWidget *parent) : QComboBox(parent)
{
    setFixedHeight(28);
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("NirelNum"), -14));
    m_window = new TComboDropDown(this);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);  // a click on it is a click on the combo
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    SetBiDiMode(Qt::RightToLeft);
}

TSmartComboControl_NRL::~TSmartComboControl_NRL()
{
    delete m_window;  // before this object stops taking its closing note
    m_window = nullptr;
}

// Uses the window, the label and the layout, so the constructor calls it only after creating all
// three.
void TSmartComboControl_NRL::SetBiDiMode(Qt::LayoutDirection direction)
{
    setLayoutDirection(direction);
    m_window->setLayoutDirection(direction);
    // Keep the drop arrow's side free.
    if (direction == Qt::RightToLeft) {
        layout()->setContentsMargins(20, 1, 3, 1);
        m_label->setAlignment(Qt::AlignVCenter | Qt::AlignRight);
    } else {
        layout()->setContentsMargins(3, 1, 20, 1);
        m_label->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    }
    update();
}

QString TSmartComboControl_NRL::Text() const
{
    return m_label->text();
}

void TSmartComboControl_NRL::SetText(const QString &text)
{
    if (text != m_label->text())
        m_label->setText(text);
}

void TSmartComboControl_NRL::SetControl(QWidget *control)
{
    m_control = control;
    if (control) {
        // The window becomes the control's parent and so destroys it together with the combo.
        control->setParent(m_window);
        m_window->layout()->addWidget(control);
        control->show();
    }
}

QWidget *TSmartComboControl_NRL::DropDownWindow() const
{
    return m_window;
}

bool TSmartComboControl_NRL::DroppedDown() const
{
    return m_window && m_window->isVisible();
}

void TSmartComboControl_NRL::mousePressEvent(QMouseEvent *event)
{
    // Stored before the base call, because QComboBox opens the popup from inside its own press
    // handler and showPopup compares this time.
    m_lastPress = event->timestamp();
    QComboBox::mousePressEvent(event);
}

void TSmartComboControl_NRL::showPopup()
{
    // Where the platform hands the press that closed the window on to the combo,
    // that press closes it and does not open it again.
    if (m_dropDownClosed && m_lastPress == m_closePressTime) {
        m_dropDownClosed = false;
        return;
    }
    m_dropDownClosed = false;
    if (DroppedDown()) {
        Deactivate();
        return;
    }
    // The dropped control takes the colour of the form around the combo, with text that
    // stays readable on it; the combo itself keeps its light face.
    if (QWidget *p = parentWidget(); p && m_control)
        SetBackgroundColor(m_control, FromQColor(p->palette().color(QPalette::Window)));
    // A zero drop-down width or height means not set: the combo's width and the hosted control's
    // height are used instead.
    const int w = m_dropDownWidth ? m_dropDownWidth : width();
    const int h = m_dropDownHeight ? m_dropDownHeight : (m_control ? m_control->height() : 0);
    const QPoint bottomLeft = mapToGlobal(QPoint(0, height()));
    const QScreen *screen = this->screen();
    const int screenHeight = screen ? screen->geometry().bottom() + 1 : 0;
    int top = bottomLeft.y();
    // Opens upwards when fewer than 20 pixels would remain below. With the combo's lower edge at
    // 900, its height 28, h 200 and a screen height of 1080, 1100 exceeds 1060, so top becomes 672
    // and the window ends at 872, the combo's upper edge.
    if (top + h > screenHeight - 20)
        top = bottomLeft.y() - h - height();
    m_window->setGeometry(DropDownLeft(this, w), top, w, h);
    m_window->show();
    // Focus goes to the control once the window is visible; keys it leaves unused travel up to the
    // window's keyPressEvent, which closes on Enter, Esc, Tab and F4.
    if (m_control)
        m_control->setFocus(Qt::PopupFocusReason);
}

// Requests to close the list have to reach this class's own window, since the base class's list is
// never opened.
void TSmartComboControl_NRL::hidePopup()
{
    Deactivate();
}

void TSmartComboControl_NRL::Deactivate()
{
    if (m_window->isVisible())
        m_window->hide();
    update();
}

void TSmartComboControl_NRL::dropDownClosing(const QPoint *pressPos, quint64 pressTime)
{
    QRect area(mapToGlobal(QPoint(0, 0)), size());
    // A press up to 16 pixels left of the combo also counts as on it: a combo starting at x 100 is
    // tested from 84.
    area.adjust(-16, 0, 0, 0);
    m_dropDownClosed = pressPos && area.contains(*pressPos);
    // Without an outside press this time may be an old one; it has no effect then, as showPopup
    // tests m_dropDownClosed first.
    m_closePressTime = pressTime;
    update();
}

void TSmartComboControl_NRL::keyPressEvent(QKeyEvent *event)
{
    // The text changes only through code.
    const bool typed = !event->text().isEmpty() && event->text().at(0).isPrint();
    if (typed || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        return;
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showPopup();
        return;
    }
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_Home ||
        event->key() == Qt::Key_End || event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown)
        return;  // no list items to step through
    QComboBox::keyPressEvent(event);
}

void TSmartComboControl_NRL::DoEnter()
{
    m_oldValue = Text();
}

void TSmartComboControl_NRL::DoExit()
{
    // Tested once on leaving, so several SetText calls during a visit give one event, and none if
    // the text ends as it began.
    if (OnEditValueChanged && Text() != m_oldValue)
        OnEditValueChanged(this);
}
