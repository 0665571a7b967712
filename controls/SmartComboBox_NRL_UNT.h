#pragma once

#include <QComboBox>
#include <functional>

#include "controls/StyledControl.h"

// The library's combo box: product font, style colours, a read-only switch, a
// change event that fires only on real changes, and a list as wide as its longest item.
class TSmartComboBox_NRL : public QComboBox, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartComboBox_NRL(QWidget *parent = nullptr);

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    void SetEnabled(bool value) { setEnabled(value); }
    TColor Color() const { return m_color; }
    void SetColor(TColor color);

    // An item shown as name that carries value.
    void InsertItem(const QString &name, const QString &value);
    // The value of the selected item; empty when none is selected.
    QString SelectedValue() const;
    int ItemIndex() const { return currentIndex(); }
    void SetItemIndex(int index);

    std::function<void(QObject *)> OnEditValueChange;

    void Loaded() override;
    void DoEnter() override;
    void DoExit() override;
    void showPopup() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void changedByUser();

    QString m_oldValue;
    int m_oldItemIndex = -1;
    bool m_readOnly = false;
    TColor m_color = clWindow;
};
