#pragma once

#include <QTest>

#include <functional>

// Runs the event loop until Condition holds or TimeoutMs has passed; answers
// whether it held. For asynchronous steps checked with EXPECT_TRUE/ASSERT_TRUE.
inline bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs = 5000)
{
    return QTest::qWaitFor(Condition, TimeoutMs);
}
