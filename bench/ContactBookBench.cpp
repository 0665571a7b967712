// Printing the contact book (each contact with its three numbers under it, from the
// shipped book template) into a PDF at 1,000 and at 10,000 contacts. The book should take
// time in proportion to its contacts: the ratio of the two runs is printed (aim: at most 12).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

#include "bench/BenchRatio.h"

#include "forms/PhoneBook_DM_UNT.h"
#include "platform/app/ApplicationSetup.h"
#include "platform/db/Connection.h"
#include "platform/report/ReportRender.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace {

// Times PrepareBook and ExportPdf together, on a database that main copies into a temporary data
// root. Main redirects the data path and the registry store first, because the database's folder
// and file name are asked for right after, and opens the connection before any benchmark runs.
// Each run refills the tables through DM's connection ahead of its timed loop, so the inserts
// don't count. RatioReporter keeps the times, and main looks them up by name once both sizes are
// done.
constexpr int kNumbersPerContact = 3;

QString OutputPath() { return QDir::temp().filePath(QStringLiteral("bench_contact_book.pdf")); }

// Replaces the contacts with Count new ones, each with three numbers.
void FillContacts(Tarkeen::Db::Connection &Connection, int Count)
{
    // One transaction spans both deletes and all the inserts, 40,000 of them for 10,000 contacts,
    // so they are committed once and not one by one.
    Tarkeen::Db::Transaction transaction(Connection);
    Connection.Exec(QStringLiteral("Delete From PhoneNumber"));
    Connection.Exec(QStringLiteral("Delete From PhoneBook"));
    int number = 0;
    for (int id = 1; id <= Count; ++id) {
        Connection.Exec(QStringLiteral("Insert Into PhoneBook (ID, FName, LName, Company, City, Address) Values (?, ?, ?, ?, ?, ?)"),
                        {id, QStringLiteral("علی %1").arg(id), QStringLiteral("کریمی"), QStringLiteral("شرکت بازرگانی نیرل"),
                         QStringLiteral("تهران"), QStringLiteral("خیابان ولیعصر، کوچه %1").arg(id % 97)});
        // number runs on across contacts to keep the IDs unique. A braced list is evaluated left
        // to right, so the last value sees the increment: contact 2 starts with ID 4, type 1 and
        // number 09121000004.
        for (int k = 0; k < kNumbersPerContact; ++k)
            Connection.Exec(QStringLiteral("Insert Into PhoneNumber (ID, PhoneBookID, Type, Number) Values (?, ?, ?, ?)"),
                            {++number, id, k + 1, QStringLiteral("0912%1").arg(1000000 + number)});
    }
    transaction.Commit();
}

void BM_ContactBook(benchmark::State &state)
{
    FillContacts(DM->ADOConnection, int(state.range(0)));
    TPhoneBook_DM book;
    for (auto _ : state) {
        QString error;
        const Tarkeen::PreparedReport report = book.PrepareBook(QString(), {}, &error);
        if (report.pages.empty() || !Tarkeen::ExportPdf(report, OutputPath(), &error)) {
            state.SkipWithError(qPrintable(error));
            return;
        }
        // Assigned, not added up, so the counter shows the pages of one book whatever the
        // iteration count.
        state.counters[std::string("pages")] = double(report.pages.size());
    }
}

BENCHMARK(BM_ContactBook)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    // Declared before data, so it is destroyed after it and the database's folder outlives the
    // data module.
    QTemporaryDir root;
    OverrideDataPath(root.path() + QLatin1Char('/'));
    OverrideRegistryStoreFile(root.filePath(QStringLiteral("registry.ini")));
    // Files copied out of Qt resources are read-only, so the copy needs write permission before
    // FillContacts can change it.
    if (!QDir().mkpath(GetDatabaseFolder()) || !QFile::copy(QStringLiteral(":/DataBase"), GetDatabaseFileName())
        || !QFile::setPermissions(GetDatabaseFileName(), QFile::ReadOwner | QFile::WriteOwner)) {
        std::fprintf(stderr, "could not write the template database into %s\n", qPrintable(root.path()));
        return 1;
    }
    TDM data;
    if (!ConnectDatabase()) {
        std::fprintf(stderr, "could not open the template database\n");
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The closing slash keeps 1000 from also matching the start of 10000.
    const double small = reporter.TimeOf("BM_ContactBook/1000/");
    const double large = reporter.TimeOf("BM_ContactBook/10000/");
    if (small > 0 && large > 0)
        std::printf("contact book 10,000 / 1,000 contacts: %.2f (aim: at most 12)\n", large / small);
    benchmark::Shutdown();
    // The PDF lies in the shared temp folder, not under root, so it has to be removed by hand.
    QFile::remove(OutputPath());
    OverrideDataPath(QString());
    OverrideRegistryStoreFile(QString());
    return 0;
}
