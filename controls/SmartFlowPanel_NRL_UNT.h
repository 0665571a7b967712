#pragma once

#include <QFrame>

// A panel that lays its controls out right to left, then top to bottom.
class TSmartFlowPanel_NRL : public QFrame {
    Q_OBJECT
public:
    explicit TSmartFlowPanel_NRL(QWidget *parent = nullptr);

    void AddControl(QWidget *control);
    // Re-flows the controls once at the panel's current size.
    void doResize();

protected:
    void resizeEvent(QResizeEvent *event) override;
};
