// libcurl and what it brings (TLS, Kerberos, LDAP, SSH and their helpers: some 25
// libraries) took a good part of every start, though most runs never use the network.
// The program does not link it: these definitions stand for the libcurl functions it
// calls, load the library at the first of them and pass each call on. Without the
// library every call fails, and curl_easy_strerror says why.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <dlfcn.h>

#include <cstdarg>
#include <mutex>
#include <string>

namespace {

constexpr char kLibrary[] = "libcurl.so.4";

struct TLoaded
{
    void *handle = nullptr;
    std::string error;
};

const TLoaded &Library()
{
    static TLoaded loaded;
    static std::once_flag once;
    std::call_once(once, [] {
        loaded.handle = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!loaded.handle) {
            const char *why = dlerror();
            loaded.error = std::string(kLibrary) + " could not be loaded: " + (why ? why : "unknown reason");
        }
    });
    return loaded;
}

template <class TFunction>
TFunction Find(const char *name)
{
    const TLoaded &loaded = Library();
    return loaded.handle ? reinterpret_cast<TFunction>(dlsym(loaded.handle, name)) : nullptr;
}

}  // namespace

// Each passes its call on, or answers Failed when the library or the function is missing.
#define TARKEEN_CURL_CALL(Result, Name, Parameters, Arguments, Failed)        \
    extern "C" Result Name Parameters                                        \
    {                                                                        \
        static const auto real = Find<Result(*) Parameters>(#Name);          \
        return real ? real Arguments : Failed;                               \
    }

TARKEEN_CURL_CALL(CURLcode, curl_global_init, (long flags), (flags), CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURL *, curl_easy_init, (void), (), nullptr)
TARKEEN_CURL_CALL(CURLcode, curl_easy_perform, (CURL * curl), (curl), CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(void, curl_easy_cleanup, (CURL * curl), (curl), void())
TARKEEN_CURL_CALL(CURLM *, curl_multi_init, (void), (), nullptr)
TARKEEN_CURL_CALL(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL *easy), (multi, easy), CURLM_INTERNAL_ERROR)
TARKEEN_CURL_CALL(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL *easy), (multi, easy), CURLM_INTERNAL_ERROR)
TARKEEN_CURL_CALL(CURLMcode, curl_multi_perform, (CURLM * multi, int *running), (multi, running), CURLM_INTERNAL_ERROR)
TARKEEN_CURL_CALL(CURLMsg *, curl_multi_info_read, (CURLM * multi, int *left), (multi, left), nullptr)
TARKEEN_CURL_CALL(CURLMcode, curl_multi_poll,
                  (CURLM * multi, struct curl_waitfd extra[], unsigned int count, int timeout, int *ready),
                  (multi, extra, count, timeout, ready), CURLM_INTERNAL_ERROR)
TARKEEN_CURL_CALL(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi), CURLM_INTERNAL_ERROR)
TARKEEN_CURL_CALL(struct curl_slist *, curl_slist_append, (struct curl_slist * list, const char *data), (list, data),
                  nullptr)
TARKEEN_CURL_CALL(void, curl_slist_free_all, (struct curl_slist * list), (list), void())
TARKEEN_CURL_CALL(curl_mime *, curl_mime_init, (CURL * easy), (easy), nullptr)
TARKEEN_CURL_CALL(void, curl_mime_free, (curl_mime * mime), (mime), void())
TARKEEN_CURL_CALL(curl_mimepart *, curl_mime_addpart, (curl_mime * mime), (mime), nullptr)
TARKEEN_CURL_CALL(CURLcode, curl_mime_data, (curl_mimepart * part, const char *data, size_t size), (part, data, size),
                  CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURLcode, curl_mime_type, (curl_mimepart * part, const char *type), (part, type), CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURLcode, curl_mime_encoder, (curl_mimepart * part, const char *encoding), (part, encoding),
                  CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURLcode, curl_mime_filename, (curl_mimepart * part, const char *name), (part, name),
                  CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURLcode, curl_mime_filedata, (curl_mimepart * part, const char *file), (part, file),
                  CURLE_FAILED_INIT)
TARKEEN_CURL_CALL(CURLcode, curl_mime_subparts, (curl_mimepart * part, curl_mime *subparts), (part, subparts),
                  CURLE_FAILED_INIT)

#undef TARKEEN_CURL_CALL

extern "C" const char *curl_easy_strerror(CURLcode code)
{
    static const auto real = Find<const char *(*)(CURLcode)>("curl_easy_strerror");
    return real ? real(code) : Library().error.c_str();
}

// The one value after the option is read as the option's kind says, as libcurl reads it.
extern "C" CURLcode curl_easy_setopt(CURL *curl, CURLoption option, ...)
{
    static const auto real = Find<CURLcode (*)(CURL *, CURLoption, ...)>("curl_easy_setopt");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = real(curl, option, va_arg(values, long));
    else if (option < CURLOPTTYPE_FUNCTIONPOINT)
        result = real(curl, option, va_arg(values, void *));
    else if (option < CURLOPTTYPE_OFF_T)
        result = real(curl, option, va_arg(values, void (*)()));
    else if (option < CURLOPTTYPE_BLOB)
        result = real(curl, option, va_arg(values, curl_off_t));
    else
        result = real(curl, option, va_arg(values, void *));
    va_end(values);
    return result;
}

// Every query gives the address where the answer goes.
extern "C" CURLcode curl_easy_getinfo(CURL *curl, CURLINFO info, ...)
{
    static const auto real = Find<CURLcode (*)(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!real)
        return CURLE_FAILED_INIT;
    va_list values;
    va_start(values, info);
    const CURLcode result = real(curl, info, va_arg(values, void *));
    va_end(values);
    return result;
}
