#include "platform/net/CurlGlobal.h"

#include "platform/jobs/Job.h"

#include <curl/curl.h>

#include <QScopeGuard>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/socket.h>
#include <unistd.h>

namespace Tarkeen::Net {

void EnsureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

namespace {

// The sockets a transfer has open, so that a cancel can cut them: before the
// protocol's greeting libcurl does not report its socket, and while it waits
// for a mail server's last answer it does not return to the transfer loop.
// A cut socket wakes libcurl at once and sends nothing more.
struct TOpenSockets
{
    std::mutex lock;
    std::vector<curl_socket_t> sockets;
    bool cut = false;

    void CutAll()
    {
        const std::lock_guard guard(lock);
        cut = true;
        for (const curl_socket_t socket : sockets)
            ::shutdown(socket, SHUT_RDWR);
    }
};

int NoteOpened(void *data, curl_socket_t socket, curlsocktype)
{
    auto *open = static_cast<TOpenSockets *>(data);
    const std::lock_guard guard(open->lock);
    open->sockets.push_back(socket);
    return open->cut ? CURL_SOCKOPT_ERROR : CURL_SOCKOPT_OK;
}

// Closed under the lock, so that a cut never reaches a number already reused.
int NoteClosed(void *data, curl_socket_t socket)
{
    auto *open = static_cast<TOpenSockets *>(data);
    const std::lock_guard guard(open->lock);
    std::erase(open->sockets, socket);
    return ::close(socket);
}

// Watches the cancel flag beside the transfer, which may sit in one of
// libcurl's own waits, and cuts the transfer's sockets when it turns.
class TCancelWatch
{
public:
    TCancelWatch(const std::atomic<bool> *cancel, TOpenSockets &open)
    {
        if (!cancel)
            return;
        fThread = std::thread([this, cancel, &open] {
            std::unique_lock guard(fLock);
            while (!fEnded) {
                if (cancel->load()) {
                    open.CutAll();
                    return;
                }
                fWake.wait_for(guard, std::chrono::milliseconds(20));
            }
        });
    }
    ~TCancelWatch()
    {
        if (!fThread.joinable())
            return;
        {
            const std::lock_guard guard(fLock);
            fEnded = true;
        }
        fWake.notify_all();
        fThread.join();
    }

private:
    std::mutex fLock;
    std::condition_variable fWake;
    bool fEnded = false;
    std::thread fThread;
};

}  // namespace

CURLcode PerformTransfer(CURL *easy, const std::atomic<bool> *cancel)
{
    Jobs::RequireWorkerThread("A network transfer");
    constexpr int kSliceMs = 50;
    // Every socket of the transfer is known from its creation to its close,
    // which happens before this returns (the connections belong to this multi).
    TOpenSockets open;
    const auto forget = qScopeGuard([easy] {
        curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, nullptr);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, nullptr);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, nullptr);
        curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, nullptr);
    });
    curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &NoteOpened);
    curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, &open);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETFUNCTION, &NoteClosed);
    curl_easy_setopt(easy, CURLOPT_CLOSESOCKETDATA, &open);
    CURLM *multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    bool done = false;
    {
        const TCancelWatch watch(cancel, open);
        while (!done) {
            if (cancel && cancel->load()) {
                result = CURLE_ABORTED_BY_CALLBACK;
                break;
            }
            int running = 0;
            if (curl_multi_perform(multi, &running) != CURLM_OK) {
                result = CURLE_RECV_ERROR;
                break;
            }
            int left = 0;
            while (CURLMsg *message = curl_multi_info_read(multi, &left))
                if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                    result = message->data.result;
                    done = true;
                }
            if (!done && running == 0) {
                result = CURLE_RECV_ERROR;
                break;
            }
            if (!done)
                curl_multi_poll(multi, nullptr, 0, kSliceMs, nullptr);
        }
    }
    // However the cancel was seen (here, by the watch, or by the caller's own
    // progress check inside libcurl), the connections are cut before they are
    // closed, so that closing sends nothing (a mail's end, a server's goodbye)
    // and waits for no answer.
    const bool cancelled = cancel && cancel->load();
    if (cancelled)
        open.CutAll();
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    // A transfer cut by the cancel ends with whatever error the cut caused.
    if (cancelled && result != CURLE_OK)
        result = CURLE_ABORTED_BY_CALLBACK;
    return result;
}

}  // namespace Tarkeen::Net
