// Cold start of Tarkeen up to its main window on the X server, a fresh process each run,
// against an empty Qt main window that opens the same encrypted database once before it
// shows. Both are found by their title through platform/x11. Needs an X server
// (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <map>

#include "forms/Startup_Tarkeen_UNT.h"
#include "platform/x11/X11Window.h"
#include "Utility/Application_Info_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Message_UNT.h"
#include "Utility/Registrey_UNT.h"
#include "support/ScriptedMessagePresenter.h"

namespace {

QTemporaryDir *Folders = nullptr;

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
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("fa_IR.UTF-8"));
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
        QThread::usleep(500);
    }
    process.kill();
    process.waitForFinished(5000);
    return seconds;
}

void Run(benchmark::State &state, const QString &program, const QStringList &arguments, const QString &title)
{
    for (auto _ : state) {
        const double seconds = StartUntilTitle(program, arguments, title);
        if (seconds < 0) {
            state.SkipWithError("the window never showed");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_TarkeenMainWindow(benchmark::State &state)
{
    Run(state, QCoreApplication::applicationDirPath() + QStringLiteral("/Tarkeen"), {},
        QStringLiteral("آخرین بروزرسانی : %1 , ویرایش : %2").arg(GetReleaseDate(), GetAppVersion(true)));
}

void BM_EmptyMainWindow(benchmark::State &state)
{
    const QString title = QStringLiteral("Empty start-up peer");
    Run(state, QCoreApplication::applicationDirPath() + QStringLiteral("/bench_peer_EmptyMainWindow"),
        {Database(), title}, title);
}

BENCHMARK(BM_TarkeenMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_EmptyMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!Tarkeen::X11::DisplayAvailable()) {
        std::fprintf(stderr, "no X server: run under xvfb-run\n");
        return 1;
    }
    QTemporaryDir folders;
    Folders = &folders;
    if (!PrepareFolders()) {
        std::fprintf(stderr, "could not prepare the data root\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double tarkeen = reporter.times["BM_TarkeenMainWindow/iterations:15/manual_time"];
    const double empty = reporter.times["BM_EmptyMainWindow/iterations:15/manual_time"];
    if (tarkeen > 0 && empty > 0)
        std::printf("Tarkeen main window / empty main window with the database: %.2f (aim: at most 1.5)\n",
                    tarkeen / empty);
    benchmark::Shutdown();
    return 0;
}
