// Cold start of Tarkeen up to its main window on the X server, a fresh process each run,
// against an empty Qt main window that opens the same encrypted database once before it
// shows. Both are found by their title through platform/x11.
// The benchmark starts its own X server (Xvfb, 1280x1024 at 24 bits: the program's
// windows need a true-colour screen) and runs both programs in the fa_IR.UTF-8 locale,
// made with localedef into a private folder when the system lacks it. Run it alone:
//   build/bin/bench_StartupBench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <locale.h>
#include <cstdio>
#include <algorithm>
#include <vector>

#include "bench/BenchRatio.h"

#include "forms/Startup_Tarkeen_UNT.h"
#include "platform/x11/X11Window.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "support/ScriptedMessagePresenter.h"

namespace {

QTemporaryDir *Folders = nullptr;
QString LocaleFolder;  // LOCPATH for the programs when the system lacks fa_IR.UTF-8
const QString kLocale = QStringLiteral("fa_IR.UTF-8");

QString DataHome() { return Folders->filePath(QStringLiteral("data")); }
QString ConfigHome() { return Folders->filePath(QStringLiteral("config")); }
QString Database() { return DataHome() + QStringLiteral("/NIREL CO/Tarkeen/DATA/NIREL.db"); }

// A data root whose database is at the program's version, made by a real first start.
bool PrepareFolders()
{
    OverrideDataPath(DataHome() + QStringLiteral("/NIREL CO/Tarkeen/"));
    OverrideRegistryStoreFile(ConfigHome() + QStringLiteral("/NIREL CO/Tarkeen/registry.ini"));
    // The web service asked at showing is a closed loopback port: nothing leaves the machine.
    WriteRegistryString(TarkeenRegistryKey, QStringLiteral("WebService_URL"),
                        QStringLiteral("http://127.0.0.1:9/WebService.asmx"));
    OverrideSystemLanguageName(QStringLiteral("Persian"));
    TScriptedMessagePresenter presenter;
    presenter.Answer(mrYes);
    bool started = false;
    {
        TTarkeenProgram program({});
        started = program.Start();
    }
    OverrideDataPath(QString());
    OverrideRegistryStoreFile(QString());
    OverrideSystemLanguageName(QString());
    for (const TShownMessage &shown : presenter.Shown)
        if (!started)
            std::fprintf(stderr, "%s\n%s\n", qPrintable(shown.Request.Content), qPrintable(shown.Request.Details));
    return started;
}

// Starts Program and answers the time until a window titled Title is shown; the process
// is then ended (not timed).
double StartUntilTitle(const QString &Program, const QStringList &Arguments, const QString &Title)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), DataHome());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), ConfigHome());
    env.insert(QStringLiteral("LC_ALL"), kLocale);
    if (!LocaleFolder.isEmpty())
        env.insert(QStringLiteral("LOCPATH"), LocaleFolder);
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    process.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    process.start(Program, Arguments);
    double seconds = -1;
    while (clock.elapsed() < 30000) {
        if (!Tarkeen::X11::FindWindowsByTitle(Title).empty()) {
            seconds = clock.nsecsElapsed() / 1e9;
            break;
        }
        QThread::usleep(1000);
    }
    if (seconds < 0)
        std::fprintf(stderr, "%s did not show \"%s\" within 30 s; it wrote:\n%s\n", qPrintable(Program), qPrintable(Title),
                     process.readAllStandardError().constData());
    process.kill();
    process.waitForFinished(5000);
    return seconds;
}

// Each start's seconds, for the medians.
std::vector<double> TarkeenStarts, EmptyStarts;

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Run(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &title,
         std::vector<double> &starts)
{
    for (auto _ : state) {
        const double seconds = StartUntilTitle(program, arguments, title);
        if (seconds < 0) {
            state.SkipWithError("the window never showed");
            return;
        }
        state.SetIterationTime(seconds);
        starts.push_back(seconds);
    }
}

void BM_TarkeenMainWindow(benchmark::State &state)
{
    Run(state, QCoreApplication::applicationDirPath() + QStringLiteral("/Tarkeen"), {},
        QStringLiteral("آخرین بروزرسانی : %1 , ویرایش : %2").arg(GetReleaseDate(), GetAppVersion(true)), TarkeenStarts);
}

void BM_EmptyMainWindow(benchmark::State &state)
{
    const QString title = QStringLiteral("Empty start-up peer");
    Run(state, QCoreApplication::applicationDirPath() + QStringLiteral("/bench_peer_EmptyMainWindow"),
        {Database(), title}, title, EmptyStarts);
}

// Fifteen starts of each, the two programs in a mixed order, so that the machine's
// passing moods weigh on both alike.
BENCHMARK(BM_TarkeenMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly();
BENCHMARK(BM_EmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(15)->ReportAggregatesOnly();

// The Persian locale the programs run in: the system's, or one made with localedef into
// Folder. Answers what is missing, empty when the locale is there.
QString PrepareLocale(const QString &Folder)
{
    if (locale_t system = newlocale(LC_ALL_MASK, "fa_IR.UTF-8", locale_t(0))) {
        freelocale(system);
        return {};
    }
    QProcess localedef;
    QDir().mkpath(Folder);
    localedef.start(QStringLiteral("localedef"), {QStringLiteral("-i"), QStringLiteral("fa_IR"), QStringLiteral("-f"),
                                                  QStringLiteral("UTF-8"), Folder + QLatin1Char('/') + kLocale});
    if (!localedef.waitForFinished(120000) || localedef.exitStatus() != QProcess::NormalExit
        || !QFileInfo::exists(Folder + QLatin1Char('/') + kLocale + QStringLiteral("/LC_CTYPE")))
        return QStringLiteral("the fa_IR.UTF-8 locale is not installed and localedef could not make it (it needs the "
                              "locales package's /usr/share/i18n/locales/fa_IR): %1")
            .arg(QString::fromLocal8Bit(localedef.readAllStandardError()).trimmed());
    LocaleFolder = Folder;
    return {};
}

// Starts a 24-bit Xvfb of our own and points DISPLAY at it; answers what is missing.
QString StartXServer(QProcess &Server)
{
    Server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                          QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                          QStringLiteral("tcp"), QStringLiteral("-noreset")});
    if (!Server.waitForStarted(10000))
        return QStringLiteral("Xvfb could not be started (package xvfb): %1").arg(Server.errorString());
    QByteArray display;
    while (!display.contains('\n') && Server.waitForReadyRead(10000))
        display += Server.readAllStandardOutput();
    display = display.trimmed();
    if (display.isEmpty())
        return QStringLiteral("Xvfb named no display: %1").arg(QString::fromLocal8Bit(Server.readAllStandardError()));
    qputenv("DISPLAY", ":" + display);
    if (!Tarkeen::X11::DisplayAvailable())
        return QStringLiteral("the X server at :%1 cannot be reached").arg(QString::fromLatin1(display));
    return {};
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir folders;
    Folders = &folders;
    QProcess server;
    for (const QString &missing : {PrepareLocale(folders.filePath(QStringLiteral("locale"))), StartXServer(server)})
        if (!missing.isEmpty()) {
            std::fprintf(stderr, "cannot run the start-up benchmark: %s\n", qPrintable(missing));
            server.kill();
            server.waitForFinished(5000);
            return 1;
        }
    if (!PrepareFolders()) {
        std::fprintf(stderr, "could not prepare the data root\n");
        server.kill();
        server.waitForFinished(5000);
        return 1;
    }
    InitializeInterleaved(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tarkeen = Median(TarkeenStarts), empty = Median(EmptyStarts);
    if (tarkeen > 0 && empty > 0)
        std::printf("Tarkeen main window / empty main window with the database, medians %.0f / %.0f ms: %.2f (aim: at most 1.5)\n",
                    tarkeen * 1000, empty * 1000, tarkeen / empty);
    benchmark::Shutdown();
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
