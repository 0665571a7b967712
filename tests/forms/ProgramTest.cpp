// The real Tarkeen executable on the X server of the test run (xvfb-run sets DISPLAY).
#include "ProgramTestSupport.h"

#include <QListWidget>
#include <QProcess>

#include <map>

#include <unistd.h>

#include "support/X11TestSupport.h"
#include "Utility/Message_UNT.h"

namespace {

const QString ProgramPath = QStringLiteral(TARKEEN_BIN_DIR "/Tarkeen");

QString MainTitle()
{
    return QStringLiteral("آخرین بروزرسانی : %1 , ویرایش : %2").arg(GetReleaseDate(), GetAppVersion(true));
}

// A data root and a configuration folder of their own, as XDG folders of a user.
class UserFolders
{
public:
    QString DataHome() const { return dir.filePath(QStringLiteral("data")); }
    QString ConfigHome() const { return dir.filePath(QStringLiteral("config")); }
    QString Root() const { return DataHome() + QStringLiteral("/NIREL CO/Tarkeen/"); }
    QString Database() const { return Root() + QStringLiteral("DATA/NIREL.db"); }

    // A database at the program's version, as a start before this one left it.
    bool Prepare(int Theme = 1)
    {
        QDir().mkpath(Root() + QStringLiteral("DATA"));
        const QString source = UpgradedDatabase();
        if (source.isEmpty() || !QFile::copy(source, Database()))
            return false;
        QFile::setPermissions(Database(), QFile::ReadOwner | QFile::WriteOwner);
        WriteOfflineWebService(ConfigHome() + QStringLiteral("/NIREL CO/Tarkeen/registry.ini"));
        SqlcipherShell(Database(), QStringLiteral("DELETE FROM Settings WHERE Category = 2 AND Code = 0;\n"
                                                  "INSERT INTO Settings (Category, Code, tmp, Value1, Value2, Type, User_ID) "
                                                  "VALUES (2, 0, 0, 1, %1, 2, 1);\n")
                                       .arg(Theme));
        return true;
    }

    // Settings the program reads from its registry store.
    void WriteSetting(const QString &Name, const QString &Value)
    {
        const QString previous = RegistryStoreFile();
        OverrideRegistryStoreFile(ConfigHome() + QStringLiteral("/NIREL CO/Tarkeen/registry.ini"));
        WriteRegistryString(TarkeenRegistryKey, Name, Value);
        OverrideRegistryStoreFile(previous);
    }

    QProcess *Start(const QStringList &Arguments, const QString &ErrorFile = QString())
    {
        auto *p = new QProcess;
        if (!ErrorFile.isEmpty())
            p->setStandardErrorFile(ErrorFile);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fa_IR.UTF-8"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("BROWSER"), QStringLiteral("true"));  // web addresses open nothing
        p->setProcessEnvironment(env);
        p->start(ProgramPath, Arguments);
        p->waitForStarted(10000);
        return p;
    }

    QTemporaryDir dir;
};

// Shown windows titled Title that belong to the process.
std::vector<Tarkeen::X11::WindowId> WindowsOf(const QProcess &Process, const QString &Title)
{
    std::vector<Tarkeen::X11::WindowId> found;
    for (auto window : Tarkeen::X11::FindWindowsByTitle(Title))
        if (Tarkeen::X11::WindowProcessId(window) == Process.processId())
            found.push_back(window);
    return found;
}

bool WaitForWindowOf(const QProcess &Process, const QString &Title, int TimeoutMs = 60000)
{
    return X11Test::WaitUntil([&] { return !WindowsOf(Process, Title).empty(); }, TimeoutMs);
}

// Closes every message box of the process as its close button would (Esc).
void CloseBoxes(const QProcess &Process, int Count)
{
    for (int i = 0; i < Count; ++i) {
        ASSERT_TRUE(WaitForWindowOf(Process, MakerGroupTitle)) << "box " << i;
        const auto boxes = WindowsOf(Process, MakerGroupTitle);
        for (auto box : boxes)
            Tarkeen::X11::RequestClose(box);
        // The next box (it may come at once) must not be mistaken for this one while it goes.
        ASSERT_TRUE(X11Test::WaitUntil(
            [&] {
                const auto shown = WindowsOf(Process, MakerGroupTitle);
                return std::none_of(boxes.begin(), boxes.end(), [&](auto box) {
                    return std::find(shown.begin(), shown.end(), box) != shown.end();
                });
            },
            30000));
    }
}

int XTest(const QStringList &Actions)
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             QStringList{QStringLiteral(TARKEEN_SOURCE_DIR "/tests/forms/xtest_input.py")} + Actions);
}

// Where each menu item lies in the main window (id -> menu, point in the window),
// from the same window in this process; empty when it does not start.
std::map<int, std::pair<int, QPoint>> MenuItemPoints(const UserFolders &Folders)
{
    std::map<int, std::pair<int, QPoint>> items;
    ProgramRoot root;
    OverrideDataPath(Folders.Root());
    TScriptedMessagePresenter presenter;
    TTarkeenProgram program({});
    if (!program.Start())
        return items;
    TMain_Tarkeen_FRM *form = program.MainForm();
    form->SlideDuration = 1;
    for (int menu = 0; menu < 3; ++menu) {
        form->ShowMenu(menu);
        if (!WaitFor([&] { return !form->Sliding(); }))
            return {};
        QListWidget *list = form->ListOfMenu(menu);
        for (int row = 0; row < list->count(); ++row)
            items[list->item(row)->data(Qt::UserRole).toInt()] = {
                menu, list->viewport()->mapTo(form, list->visualItemRect(list->item(row)).center())};
    }
    return items;
}

class RealProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!Tarkeen::X11::DisplayAvailable())
            GTEST_SKIP() << "no X server";
        // Its windows and clicks would land on other tests' windows, and theirs on it.
        turn = X11Test::TakeTurnOnDisplay();
        ASSERT_GE(turn, 0) << "no turn on the X server";
    }
    void TearDown() override
    {
        for (QProcess *p : started) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
            delete p;
        }
        if (turn >= 0)
            ::close(turn);
    }
    int turn = -1;
    QProcess *Start(UserFolders &folders, const QStringList &arguments, const QString &errorFile = QString())
    {
        started << folders.Start(arguments, errorFile);
        return started.last();
    }
    QList<QProcess *> started;
};

}  // namespace

TEST_F(RealProgram, ExitCodesAndTheMainTitle)
{
    struct Case
    {
        const char *name;
        bool prepared;
        QStringList arguments;
        int boxes;         // closed with Esc, in order
        bool mainWindow;   // the main title appears
        int exitCode;      // when it ends by itself
    };
    const Case cases[] = {
        {"prepared root", true, {}, 0, true, -1},
        {"two arguments open normally", true, {QStringLiteral("1403/01/01"), QStringLiteral("5000")}, 0, true, -1},
        {"five arguments open normally", true,
         {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("1"), QStringLiteral("e")}, 0,
         true, -1},
        {"fresh root, upgrade declined", false, {}, 2, false, 1},
        {"template id not a number", true,
         {QStringLiteral("1403/01/01"), QStringLiteral("5000"), QStringLiteral("x"), QStringLiteral("12a")}, 1, false, 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UserFolders folders;
        if (c.prepared) {
            ASSERT_TRUE(folders.Prepare());
        }
        QProcess *p = Start(folders, c.arguments);
        ASSERT_EQ(p->state(), QProcess::Running);
        if (c.mainWindow) {
            ASSERT_TRUE(WaitForWindowOf(*p, MainTitle()));
            // Closing asks first; the question closed with Esc keeps the program.
            for (auto window : WindowsOf(*p, MainTitle()))
                Tarkeen::X11::RequestClose(window);
            CloseBoxes(*p, 1);
            EXPECT_FALSE(p->waitForFinished(300));
            EXPECT_FALSE(WindowsOf(*p, MainTitle()).empty());
            p->kill();
            p->waitForFinished(5000);
            continue;
        }
        const qint64 pid = p->processId();
        CloseBoxes(*p, c.boxes);
        ASSERT_TRUE(p->waitForFinished(60000));
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), c.exitCode);
        // Other tests' programs may show their main windows on the same server meanwhile.
        for (auto window : Tarkeen::X11::FindWindowsByTitle(MainTitle()))
            EXPECT_NE(Tarkeen::X11::WindowProcessId(window), pid);
    }
}

TEST_F(RealProgram, ThreeArgumentsOpenTheChequeFormAndItsClosingEndsTheProgram)
{
    UserFolders folders;
    ASSERT_TRUE(folders.Prepare());
    // A payee like an option of the toolkit stays a payee.
    QProcess *p = Start(folders, {QStringLiteral("1403/01/01"), QStringLiteral("5000"), QStringLiteral("-reverse")});
    ASSERT_EQ(p->state(), QProcess::Running);
    // The cheque form's title bar carries its header's title.
    const QString chequeForm = QStringLiteral("چاپ چک");
    ASSERT_TRUE(WaitForWindowOf(*p, chequeForm));
    EXPECT_TRUE(WindowsOf(*p, MakerGroupTitle).empty());
    for (auto window : WindowsOf(*p, chequeForm))
        Tarkeen::X11::RequestClose(window);
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);
}

TEST_F(RealProgram, AsTheUserSeesIt)
{
    const QString artefacts = QStringLiteral(TARKEEN_BIN_DIR "/../artefacts/main-window");
    QDir().mkpath(artefacts);
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme);
        UserFolders folders;
        ASSERT_TRUE(folders.Prepare(theme));

        // Where the exit item of the help menu lies.
        const auto items = MenuItemPoints(folders);
        ASSERT_EQ(items.count(507), 1u);
        const QPoint exitItem = items.at(507).second;

        QProcess *p = Start(folders, {});
        ASSERT_TRUE(WaitForWindowOf(*p, MainTitle()));
        const auto window = WindowsOf(*p, MainTitle()).front();
        const QRect area = Tarkeen::X11::WindowGeometry(window);
        ASSERT_TRUE(X11Test::HandledEarlierMessages(window));
        ASSERT_EQ(XTest({QStringLiteral("move:%1,%2").arg(area.center().x()).arg(area.top() + 40),
                         QStringLiteral("focus:%1").arg(window), QStringLiteral("wait:200")}),
                  0);

        QImage shots[3];
        for (int menu : {2, 1, 0}) {
            const QImage before = X11Test::GrabWindow(window);
            ASSERT_EQ(XTest({QStringLiteral("key:Control_L+%1").arg(menu + 1)}), 0);
            // The menu slides in: wait until the window has taken the key (the first menu
            // may be the one already shown), then for the slide.
            if (menu != 2)
                EXPECT_TRUE(X11Test::WaitUntil([&] { return X11Test::GrabWindow(window) != before; }, 30000));
            EXPECT_TRUE(X11Test::WaitForStillPicture(window));
            shots[menu] = X11Test::GrabWindow(window);
            ASSERT_FALSE(shots[menu].isNull());
            shots[menu].save(QStringLiteral("%1/menu%2-theme%3.png").arg(artefacts).arg(menu).arg(theme));
        }
        EXPECT_NE(shots[0], shots[1]) << "the keyboard switched the menu";
        EXPECT_NE(shots[1], shots[2]);

        // The exit item clicked with the mouse asks the exit question.
        ASSERT_EQ(XTest({QStringLiteral("click:%1,%2").arg(area.left() + exitItem.x()).arg(area.top() + exitItem.y())}), 0);
        EXPECT_TRUE(WaitForWindowOf(*p, MakerGroupTitle, 30000));
        CloseBoxes(*p, 1);
        EXPECT_FALSE(WindowsOf(*p, MainTitle()).empty());
    }
}

TEST_F(RealProgram, EveryCommandOpenedOnceWritesNoFontWarning)
{
    UserFolders folders;
    ASSERT_TRUE(folders.Prepare());
    // Nothing leaves this machine: the remote-support download goes nowhere (and the web site to no browser).
    folders.WriteSetting(QStringLiteral("RemoteSupport_URL"), QStringLiteral("http://127.0.0.1:9/RemoteSupport.exe"));

    const auto items = MenuItemPoints(folders);
    ASSERT_EQ(items.size(), MainMenuCommands().size());

    const QString errors = folders.dir.filePath(QStringLiteral("stderr.txt"));
    QProcess *p = Start(folders, {}, errors);
    ASSERT_TRUE(WaitForWindowOf(*p, MainTitle()));
    const auto main = WindowsOf(*p, MainTitle()).front();
    const QRect area = Tarkeen::X11::WindowGeometry(main);
    auto run = [&](int id) {
        const auto &[menu, point] = items.at(id);
        return XTest({QStringLiteral("focus:%1").arg(main), QStringLiteral("key:Control_L+%1").arg(menu + 1),
                      QStringLiteral("wait:700"),
                      QStringLiteral("click:%1,%2").arg(area.left() + point.x()).arg(area.top() + point.y())});
    };
    auto shownOthers = [&](const std::vector<Tarkeen::X11::WindowId> &before) {
        std::vector<Tarkeen::X11::WindowId> others;
        for (auto w : X11Test::ShownWindowsOf(p->processId()))
            if (std::find(before.begin(), before.end(), w) == before.end())
                others.push_back(w);
        return others;
    };

    for (const TMenuCommand &command : MainMenuCommands()) {
        if (command.Id == 507)
            continue;  // the exit, last
        SCOPED_TRACE(command.Id);
        const auto before = X11Test::ShownWindowsOf(p->processId());
        ASSERT_EQ(run(command.Id), 0);
        if (command.Id == 506) {
            // The web site goes to the browser, no window of ours: wait until the click is handled.
            EXPECT_TRUE(X11Test::HandledEarlierMessages(main));
            continue;
        }
        EXPECT_TRUE(X11Test::WaitUntil([&] { return !shownOthers(before).empty(); }, 30000)) << "nothing opened";
        // Closes what opened, top first, as a user does: Esc, else the window's close button.
        for (int round = 0; round < 20; ++round) {
            const auto others = shownOthers(before);
            if (others.empty())
                break;
            const auto top = others.back();
            XTest({QStringLiteral("focus:%1").arg(top), QStringLiteral("key:Escape")});
            const auto gone = [&] {
                const auto now = X11Test::ShownWindowsOf(p->processId());
                return std::find(now.begin(), now.end(), top) == now.end();
            };
            if (!X11Test::WaitUntil(gone, 3000)) {
                Tarkeen::X11::RequestClose(top);
                X11Test::WaitUntil(gone, 3000);
            }
        }
        ASSERT_TRUE(shownOthers(before).empty()) << "a window stayed open";
        ASSERT_EQ(p->state(), QProcess::Running);
    }

    // The exit item asks; Yes (the second button) ends the program.
    ASSERT_EQ(run(507), 0);
    ASSERT_TRUE(WaitForWindowOf(*p, MakerGroupTitle, 30000));
    XTest({QStringLiteral("focus:%1").arg(WindowsOf(*p, MakerGroupTitle).front()), QStringLiteral("key:Tab"),
           QStringLiteral("key:Return")});
    ASSERT_TRUE(p->waitForFinished(60000));
    EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p->exitCode(), 0);

    QFile file(errors);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QStringList fontLines;
    for (const QString &line : lines)
        if (line.contains(QLatin1String("OpenType support missing")) || line.contains(QLatin1String("Point size <= 0")))
            fontLines << line;
    EXPECT_TRUE(fontLines.isEmpty()) << fontLines.size() << " lines, first: " << fontLines.value(0).toStdString();
}
