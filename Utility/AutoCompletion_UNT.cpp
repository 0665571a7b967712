#include "Utility/AutoCompletion_UNT.h"

#include "Utility/GlobalResource_UNT.h"
#include "Utility/Library_UNT.h"
#include "Utility/Logs_UNT.h"
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QThread>

#include <sqlcipher/sqlite3.h>

#include <atomic>

TAutoCompletion *DescriptionAutoCompletion = nullptr;

namespace {
constexpr int kBusyTimeoutMs = 5000;

// The program database under the data root.
QString DatabaseFile()
{
    const QString root = GetDataPath();
    return root + ExistingNameNoCase(root, QStringLiteral("DATA")) + QStringLiteral("/NIREL.db");
}
} // namespace

// What one loader reads and hands over; the database place and key are
// copied on the main thread when the load starts.
struct TAutoCompletion::Load {
    quint64 generation = 0;
    QString file, key;
    std::function<void()> hook;
    std::atomic<bool> cancel{false};
    QStringList names;
    QString error;
};

TAutoCompletion::TAutoCompletion(QObject *parent) : QObject(parent) {}

TAutoCompletion::~TAutoCompletion()
{
    for (auto &[thread, load] : fLoaders)
        load->cancel = true;
    for (auto &[thread, load] : fLoaders) {
        thread->wait();
        delete thread;
    }
}

void TAutoCompletion::Refresh()
{
    Description.clear();
    ++fGeneration;
    if (!Enabled)
        return;
    auto load = std::make_shared<Load>();
    load->generation = fGeneration;
    load->file = DatabaseFile();
    load->key = TGlobalResources::db_Password();
    load->hook = LoaderHook;
    QThread *thread = QThread::create([load] {
        try {
            Tarkeen::Db::Connection connection;
            connection.Open(load->file, load->key);
            sqlite3_busy_timeout(connection.Handle(), kBusyTimeoutMs);
            Tarkeen::Db::Query query(&connection);
            query.SetSQL(QStringLiteral("Select Name from [Descriptions] order by Name"));
            query.Open();
            for (query.First(); !query.Eof() && !load->cancel; query.Next())
                load->names.append(query.FieldByName(QStringLiteral("Name")).AsString());
        } catch (const Tarkeen::Db::Error &e) {
            load->error = e.Text();
        }
        if (load->hook && !load->cancel)
            load->hook();
    });
    fLoaders.emplace_back(thread, load);
    connect(thread, &QThread::finished, this, [this, load] { Finished(load); });
    thread->start(QThread::HighestPriority);
}

void TAutoCompletion::Finished(const std::shared_ptr<Load> &load)
{
    for (auto it = fLoaders.begin(); it != fLoaders.end(); ++it) {
        if (it->second == load) {
            it->first->wait();
            delete it->first;
            fLoaders.erase(it);
            break;
        }
    }
    if (!load->error.isEmpty())
        WriteLog(QStringLiteral("TAutoCompletion -- ") + load->error);
    if (load->generation != fGeneration || load->cancel)
        return;  // a newer load has been asked for
    Description = load->names;
    emit Loaded();
}

void SetAutoComplete(QWidget *)
{
}
