/*
 * Defines libcurl's own function names, so callers link against these and libcurl is mapped with
 * dlopen only at the first call. Curl() loads the library once under call_once and resolves each
 * listed function into a table of pointers. It runs the library's global start and only then
 * publishes the table. Each wrapper forwards through the table, or returns its failure value when
 * the table is null. The variadic setopt calls are re-dispatched by option number, and getinfo
 * passes on its one pointer. CurlLibraryLoaded asks without loading.
 */
#include "platform/net/curl_loader.h"

// The definitions below are libcurl's own functions; its type-checking macros would rename them.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>
#include <dlfcn.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace {

constexpr const char* kLibrary = "libcurl.so.4";

// Every libcurl function that the program calls. A function missing here fails the link, not the run.
#define SONARO_CURL_FUNCTIONS(F)                                                                          \
    F(curl_global_init)                                                                                   \
    F(curl_free)                                                                                          \
    F(curl_easy_init)                                                                                     \
    F(curl_easy_setopt) F(curl_easy_perform) F(curl_easy_getinfo) F(curl_easy_cleanup) F(curl_easy_reset) \
        F(curl_easy_pause) F(curl_easy_strerror) F(curl_slist_append) F(curl_slist_free_all)              \
            F(curl_multi_init) F(curl_multi_setopt) F(curl_multi_add_handle) F(curl_multi_remove_handle)  \
                F(curl_multi_perform) F(curl_multi_poll) F(curl_multi_wait) F(curl_multi_wakeup)          \
                    F(curl_multi_info_read) F(curl_multi_cleanup) F(curl_multi_strerror) F(curl_url)      \
                        F(curl_url_set) F(curl_url_get) F(curl_url_cleanup)

// One pointer per listed function, each typed by decltype of libcurl's declaration, so a signature
// that does not match fails to compile; all null until resolved.
struct Api {
#define SONARO_MEMBER(name) decltype(&::name) name = nullptr;
    SONARO_CURL_FUNCTIONS(SONARO_MEMBER)
#undef SONARO_MEMBER
};

// The library, loaded and started once, whichever thread asks first; null when it cannot be had.
const Api* Curl() {
    static Api api;
    // Stays null after any failure, and call_once does not run the lambda again, so a library that
    // could not be had stays unavailable for the whole run.
    static const Api* loaded = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        // RTLD_NOW resolves all of the library's own dependencies here, so a broken install fails
        // now and not mid-call. RTLD_LOCAL keeps its symbols out of the resolution of libraries
        // loaded later.
        void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            std::fprintf(stderr, "Sonaro: cannot load %s: %s\n", kLibrary, dlerror());
            return;
        }
        bool complete = true;
// Looks each function up by its own name; one missing clears complete, though the rest are still
// resolved.
#define SONARO_RESOLVE(name)                                                \
    api.name = reinterpret_cast<decltype(api.name)>(dlsym(library, #name)); \
    complete = complete && api.name != nullptr;
        SONARO_CURL_FUNCTIONS(SONARO_RESOLVE)
#undef SONARO_RESOLVE
        if (!complete) {
            std::fprintf(stderr, "Sonaro: %s lacks a function this program calls\n", kLibrary);
            return;
        }
        // The library's global start, here under the once-lock, so no two threads run it together.
        if (api.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK) {
            loaded = &api;
        }
    });
    return loaded;
}

using AnyFunction = void (*)();

// Options of both setopt calls carry their argument's type in their number: below 10000 a long, then
// object pointers, function pointers, curl_off_t, and from 40000 a blob pointer.
template <class Handle, class Option, class Call>
auto ForwardOption(Call call, Handle* handle, Option option, va_list args) {
    // The option's number alone picks the argument's type: CURLOPT_URL, in the 10000 range, is
    // read as void*, and CURLOPT_WRITEFUNCTION, in the 20000 range, is read as a function pointer.
    // String options share the object-pointer range. The multi options use the same ranges. Each
    // branch calls call with a different argument type, so all must give the same return type for
    // auto to deduce.
    const int number = static_cast<int>(option);
    if (number < CURLOPTTYPE_OBJECTPOINT) {
        return call(handle, option, va_arg(args, long));
    }
    if (number < CURLOPTTYPE_FUNCTIONPOINT) {
        return call(handle, option, va_arg(args, void*));
    }
    if (number < CURLOPTTYPE_OFF_T) {
        return call(handle, option, va_arg(args, AnyFunction));
    }
    if (number < CURLOPTTYPE_BLOB) {
        return call(handle, option, va_arg(args, curl_off_t));
    }
    return call(handle, option, va_arg(args, void*));
}

}  // namespace

namespace net {

bool CurlLibraryLoaded() {
    // RTLD_NOLOAD gives a handle only when the library is already mapped; it never loads it.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_NOLOAD);
    if (library != nullptr) {
        dlclose(library);  // only the reference just taken
        return true;
    }
    return false;
}

}  // namespace net

// A call forwarded to the loaded library, or the given failure value when there is none.
#define SONARO_FORWARD(name, failure, ...) \
    const Api* curl = Curl();              \
    if (curl == nullptr) {                 \
        return failure;                    \
    }                                      \
    return curl->name(__VA_ARGS__);

extern "C" {

CURLcode curl_global_init(long flags) {
    SONARO_FORWARD(curl_global_init, CURLE_FAILED_INIT, flags)
}

void curl_free(void* pointer) {
    // A null pointer returns without loading the library; the second Curl() call only reads the
    // table the first one fixed.
    if (pointer != nullptr && Curl() != nullptr) {
        Curl()->curl_free(pointer);
    }
}

// Without the library this gives the null handle that callers already check for.
CURL* curl_easy_init(){SONARO_FORWARD(curl_easy_init, nullptr)}

CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    const Api* curl = Curl();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, option);
    // The va_list is read exactly once, by whichever branch ForwardOption takes.
    const CURLcode code = ForwardOption(curl->curl_easy_setopt, handle, option, args);
    va_end(args);
    return code;
}

CURLcode curl_easy_perform(CURL* handle){SONARO_FORWARD(curl_easy_perform, CURLE_FAILED_INIT, handle)}

// Every piece of information is handed back through one pointer, whatever its type.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    const Api* curl = Curl();
    if (curl == nullptr) {
        return CURLE_FAILED_INIT;
    }
    va_list args;
    va_start(args, info);
    // Every CURLINFO's output argument is a pointer (long*, curl_off_t*, char**), so one void*
    // carries them all.
    void* out = va_arg(args, void*);
    va_end(args);
    return curl->curl_easy_getinfo(handle, info, out);
}

// A null handle returns at once without loading the library.
void curl_easy_cleanup(CURL* handle) {
    if (handle != nullptr && Curl() != nullptr) {
        Curl()->curl_easy_cleanup(handle);
    }
}

void curl_easy_reset(CURL* handle) {
    if (handle != nullptr && Curl() != nullptr) {
        Curl()->curl_easy_reset(handle);
    }
}

CURLcode curl_easy_pause(CURL* handle, int bitmask) {
    SONARO_FORWARD(curl_easy_pause, CURLE_FAILED_INIT, handle, bitmask)
}

const char* curl_easy_strerror(CURLcode code){
    // A fixed text when there is no library, so callers always get a printable string.
    SONARO_FORWARD(curl_easy_strerror, "libcurl is not available", code)}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    SONARO_FORWARD(curl_slist_append, nullptr, list, text)
}

void curl_slist_free_all(curl_slist* list) {
    if (list != nullptr && Curl() != nullptr) {
        Curl()->curl_slist_free_all(list);
    }
}

CURLM* curl_multi_init(){SONARO_FORWARD(curl_multi_init, nullptr)}

CURLMcode curl_multi_setopt(CURLM* handle, CURLMoption option, ...) {
    const Api* curl = Curl();
    if (curl == nullptr) {
        // The multi interface has no FAILED_INIT code; CURLM_INTERNAL_ERROR stands as its failure
        // value.
        return CURLM_INTERNAL_ERROR;
    }
    va_list args;
    va_start(args, option);
    const CURLMcode code = ForwardOption(curl->curl_multi_setopt, handle, option, args);
    va_end(args);
    return code;
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* easy){
    SONARO_FORWARD(curl_multi_add_handle, CURLM_INTERNAL_ERROR, multi, easy)}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* easy){
    SONARO_FORWARD(curl_multi_remove_handle, CURLM_INTERNAL_ERROR, multi, easy)}

CURLMcode curl_multi_perform(CURLM* multi, int* running){
    SONARO_FORWARD(curl_multi_perform, CURLM_INTERNAL_ERROR, multi, running)}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned count, int timeoutMs, int* ready){
    SONARO_FORWARD(curl_multi_poll, CURLM_INTERNAL_ERROR, multi, extra, count, timeoutMs, ready)}

CURLMcode curl_multi_wait(CURLM* multi, curl_waitfd extra[], unsigned count, int timeoutMs, int* ready){
    SONARO_FORWARD(curl_multi_wait, CURLM_INTERNAL_ERROR, multi, extra, count, timeoutMs, ready)}

CURLMcode curl_multi_wakeup(CURLM* multi){SONARO_FORWARD(curl_multi_wakeup, CURLM_INTERNAL_ERROR, multi)}

CURLMsg* curl_multi_info_read(CURLM* multi,
                              int* remaining){SONARO_FORWARD(curl_multi_info_read, nullptr, multi, remaining)}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    SONARO_FORWARD(curl_multi_cleanup, CURLM_INTERNAL_ERROR, multi)
}

const char* curl_multi_strerror(CURLMcode code){
    SONARO_FORWARD(curl_multi_strerror, "libcurl is not available", code)}

CURLU* curl_url(){SONARO_FORWARD(curl_url, nullptr)}

CURLUcode curl_url_set(CURLU* url, CURLUPart part, const char* content, unsigned flags){
    // The URL API's failure value when there is no library is CURLUE_OUT_OF_MEMORY.
    SONARO_FORWARD(curl_url_set, CURLUE_OUT_OF_MEMORY, url, part, content, flags)}

CURLUcode curl_url_get(CURLU* url, CURLUPart part, char** content, unsigned flags) {
    SONARO_FORWARD(curl_url_get, CURLUE_OUT_OF_MEMORY, url, part, content, flags)
}

void curl_url_cleanup(CURLU* url) {
    if (url != nullptr && Curl() != nullptr) {
        Curl()->curl_url_cleanup(url);
    }
}

}  // extern "C"
