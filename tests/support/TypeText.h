#pragma once

#include <QTest>
#include <QWidget>

// Types Text key by key into Target, Persian letters included (QTest's own typing
// knows only Latin-1).
inline void TypeText(QWidget *Target, const QString &Text)
{
    for (const QChar ch : Text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(Target, ch.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, Target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}
