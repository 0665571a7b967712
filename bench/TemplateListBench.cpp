// Opening the template list with 2,000 templates, each with the shipped template's cheque
// scan as its picture, against opening the same query in a plain QTableView that shows the
// same two columns, both reading a picture only when it is asked for. Each step builds the
// window, reads the query, lays the grid out and paints it once; the window is closed outside
// the timing.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

#include "bench/BenchRatio.h"

#include "cheque/Tarkeen_DM_UNT.h"
#include "cheque/Templete_List_UNT.h"
#include "platform/app/ApplicationSetup.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"
#include "platform/db/QueryModel.h"
#include "Utility/Data_Module.h"
#include "Utility/Database_Utility_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Registrey_UNT.h"

namespace {

constexpr int kTemplates = 2000;
const QString kListSql = QStringLiteral("Select * from [Cheques_Print] order by CHQ_ID");

// A data root whose database holds kTemplates templates, all with a real cheque picture.
bool PrepareDatabase(const QTemporaryDir &Root)
{
    OverrideDataPath(Root.path() + QLatin1Char('/'));
    OverrideRegistryStoreFile(Root.filePath(QStringLiteral("registry.ini")));
    if (!QDir().mkpath(GetDatabaseFolder()) || !QFile::copy(QStringLiteral(":/DataBase"), GetDatabaseFileName())
        || !QFile::setPermissions(GetDatabaseFileName(), QFile::ReadOwner | QFile::WriteOwner))
        return false;
    return true;
}

bool FillTemplates(Tarkeen::Db::Connection &Connection)
{
    const QVariant picture = Connection.Scalar(QStringLiteral("Select CHQ_Image From Cheques_Print Where CHQ_ID = 100"));
    if (picture.toByteArray().size() < 10000)
        return false;
    Tarkeen::Db::Transaction transaction(Connection);
    Connection.Exec(QStringLiteral("Delete From Cheques_Print"));
    for (int id = 1; id <= kTemplates; ++id)
        Connection.Exec(QStringLiteral("Insert Into Cheques_Print (CHQ_ID, CHQ_Name, CHQ_W_Page, CHQ_H_Page, CHQ_ImageExt, "
                                       "CHQ_Image, CHQ_IsChange) Values (?, ?, 170, 85, '.JPG', ?, 0)"),
                        {id, QStringLiteral("چک بانک نمونه شماره %1").arg(id), picture});
    transaction.Commit();
    return true;
}

// Each opening shows the window and returns it; the caller closes it untimed.
std::unique_ptr<QWidget> OpenList()
{
    auto form = std::make_unique<TTemplete_List_FRM>();
    form->init(fmList, QString());
    form->resize(900, 520);
    form->show();
    form->repaint();
    QApplication::processEvents();
    return form;
}

// The plain side's query and model live as long as its view.
std::unique_ptr<QWidget> OpenPlain()
{
    auto view = std::make_unique<QTableView>();
    auto *query = new Tarkeen::Db::Query(&DM->ADOConnection, view.get());
    query->SetSQL(kListSql);
    query->SetDeferredFields({QStringLiteral("CHQ_Image")});
    query->Open();
    auto *model = new Tarkeen::Db::QueryModel(query, view.get());
    view->setModel(model);
    for (int c = 0; c < model->columnCount(); ++c)
        view->setColumnHidden(c, query->FieldNames().at(c).compare(QLatin1String("CHQ_ID"), Qt::CaseInsensitive) != 0
                                     && query->FieldNames().at(c).compare(QLatin1String("CHQ_Name"), Qt::CaseInsensitive) != 0);
    view->resize(900, 520);
    view->show();
    view->repaint();
    QApplication::processEvents();
    return view;
}

void Close(std::unique_ptr<QWidget> Window)
{
    Window->close();
    Window.reset();
    QApplication::processEvents();
}

void Measure(benchmark::State &state, std::unique_ptr<QWidget> (*Open)())
{
    for (auto _ : state) {
        std::unique_ptr<QWidget> shown = Open();
        state.PauseTiming();
        Close(std::move(shown));
        state.ResumeTiming();
    }
}

void BM_TemplateList(benchmark::State &state) { Measure(state, OpenList); }
void BM_PlainTableView(benchmark::State &state) { Measure(state, OpenPlain); }

// Nine openings of each, the two sides in a mixed order, compared by their medians.
BENCHMARK(BM_TemplateList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly();
BENCHMARK(BM_PlainTableView)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9)->ReportAggregatesOnly();

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Tarkeen::ConfigureApplication(app);
    QTemporaryDir root;
    if (!PrepareDatabase(root)) {
        std::fprintf(stderr, "could not write the template database into %s\n", qPrintable(root.path()));
        return 1;
    }
    TDM data;
    if (!ConnectDatabase() || !FillTemplates(data.ADOConnection)) {
        std::fprintf(stderr, "could not open or fill the template database\n");
        return 1;
    }
    TTarkeen_DM cheques;
    // Both sides open once untimed, so that neither pays for the first window's fonts and style.
    Close(OpenList());
    Close(OpenPlain());
    InitializeInterleaved(argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double ours = reporter.MedianOf("BM_TemplateList");
    const double plain = reporter.MedianOf("BM_PlainTableView");
    if (ours > 0 && plain > 0)
        std::printf("template list / plain QTableView, %d templates with pictures: %.2f (aim: at most 3; list %.0f ms, aim under 200 ms)\n",
                    kTemplates, ours / plain, ours);
    benchmark::Shutdown();
    OverrideDataPath(QString());
    OverrideRegistryStoreFile(QString());
    return 0;
}
