/*
 * Loads the description names from the database on a background thread and publishes them in the
 * object's own thread. Refresh empties the list, raises the generation and starts a loader that
 * shares a Load record with the object. When the thread ends, Finished joins it and takes its
 * names, unless a later Refresh has raised the generation again.
 */
#include "Utility/AutoCompletion_UNT.h"

#include "Utility/Database_Utility_UNT.h"
#include "Utility/Logs_UNT.h"

#include <QThread>

#include <atomic>

TAutoCompletion *DescriptionAutoCompletion = nullptr;

// What one loader reads and hands over.
struct TAutoCompletion::Load {
    quint64 generation = 0;
    std::function<void()> hook;
    std::atomic<bool> cancel{false};
    QStringList names;
    QString error;
};

TAutoCompletion::TAutoCompletion(QObject *parent) : QObject(parent) {}

TAutoCompletion::~TAutoCompletion()
{
    // All loaders are told to stop before the first wait, so they wind down side by side and not
    // one after another.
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
    // Raised even when loading is disabled, so that a load already under way is dropped when it
    // ends.
    ++fGeneration;
    if (!Enabled)
        return;
    auto load = std::make_shared<Load>();
    load->generation = fGeneration;
    load->hook = LoaderHook;
    // The thread captures the record and not this, so it touches no member of the object while it
    // runs.
    QThread *thread = QThread::create([load] {
        try {
            TWorkerConnection connection;
            if (!connection.Connect(&load->error))
                return;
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
    // Connected before the start, so a quick load cannot end unnoticed. The slot is queued to the
    // object's thread, which keeps fLoaders and Description on that one thread.
    connect(thread, &QThread::finished, this, [this, load] { Finished(load); });
    thread->start(QThread::HighestPriority);
}

void TAutoCompletion::Finished(const std::shared_ptr<Load> &load)
{
    for (auto it = fLoaders.begin(); it != fLoaders.end(); ++it) {
        if (it->second == load) {
            // The finished signal comes shortly before the thread has really ended, and deleting a
            // QThread that still runs aborts the program.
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
