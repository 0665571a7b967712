#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "controls/SmartDetailFields_NRL_UNT.h"
#include "controls/StyledControl.h"

class QLabel;
class QMenu;
class QAction;
class TDropButton;

// A box under a list that shows one column of the current record as "title : value";
// its drop button opens a menu of every title to switch the column.
class TSmartDetailView_NRL : public QWidget, public TStyledControl {
    Q_OBJECT
public:
    explicit TSmartDetailView_NRL(QWidget *parent = nullptr);

    TSmartDetailFields_NRL *Fields() const { return m_fields; }
    void SetFields(TSmartDetailFields_NRL *fields);
    int ItemIndex() const { return m_itemIndex; }
    void SetItemIndex(int index);
    QString AccessDenyText() const { return m_accessDenyText; }
    void SetAccessDenyText(const QString &text);
    TColor FontColor() const { return m_fontColor; }
    void SetFontColor(TColor color);

    // Where a random position 0 .. bound-1 comes from; the default is the process's generator.
    void SetRandomSource(std::function<int(int bound)> source) { m_random = std::move(source); }

    void Refresh();
    void Loaded() override;

    QMenu *Menu() const { return m_menu; }
    QLabel *TitleLabel() const { return m_title; }
    QLabel *ValueLabel() const { return m_value; }
    QLabel *AccessDeniedLabel() const { return m_denied; }
    TDropButton *DropButton() const { return m_drop; }

    static QString NotConnectedText();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildFieldMenu();
    void showFieldItem(QAction *item);
    void chooseItem();
    void showValue();
    void placeParts();

    QLabel *m_value = nullptr;
    TDropButton *m_drop = nullptr;
    QLabel *m_title = nullptr;
    QLabel *m_denied = nullptr;
    int m_itemIndex = -1;
    QMenu *m_menu = nullptr;
    QPointer<TSmartDetailFields_NRL> m_fields;
    QString m_accessDenyText;
    TColor m_fontColor = clBlack;
    QString m_shownField;  // the field the value label follows; empty when none
    QPointer<QObject> m_watched;
    std::function<int(int)> m_random;
};
