/*
 * A combo box that reports user edits by comparing its text with a remembered one. Loaded and
 * DoEnter take the current text as the starting point; changedByUser compares against it, fires
 * OnEditValueChange on a difference and moves it on. The load, focus and enabled hooks also
 * recolour the box.
 */
#include "controls/SmartComboBox_NRL_UNT.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>

TSmartComboBox_NRL::TSmartComboBox_NRL(QWidget *parent) : QComboBox(parent)
{
    ApplyStyleFont(this, TStyleFont::Pixels(QStringLiteral("Nirel"), -13));
    SetColor(m_color);
    // Only the user's choices and typing are changes; items set by code are not.
    connect(this, &QComboBox::activated, this, [this] { changedByUser(); });
}

void TSmartComboBox_NRL::SetColor(TColor color)
{
    m_color = color;
    SetEditPalette(this, {QPalette::Base, QPalette::Button}, color, EditStyleColor(&TEditStyle::DisableColor));
}

// lineEdit() is null until the box is editable, so make it editable first for the text part to
// refuse input.
void TSmartComboBox_NRL::SetReadOnly(bool value)
{
    m_readOnly = value;
    // The text part refuses paste, cut, drops and the selection paste itself.
    if (QLineEdit *edit = lineEdit())
        edit->setReadOnly(value);
}

void TSmartComboBox_NRL::InsertItem(const QString &name, const QString &value)
{
    addItem(name, value);
}

QString TSmartComboBox_NRL::SelectedValue() const
{
    return currentIndex() < 0 ? QString() : itemData(currentIndex()).toString();
}

void TSmartComboBox_NRL::SetItemIndex(int index)
{
    setCurrentIndex(index);
    if (OnEditValueChange && index != m_oldItemIndex)
        OnEditValueChange(this);
}

void TSmartComboBox_NRL::changedByUser()
{
    if (OnEditValueChange && currentText() != m_oldValue)
        OnEditValueChange(this);
    // The remembered text moves on at each edit: from "a", typing "ab" and then "abc" fires twice,
    // while choosing the shown item again fires nothing.
    m_oldValue = currentText();
}

void TSmartComboBox_NRL::Loaded()
{
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
    m_oldValue = currentText();
    m_oldItemIndex = currentIndex();
}

void TSmartComboBox_NRL::DoEnter()
{
    if (const auto color = EditStyleColor(&TEditStyle::FocusedColor))
        SetColor(*color);
    // Code may have changed the text since the last user edit; the next edit must be compared with
    // what is shown now.
    m_oldValue = currentText();
}

void TSmartComboBox_NRL::DoExit()
{
    if (const auto color = EditStyleColor(&TEditStyle::Color))
        SetColor(*color);
}

void TSmartComboBox_NRL::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // A palette change arrives here as well, so letting only EnabledChange through keeps SetColor
    // from setting itself off again.
    if (event->type() != QEvent::EnabledChange)
        return;
    if (const auto color = EnabledColor(isEnabled(), hasFocus()))
        SetColor(*color);
}

void TSmartComboBox_NRL::showPopup()
{
    const QFontMetrics metrics(font());
    int needed = 0;
    for (int i = 0; i < count(); ++i)
        needed = std::max(needed, metrics.horizontalAdvance(itemText(i)));
    needed += 8;
    if (width() < needed) {
        // The scroll bar takes its width from the list. A longest text of 150 pixels needs 158,
        // and 175 with a 17 pixel bar.
        if (count() > maxVisibleItems())
            needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        view()->setMinimumWidth(needed);
    } else {
        // Drops the minimum left by an earlier opening that needed a wider list.
        view()->setMinimumWidth(0);
    }
    QComboBox::showPopup();
}

void TSmartComboBox_NRL::keyPressEvent(QKeyEvent *event)
{
    if (m_readOnly) {
        // Any character but a control character, format characters included.
        const char16_t first = event->text().isEmpty() ? 0 : event->text().at(0).unicode();
        // Enter gives 0x0d and an arrow key has no text, which gives 0, so neither counts as
        // typed.
        const bool typed = first >= 0x20 && !(first >= 0x7f && first < 0xa0);
        if (typed || event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace ||
            event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut))
            return;
    }
    QComboBox::keyPressEvent(event);
    // Typing does not emit activated, so the change is reported here, after the base class has
    // updated the text.
    if (isEditable() && !m_readOnly && !event->text().isEmpty())
        changedByUser();
}
