#pragma once

namespace Tarkeen::Net {

// Sets up libcurl's global state once for the whole program, before the first
// transfer of any thread; every user of libcurl calls this first.
void EnsureCurlGlobal();

}  // namespace Tarkeen::Net
