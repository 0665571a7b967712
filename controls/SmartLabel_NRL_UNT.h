#pragma once

#include <QLabel>
#include <functional>

#include "controls/StyledControl.h"

class TSmartLabel_NRL : public QLabel, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartLabel_NRL(QWidget *parent = nullptr);

    void Clear() { clear(); }
    void Loaded() override;

    // Fired by a click; a check box that owns the label replaces it with its toggle.
    std::function<void()> OnClick;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
