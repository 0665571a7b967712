#pragma once

#include <curl/curl.h>

#include <atomic>

namespace Tarkeen::Net {

// Sets up libcurl's global state once for the whole program, before the first
// transfer of any thread; every user of libcurl calls this first.
void EnsureCurlGlobal();

// Runs one transfer to its end on this thread, which must be a background
// job's worker. A cancel (*cancel turning true) cuts the transfer's
// connections within moments, even while libcurl waits inside a protocol
// step, and the transfer ends as CURLE_ABORTED_BY_CALLBACK.
CURLcode PerformTransfer(CURL *easy, const std::atomic<bool> *cancel);

}  // namespace Tarkeen::Net
