/*
 * Starts the real program object against temporary folder trees and checks how start-up ends: with
 * a visible main form, or with false and a message box. A test prepares a ProgramRoot on disk,
 * puts a scripted presenter in place to answer and record boxes, and then builds TTarkeenProgram
 * and calls Start. That order matters, because Start meets whatever the preparation left on disk.
 * The program's end is part of what is tested, so two tests close an inner scope before they look
 * at the freed names and at the globals DM and DescriptionAutoCompletion.
 */
#include "ProgramTestSupport.h"

#include <QFileInfo>
#include <QThread>

#include <atomic>
#include <stdexcept>

#include "Utility/AutoCompletion_UNT.h"
#include "Utility/Data_Module.h"
#include "Utility/Setting_UNT.h"

namespace {

const QString DamagedText = QStringLiteral("بانک اطلاعاتی برنامه مخدوش شده است؛ ادامه اجرا امکان پذیر نیست.");
const QString StartFailure = QStringLiteral("اجرای ناموفق برنامه");
const QString VersionMismatch = QStringLiteral("ناسازگاری نگارش بانک اطلاعاتی");

// A file that cannot be opened gives the marker "<missing>", so a missing file and an empty one
// compare as different.
QByteArray FileBytes(const QString &Path)
{
    QFile f(Path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One row of the start-up table: what is on disk, which answers are queued and how the start must
// end.
struct StartCase
{
    const char *name;
    QString language;
    QList<int> answers;
    // Runs before the program object exists, on a root made for this case alone.
    std::function<void(const ProgramRoot &)> prepare;
    bool reachesMainWindow;
    QString lastInstruction;  // of the last box shown; empty: none expected
    // An empty text here or in lastInstruction skips that comparison, but a start that fails must
    // still have shown at least one box.
    QString lastContent;
};

}  // namespace

TEST(ProgramStart, StartUpTable)
{
    const auto writeFile = [](const QString &path, const QByteArray &bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // ASSERT_TRUE leaves the lambda with a plain return, so the lambda has to stay without a
        // result.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // The filling is a fixed pattern (11, 48, 85, ...) that repeats after 256 bytes, so each run
    // meets the same damaged file.
    QByteArray garbage(8192, '\0');
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 37 + 11) & 0xFF);

    const StartCase cases[] = {
        {"fresh root answered Yes", QStringLiteral("Persian"), {mrYes}, [](const ProgramRoot &) {}, true, {}, {}},
        {"Persian declined", QStringLiteral("English"), {mrNo}, [](const ProgramRoot &) {}, false, {}, {}},
        {"garbage database", QStringLiteral("Persian"), {},
         [&](const ProgramRoot &r) { writeFile(r.Database(), garbage); }, false, StartFailure, DamagedText},
        {"DATA is a regular file", QStringLiteral("Persian"), {},
         [&](const ProgramRoot &r) { writeFile(r.Root() + QStringLiteral("DATA"), "not a folder"); }, false, {}, {}},
        {"newer database", QStringLiteral("Persian"), {},
         [](const ProgramRoot &r) {
             ASSERT_TRUE(PlaceUpgradedDatabase(r));
             // The file is a valid upgraded database with one more version row, 9.99, so the
             // refusal must come from the version and not from damage.
             SqlcipherShell(r.Database(), QStringLiteral("INSERT INTO Version (Name) VALUES ('9.99');\n"));
         },
         false, VersionMismatch, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRoot root;
        OverrideSystemLanguageName(c.language);
        c.prepare(root);
        // Taken after prepare and before Start, so a later difference can come only from the start
        // itself.
        const QByteArray dataBefore = FileBytes(root.Database());
        const QByteArray dataFileBefore = FileBytes(root.Root() + QStringLiteral("DATA"));
        // Declared before the program and so destroyed after it, which keeps it there for boxes
        // shown while the program ends.
        TScriptedMessagePresenter presenter;
        for (int answer : c.answers)
            presenter.Answer(answer);
        TTarkeenProgram program({});
        const bool started = program.Start();
        EXPECT_EQ(started, c.reachesMainWindow);
        if (c.reachesMainWindow) {
            ASSERT_NE(program.MainForm(), nullptr);
            EXPECT_TRUE(program.MainForm()->isVisible());
            EXPECT_NE(DM, nullptr);
            // A successful start has no failure box to examine. Leaving the pass also destroys the
            // program and its root before the next case begins.
            continue;
        }
        EXPECT_EQ(program.MainForm(), nullptr);
        // Must stop the test here, since last() on an empty list is undefined.
        ASSERT_FALSE(presenter.Shown.isEmpty());
        if (!c.lastInstruction.isEmpty()) {
            EXPECT_EQ(presenter.Shown.last().Request.Instruction, c.lastInstruction);
        }
        if (!c.lastContent.isEmpty()) {
            EXPECT_EQ(presenter.Shown.last().Request.Content, c.lastContent);
        }
        // The extra checks are chosen by the case's name, so renaming a row in the table without
        // changing it here drops them silently.
        const QString name = QString::fromLatin1(c.name);
        if (name == QLatin1String("Persian declined")) {
            // Declining must leave the root without the folders a start would need.
            EXPECT_FALSE(QFileInfo::exists(root.Root() + QStringLiteral("DATA")));
            EXPECT_FALSE(QFileInfo::exists(root.Root() + QStringLiteral("Update")));
        } else if (name == QLatin1String("garbage database")) {
            EXPECT_EQ(FileBytes(root.Database()), dataBefore) << "the damaged file stays as it was";
        } else if (name == QLatin1String("DATA is a regular file")) {
            EXPECT_TRUE(QFileInfo(root.Root() + QStringLiteral("DATA")).isFile());
            EXPECT_EQ(FileBytes(root.Root() + QStringLiteral("DATA")), dataFileBefore);
            EXPECT_EQ(presenter.Shown.last().Request.Kind, mkError);
        }
    }
}

// Checks the order of freeing after a full start and after an exception at three different steps.
TEST(ProgramStart, ObjectsAreFreedInReverseOrderOfCreation)
{
    struct Case
    {
        const char *name;
        int failAfterStep;  // 0: none
        bool started;
        // The main form is missing from the list at steps 5 and 7 and present at step 9, so it is
        // created after step 7; the four data modules already exist at step 5.
        QStringList freed;
    };
    const Case cases[] = {
        {"full start", 0, true, {QStringLiteral("Main_Tarkeen_FRM"), QStringLiteral("PhoneBook_DM"), QStringLiteral("Feature_DM"), QStringLiteral("Tarkeen_DM"), QStringLiteral("DM")}},
        {"exception at step 5", 5, false, {QStringLiteral("PhoneBook_DM"), QStringLiteral("Feature_DM"), QStringLiteral("Tarkeen_DM"), QStringLiteral("DM")}},
        {"exception at step 7", 7, false, {QStringLiteral("PhoneBook_DM"), QStringLiteral("Feature_DM"), QStringLiteral("Tarkeen_DM"), QStringLiteral("DM")}},
        {"exception at step 9", 9, false, {QStringLiteral("Main_Tarkeen_FRM"), QStringLiteral("PhoneBook_DM"), QStringLiteral("Feature_DM"), QStringLiteral("Tarkeen_DM"), QStringLiteral("DM")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRoot root;
        ASSERT_TRUE(PlaceUpgradedDatabase(root));
        TScriptedMessagePresenter presenter;
        QStringList freed;
        // Starts true and can only drop to false, so one bad moment during the freeing is
        // remembered.
        bool connectionOpenWhileFreeing = true;
        {
            TTarkeenProgram program({});
            // The exception is thrown inside Start, which must turn it into a false result and one
            // message box.
            program.AfterStep = [&](int step) {
                if (step == c.failAfterStep)
                    throw std::runtime_error("injected failure");
            };
            // The lambda writes to locals declared outside the scope, because it is called while
            // the program is being destroyed.
            program.Freed = [&](const QString &name) {
                freed << name;
                // DM owns the connection the others may still need, so it must exist and be open
                // at each earlier freeing; DM itself is exempt as the last to go.
                if (name != QLatin1String("DM") && !(DM && DM->ADOConnection.IsOpen()))
                    connectionOpenWhileFreeing = false;
            };
            EXPECT_EQ(program.Start(), c.started);
            if (!c.started) {
                ASSERT_EQ(presenter.Shown.size(), 1);
                EXPECT_EQ(presenter.Shown.first().Request.Instruction, StartFailure);
                EXPECT_TRUE(presenter.Shown.first().Request.Details.endsWith(QStringLiteral("injected failure")));
            }
        }
        // Compared after the inner scope, when the program's destructor has finished the list.
        EXPECT_EQ(freed, c.freed);
        EXPECT_TRUE(connectionOpenWhileFreeing);
        EXPECT_EQ(DM, nullptr);
        EXPECT_EQ(DescriptionAutoCompletion, nullptr);
    }
}

// Ends the program while a completion load is still running; the freeing order must be the same as
// after a quiet run, with no message box.
TEST(ProgramStart, EndingDuringACompletionLoadIsClean)
{
    ProgramRoot root;
    ASSERT_TRUE(PlaceUpgradedDatabase(root));
    TScriptedMessagePresenter presenter;
    // Atomic because the hook may set it from a different thread than the one that waits for it.
    // It is declared outside the scope so that it outlives the load.
    std::atomic<bool> loading{false};
    QStringList freed;
    {
        TTarkeenProgram program({});
        program.Freed = [&](const QString &name) { freed << name; };
        ASSERT_TRUE(program.Start());
        ASSERT_NE(DescriptionAutoCompletion, nullptr);
        DescriptionAutoCompletion->Enabled = true;
        DescriptionAutoCompletion->LoaderHook = [&] {
            loading = true;
            // Holds the load open for 300 ms, long enough for the scope to close in the middle of
            // it.
            QThread::msleep(300);
        };
        DescriptionAutoCompletion->Refresh();
        // Without this wait the program could end before the load had begun, and the test would
        // prove nothing.
        ASSERT_TRUE(WaitFor([&] { return loading.load(); }));
    }
    EXPECT_EQ(freed, (QStringList{QStringLiteral("Main_Tarkeen_FRM"), QStringLiteral("PhoneBook_DM"), QStringLiteral("Feature_DM"), QStringLiteral("Tarkeen_DM"), QStringLiteral("DM")}));
    EXPECT_EQ(DescriptionAutoCompletion, nullptr);
    EXPECT_TRUE(presenter.Shown.isEmpty());
}
