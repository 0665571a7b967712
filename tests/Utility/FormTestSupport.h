#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

// Shows a form as the active window, so focus and shortcuts work on the offscreen platform.
inline void Activate(QWidget &form)
{
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
}

// Keys go where the keyboard sends them: to the focused control.
inline void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget *target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}
