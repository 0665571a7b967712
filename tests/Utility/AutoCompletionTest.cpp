/*
 * Checks how TAutoCompletion loads the names of the Descriptions table in the background. The
 * fixture fills the table with three names; a test then calls Refresh and waits for the Loaded
 * signal or for a flag set by LoaderHook, which runs in the loader. The hooks hold a loader at a
 * known point, so that overlapping loads and destruction during a load happen in a fixed order and
 * not by chance.
 */
#include <gtest/gtest.h>

#include "DatabaseTestSupport.h"
#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Logs_UNT.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

class AutoCompletionTest : public ProgramDatabase
{
protected:
    void SetUp() override
    {
        ProgramDatabase::SetUp();
        Db().Exec(QStringLiteral("DELETE FROM Descriptions"));
        // ب goes in before الف, so the order of insertion differs from the order of names and an
        // unsorted load would show.
        AddNames({QStringLiteral("ب"), QStringLiteral("الف"), QStringLiteral("Zeta")});
    }

    void AddNames(const QStringList &names)
    {
        // On an empty table MAX(ID) is null and IFNULL makes it 0, so the three names of SetUp get
        // the IDs 1, 2 and 3.
        for (const QString &name : names)
            Db().Exec(QStringLiteral("INSERT INTO Descriptions (ID, Name, Group_ID) "
                                   "VALUES ((SELECT IFNULL(MAX(ID), 0) + 1 FROM Descriptions), ?, 1)"),
                    {name});
    }

    QStringList Expected()
    {
        QStringList names;
        // The database's own order is the oracle.
        Tarkeen::Db::Query query(&Db());
        query.SetSQL(QStringLiteral("SELECT Name FROM Descriptions ORDER BY Name"));
        query.Open();
        for (query.First(); !query.Eof(); query.Next())
            names << query.FieldByName(QStringLiteral("Name")).AsString();
        return names;
    }

    Tarkeen::Db::Connection &Db() { return dm->ADOConnection; }
};

TEST_F(AutoCompletionTest, RefreshLoadsTheNamesInNameOrder)
{
    TAutoCompletion completion;
    completion.Enabled = true;
    QSignalSpy loaded(&completion, &TAutoCompletion::Loaded);
    completion.Refresh();
    EXPECT_TRUE(completion.Description.isEmpty());  // empty until the load ends
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(completion.Description, Expected());
    EXPECT_EQ(completion.Description.size(), 3);
}

TEST_F(AutoCompletionTest, WhenDisabledRefreshOnlyEmptiesTheList)
{
    TAutoCompletion completion;
    completion.Description = QStringList{QStringLiteral("old")};
    QSignalSpy loaded(&completion, &TAutoCompletion::Loaded);
    completion.Refresh();
    EXPECT_TRUE(completion.Description.isEmpty());
    // The signal must not come, so this wait runs its full 300 ms when the test passes.
    EXPECT_FALSE(loaded.wait(300));
    EXPECT_TRUE(completion.Description.isEmpty());
}

TEST_F(AutoCompletionTest, TheNewestLoadWinsEvenWhenAnOlderOneEndsLater)
{
    QSemaphore read, letGo;
    std::atomic<bool> firstGone{false};
    TAutoCompletion completion;
    // Declared after completion and so destroyed before it: when an ASSERT leaves the test early,
    // the blocked loader is let go first and the destructor can join it.
    const auto release = qScopeGuard([&letGo] { letGo.release(); });  // before the loaders are joined
    completion.Enabled = true;
    QSignalSpy loaded(&completion, &TAutoCompletion::Loaded);
    // The first loader reads the old list and then lingers until let go. Its
    // hook goes with it once its end has been handled here.
    struct GoneFlag {
        explicit GoneFlag(std::atomic<bool> &g) : gone(g) {}
        ~GoneFlag() { gone = true; }
        std::atomic<bool> &gone;
    };
    // The flag is held through a shared pointer because copying the hook copies the lambda;
    // firstGone turns true only when the last copy is destroyed.
    completion.LoaderHook = [&read, &letGo, flag = std::make_shared<GoneFlag>(firstGone)] {
        (void)flag;
        read.release();
        letGo.acquire();
    };
    completion.Refresh();
    ASSERT_TRUE(QTest::qWaitFor([&] { return read.available() > 0; }, 10000));
    AddNames({QStringLiteral("جدید")});
    // Without this the second loader would block on letGo as well. It also drops the object's own
    // copy of the hook, which leaves the flag to the first loader.
    completion.LoaderHook = nullptr;
    completion.Refresh();
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(completion.Description, Expected());
    // The older loader ends afterwards and changes nothing.
    letGo.release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstGone.load(); }, 10000));
    EXPECT_EQ(loaded.count(), 1);
    EXPECT_EQ(completion.Description, Expected());
    EXPECT_TRUE(completion.Description.contains(QStringLiteral("جدید")));
}

TEST_F(AutoCompletionTest, DestroyingDuringALoadWaitsForTheLoaders)
{
    std::atomic<int> running{0};
    {
        TAutoCompletion completion;
        completion.Enabled = true;
        completion.LoaderHook = [&running] {
            ++running;
            QThread::msleep(200);
            --running;
        };
        completion.Refresh();
        completion.Refresh();
        // At least one loader must be inside its 200 ms sleep when the block ends, or the
        // destructor would have nothing to wait for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return running > 0; }, 5000));
    }
    EXPECT_EQ(running, 0);  // no loader outlives the object it hands its list to
}

TEST_F(AutoCompletionTest, AMissingDatabaseIsLoggedAndLeavesTheListEmpty)
{
    Db().Close();
    ASSERT_TRUE(QFile::remove(GetDatabaseFileName()));
    TAutoCompletion completion;
    completion.Enabled = true;
    completion.Refresh();
    const auto logged = [] {
        QFile log(LogFileName());
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("TAutoCompletion -- ");
    };
    // The log file is opened afresh at each poll, since the line is written in the background at
    // an unknown moment.
    EXPECT_TRUE(QTest::qWaitFor(logged, 5000));
    EXPECT_TRUE(completion.Description.isEmpty());
}

} // namespace
