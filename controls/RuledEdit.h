#pragma once

#include <QLineEdit>

#include "controls/EditRules.h"
#include "controls/Message_NRL_UNT.h"

// A one-line edit whose every way in (typed keys, paste, cut, drops, input-method
// commits, the X11 selection paste, the context menu) goes through one pair of rule
// functions, so no path puts text into it that typing could not.
class TRuledEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TRuledEdit(QWidget *parent = nullptr);

    EditState CurrentState() const;

protected:
    // A typed key (printable character, kBackspace, kDelete or kEnter).
    virtual KeyOutcome RuleKey(const EditState &state, char16_t key) = 0;
    // Text from outside (paste, drop, input method).
    virtual KeyOutcome RuleInsert(const EditState &state, const QString &text) = 0;
    // Whether text from outside may come in at all (refused with a beep otherwise).
    virtual bool AcceptsInsert() const { return !isReadOnly(); }
    // Text from outside that AcceptsInsert refuses: a beep unless the edit drops it silently.
    virtual void InsertRefused() { Beep(); }
    // Keys the edit handles itself before the rules (true when handled).
    virtual bool SpecialKey(QKeyEvent *) { return false; }
    // Applies an outcome: text and caret, then beep and balloon.
    virtual void ApplyOutcome(const KeyOutcome &outcome);
    void ApplyText(const QString &text, int caret);
    // Word deletion, undo and redo stay with the platform only for free text.
    bool FreeText = true;

    void PasteChecked();
    void CutChecked();
    void InsertFromOutside(const QString &text);

    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void alignToReadingSide();
    Qt::Alignment m_readingAlignment;
};
