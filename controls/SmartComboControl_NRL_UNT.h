/*
 * Declares a combo box that replaces Qt's own pop-up by overriding the showPopup and hidePopup
 * pair, and adds the enter and exit hooks of the styled controls. The caller supplies the hosted
 * widget and the drop-down's size; the window class stays private to the implementation and
 * reports its closing back through a friend call.
 */
#pragma once

#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <functional>

#include "controls/StyledControl.h"

class QLabel;

// A combo box whose drop-down is a small window hosting another control; its text
// changes only through code. It has no style manager.
class TSmartComboControl_NRL : public QComboBox, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartComboControl_NRL(QWidget *parent = nullptr);
    ~TSmartComboControl_NRL() override;

    QString Text() const;
    void SetText(const QString &text);
    QWidget *Control() const { return m_control; }
    void SetControl(QWidget *control);
    int DropDownWidth() const { return m_dropDownWidth; }
    // Stores the number and nothing more, so this call does not resize a window that is already
    // open.
    void SetDropDownWidth(int v) { m_dropDownWidth = v; }
    int DropDownHeight() const { return m_dropDownHeight; }
    void SetDropDownHeight(int v) { m_dropDownHeight = v; }
    void SetEnabled(bool value) { setEnabled(value); }
    void SetBiDiMode(Qt::LayoutDirection direction);

    std::function<void(QObject *)> OnEditValueChanged;

    // Closes the drop-down as losing activation does.
    void Deactivate();
    QWidget *DropDownWindow() const;
    bool DroppedDown() const;

    void showPopup() override;
    void hidePopup() override;
    void DoEnter() override;
    void DoExit() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    friend class TComboDropDown;
    void dropDownClosing(const QPoint *pressPos, quint64 pressTime);

    QString m_oldValue;
    class TComboDropDown *m_window = nullptr;
    QLabel *m_label = nullptr;
    bool m_dropDownClosed = false;
    quint64 m_closePressTime = 0;
    quint64 m_lastPress = 0;
    // A guarded pointer: it turns null when the hosted widget is destroyed elsewhere, so Control()
    // can return null after a successful SetControl.
    QPointer<QWidget> m_control;
    int m_dropDownWidth = 0;
    int m_dropDownHeight = 0;
};
