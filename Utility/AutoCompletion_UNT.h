#pragma once

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QThread;
class QWidget;

// Keeps the names of the descriptions, in name order, reloaded on a loader
// thread with its own database connection. The list is empty from each
// Refresh until the newest load has finished; an older load that ends later
// never replaces a newer one. Destroying the object cancels and joins its
// loaders.
class TAutoCompletion : public QObject
{
    Q_OBJECT
public:
    explicit TAutoCompletion(QObject *parent = nullptr);
    ~TAutoCompletion() override;

    void Refresh();

    QStringList Description;
    bool Enabled = false;

    // Runs on the loader thread after the rows are read (tests).
    std::function<void()> LoaderHook;

signals:
    // The newest load has replaced the list.
    void Loaded();

private:
    struct Load;
    void Finished(const std::shared_ptr<Load> &load);

    std::vector<std::pair<QThread *, std::shared_ptr<Load>>> fLoaders;
    quint64 fGeneration = 0;
};

// The one instance, made by the main window.
extern TAutoCompletion *DescriptionAutoCompletion;

// Where the print forms ask for completion on an edit; it attaches none and
// leaves the edit as it is.
void SetAutoComplete(QWidget *Edit);
