/*
 * Builds a form's log view and feeds it line by line: each append drops surplus old lines first,
 * then adds the new one, then scrolls down if the lines outgrow the view.
 */
#include "Utility/LogMemo.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

QPlainTextEdit *AddLogMemo(QWidget *Holder, const QString &Name)
{
    auto *box = new QVBoxLayout(Holder);
    auto *memo = new QPlainTextEdit(Holder);
    memo->setObjectName(Name);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    box->addWidget(memo);
    return memo;
}

void AppendLogLine(QPlainTextEdit *Memo, const QString &Line, int KeepLines, int LineHeight)
{
    QTextDocument *doc = Memo->document();
    if (doc->blockCount() > KeepLines) {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::Start);
        // At 1001 lines with KeepLines 1000 the selection spans one block, so 1000 stay and the
        // append below makes 1001 again.
        cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, doc->blockCount() - KeepLines);
        cursor.removeSelectedText();
    }
    // An empty memo holds one empty block; the first line takes its place.
    if (doc->isEmpty())
        Memo->setPlainText(Line);
    else
        Memo->appendPlainText(Line);
    if (doc->blockCount() > Memo->height() / LineHeight) {
        Memo->moveCursor(QTextCursor::End);
        Memo->ensureCursorVisible();
    }
}
