/*
 * Passes edits of a line edit through RuleKey and RuleInsert before they reach the text. Each
 * handler takes a snapshot with CurrentState, hands it to a rule and writes the result back with
 * ApplyOutcome, which also beeps when told to. Paste, drop and middle click share
 * InsertFromOutside, which asks AcceptsInsert first. Caret movement, selection and copying stay
 * with QLineEdit.
 */
#include "controls/RuledEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <algorithm>

#include "controls/Message_NRL_UNT.h"

TRuledEdit::TRuledEdit(QWidget *parent) : QLineEdit(parent)
{
    alignToReadingSide();
}

void TRuledEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange)
        alignToReadingSide();
}

void TRuledEdit::alignToReadingSide()
{
    // Qt aligns a line edit by its text's own direction, which would put a number at the
    // left of a right-to-left edit; the edit's side is meant, unless set otherwise on purpose.
    const Qt::Alignment horizontal = alignment() & Qt::AlignHorizontal_Mask;
    // m_readingAlignment remembers the side set here last, so a later direction change can tell it
    // from an alignment chosen elsewhere, which is left alone.
    if (horizontal != Qt::AlignLeading && horizontal != m_readingAlignment)
        return;
    // AlignAbsolute stops Qt from swapping left and right once more in a right-to-left layout.
    m_readingAlignment = Qt::AlignAbsolute | (isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft);
    setAlignment(m_readingAlignment | (alignment() & Qt::AlignVertical_Mask));
}

EditState TRuledEdit::CurrentState() const
{
    if (hasSelectedText())
        return {text(), int(selectionStart()), int(selectedText().size())};
    return {text(), cursorPosition(), 0};
}

void TRuledEdit::ApplyText(const QString &newText, int caret)
{
    // An unchanged text is not set again, because setText clears the undo history and moves the
    // caret to the end.
    if (newText != text())
        setText(newText);
    // setText may have cut the text to the edit's maximum length, so the caret is limited to what
    // is really there.
    setCursorPosition(std::min(caret, int(text().size())));
}

void TRuledEdit::ApplyOutcome(const KeyOutcome &outcome)
{
    ApplyText(outcome.state.text, outcome.state.selStart);
    if (outcome.beep)
        Beep();
}

void TRuledEdit::InsertFromOutside(const QString &inserted)
{
    // The gate comes before the rules: when it is closed, InsertRefused answers and no rule sees
    // the text.
    if (!AcceptsInsert()) {
        InsertRefused();
        return;
    }
    ApplyOutcome(RuleInsert(CurrentState(), inserted));
}

void TRuledEdit::PasteChecked()
{
    InsertFromOutside(QGuiApplication::clipboard()->text());
}

void TRuledEdit::CutChecked()
{
    // A masked edit is excluded so that its hidden text does not land on the clipboard.
    if (!AcceptsInsert() || !hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    // The selection is copied first because the delete below removes it; that delete goes through
    // the rules like the Delete key.
    QGuiApplication::clipboard()->setText(selectedText());
    ApplyOutcome(RuleKey(CurrentState(), kDelete));
}

void TRuledEdit::keyPressEvent(QKeyEvent *event)
{
    // Asked before anything else, so a key it claims skips the rules and QLineEdit alike.
    if (SpecialKey(event))
        return;
    if (event->matches(QKeySequence::Paste)) {
        PasteChecked();
        return;
    }
    if (event->matches(QKeySequence::Cut)) {
        CutChecked();
        return;
    }
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // QLineEdit would carry these out on its own, past the rules, so they work only with FreeText
    // in a writable edit and are otherwise swallowed.
    if (event->matches(QKeySequence::DeleteStartOfWord) || event->matches(QKeySequence::DeleteEndOfWord) ||
        event->matches(QKeySequence::DeleteEndOfLine) || event->matches(QKeySequence::DeleteCompleteLine) ||
        event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        if (FreeText && !isReadOnly())
            QLineEdit::keyPressEvent(event);
        return;
    }
    // Zero means no editing key was recognised; the event then goes to QLineEdit further down.
    char16_t key = 0;
    switch (event->key()) {
    case Qt::Key_Backspace: key = kBackspace; break;
    case Qt::Key_Delete: key = kDelete; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: key = kEnter; break;
    default:
        if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
            // Every typed character goes through the rules, also the format characters
            // (zero-width non-joiner, direction marks) and those beyond one UTF-16 unit.
            const QString typed = event->text();
            // Escape arrives as the text 0x1b and counts as a control character, while the
            // zero-width non-joiner U+200C does not and is treated as typed.
            const bool control = std::any_of(typed.begin(), typed.end(), [](QChar c) {
                return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
            });
            // RuleKey takes a single UTF-16 unit, so a character such as U+1F600, which needs two,
            // is inserted as a text to keep its pair together.
            if (typed.size() == 1 && !control)
                key = typed.at(0).unicode();
            else if (typed.size() > 1 && !control) {
                ApplyOutcome(RuleInsert(CurrentState(), typed));
                return;
            }
        }
    }
    if (!key) {
        QLineEdit::keyPressEvent(event);  // caret movement and selection
        return;
    }
    ApplyOutcome(RuleKey(CurrentState(), key));
    // The rules have already run, so slots connected to returnPressed read the text they left.
    if (key == kEnter)
        QLineEdit::keyPressEvent(event);  // returnPressed; the event goes on to the form
}

void TRuledEdit::inputMethodEvent(QInputMethodEvent *event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty()) {
        // One committed character is a typed key; more are typed text, never a paste.
        if (commit.size() == 1)
            ApplyOutcome(RuleKey(CurrentState(), commit.at(0).unicode()));
        else if (isReadOnly())
            Beep();
        else
            ApplyOutcome(RuleInsert(CurrentState(), commit));
    }
    if (FreeText && !event->preeditString().isEmpty()) {
        // The new event carries only the preedit text and its attributes. Passing on the original
        // would make QLineEdit insert the committed text a second time.
        QInputMethodEvent preedit(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&preedit);
    }
    event->accept();
}

void TRuledEdit::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasText() || event->source() == this) {
        event->ignore();
        return;
    }
    // With a selection left, CurrentState would report it and the drop would replace it; without
    // one the text goes in at the drop point.
    deselect();
    setCursorPosition(cursorPositionAt(event->position().toPoint()));
    InsertFromOutside(event->mimeData()->text());
    // A copy tells the source to keep its text, even when the drag was offered as a move.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TRuledEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button is kept from QLineEdit, which would paste the selection itself without the
    // rules. Where the platform has no such selection, the click does nothing.
    if (event->button() == Qt::MiddleButton) {
        if (QGuiApplication::clipboard()->supportsSelection()) {
            deselect();
            setCursorPosition(cursorPositionAt(event->position().toPoint()));
            InsertFromOutside(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TRuledEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        const QString name = action->objectName();
        // Qt names its standard actions this way. Dropping their own connections first matters, or
        // the built-in paste or cut would run besides the checked one.
        if (name == QLatin1String("edit-paste")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { PasteChecked(); });
        } else if (name == QLatin1String("edit-cut")) {
            action->disconnect();
            connect(action, &QAction::triggered, this, [this] { CutChecked(); });
        } else if (!FreeText && (name == QLatin1String("edit-undo") || name == QLatin1String("edit-redo"))) {
            action->setVisible(false);
        } else if (action->menu()) {
            action->setVisible(false);  // control characters are not typed text
        }
    }
    // popup returns at once, so the menu must outlive this method and deletes itself when it
    // closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
