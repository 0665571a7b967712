#include "platform/net/CurlGlobal.h"

#include "platform/jobs/Job.h"

#include <curl/curl.h>

#include <mutex>

#include <sys/socket.h>

namespace Tarkeen::Net {

void EnsureCurlGlobal()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CURLcode PerformTransfer(CURL *easy, const std::atomic<bool> *cancel)
{
    Jobs::RequireWorkerThread("A network transfer");
    constexpr int kSliceMs = 50;
    CURLM *multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        if (cancel && cancel->load()) {
            // The connection is cut first, so that closing it sends nothing (a
            // mail server's goodbye) and waits for no answer.
            curl_socket_t socket = CURL_SOCKET_BAD;
            if (curl_easy_getinfo(easy, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK && socket != CURL_SOCKET_BAD)
                ::shutdown(socket, SHUT_RDWR);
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
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

}  // namespace Tarkeen::Net
