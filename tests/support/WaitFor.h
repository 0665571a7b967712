#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <QTest>

#include <functional>
#include <memory>

#include "platform/jobs/Job.h"

// Runs the event loop until Condition holds or TimeoutMs has passed; answers
// whether it held. For asynchronous steps checked with EXPECT_TRUE/ASSERT_TRUE.
inline bool WaitFor(const std::function<bool()> &Condition, int TimeoutMs = 5000)
{
    return QTest::qWaitFor(Condition, TimeoutMs);
}

// Runs the event loop until everything posted to this thread before now has
// been handled: a marker posted behind it has arrived.
inline bool WaitForPostedEvents(int TimeoutMs = 5000)
{
    const auto arrived = std::make_shared<bool>(false);
    QMetaObject::invokeMethod(QCoreApplication::instance(), [arrived] { *arrived = true; }, Qt::QueuedConnection);
    return QTest::qWaitFor([arrived] { return *arrived; }, TimeoutMs);
}

// Once no job's work runs on any worker any more and the ends they posted
// here (to jobs still alive or long gone) have been handled.
inline bool WaitForIdleWorkers(int TimeoutMs = 5000)
{
    return QTest::qWaitFor([] { return Tarkeen::Jobs::BusyWorkers() == 0; }, TimeoutMs)
           && WaitForPostedEvents(TimeoutMs);
}

// Runs the event loop until a timer of this thread, started now, has fired
// Count times at IntervalMs: a timer due before (one of zero or a few
// milliseconds, a transfer's tick) has fired meanwhile. For showing that
// something does not happen on its own.
inline bool WaitForTicks(int Count, int IntervalMs = 10)
{
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(IntervalMs);
    return QTest::qWaitFor([&ticks, Count] { return ticks >= Count; }, 10 * Count * IntervalMs + 5000);
}
