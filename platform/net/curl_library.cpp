/*
 * Opens libcurl on the first load_curl() call, looks up its functions by name, runs curl's global
 * initialisation and keeps the outcome in a function-local static. Success and failure are both
 * final: later calls return the same table or the same error without trying again.
 * curl_is_loaded() asks the dynamic loader instead and leaves that static untouched.
 */
#include "platform/net/curl_library.hpp"

#include <dlfcn.h>

namespace fr::net {
namespace {

struct Loaded {
    CurlLibrary functions{};
    bool ok = false;
    std::string error;
};

// Function is deduced from the pointer being filled, so the cast takes its signature from there.
// dlsym knows only names: a wrong signature in CurlLibrary would still compile and resolve.
template <typename Function>
bool resolve(void* handle, const char* name, Function& out, std::string& error) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        error = std::string(k_curl_soname) + " has no function " + name;
        return false;
    }
    out = reinterpret_cast<Function>(symbol);
    return true;
}

Loaded open_curl() {
    Loaded loaded;
    // RTLD_LOCAL: curl's symbols stay out of the global namespace; only the table reaches them.
    void* handle = dlopen(k_curl_soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror() may return null, which must not reach the string concatenation, hence the
        // fallback text.
        const char* why = dlerror();
        loaded.error = std::string(k_curl_soname) + " could not be loaded: " + (why ? why : "unknown reason");
        return loaded;
    }
    CurlLibrary& f = loaded.functions;
    std::string& e = loaded.error;
    CURLcode (*global_init)(long) = nullptr;
    // The first function missing is the one the message names.
    const bool all = resolve(handle, "curl_global_init", global_init, e) &&
                     resolve(handle, "curl_easy_init", f.easy_init, e) &&
                     resolve(handle, "curl_easy_setopt", f.easy_setopt, e) &&
                     resolve(handle, "curl_easy_getinfo", f.easy_getinfo, e) &&
                     resolve(handle, "curl_easy_cleanup", f.easy_cleanup, e) &&
                     resolve(handle, "curl_easy_strerror", f.easy_strerror, e) &&
                     resolve(handle, "curl_slist_append", f.slist_append, e) &&
                     resolve(handle, "curl_slist_free_all", f.slist_free_all, e) &&
                     resolve(handle, "curl_multi_init", f.multi_init, e) &&
                     resolve(handle, "curl_multi_add_handle", f.multi_add_handle, e) &&
                     resolve(handle, "curl_multi_remove_handle", f.multi_remove_handle, e) &&
                     resolve(handle, "curl_multi_perform", f.multi_perform, e) &&
                     resolve(handle, "curl_multi_info_read", f.multi_info_read, e) &&
                     resolve(handle, "curl_multi_poll", f.multi_poll, e) &&
                     resolve(handle, "curl_multi_cleanup", f.multi_cleanup, e);
    if (!all) return loaded;  // the handle stays open: unloading TLS libraries mid-run is unsafe
    // Comes after the lookups because its error text needs easy_strerror. Until it succeeds ok
    // stays false, so load_curl() withholds even a fully resolved table.
    if (const CURLcode rc = global_init(CURL_GLOBAL_DEFAULT); rc != CURLE_OK) {
        e = std::string("libcurl could not be initialised: ") + f.easy_strerror(rc);
        return loaded;
    }
    loaded.ok = true;
    return loaded;
}

}  // namespace

const CurlLibrary* load_curl(std::string* error) {
    static const Loaded loaded = open_curl();  // once, thread-safe
    if (!loaded.ok) {
        if (error) *error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

bool curl_is_loaded() {
    // RTLD_NOLOAD yields a handle only if the library is already resident, whoever loaded it, so
    // true does not prove that load_curl() succeeded.
    void* handle = dlopen(k_curl_soname, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    if (handle) dlclose(handle);  // drops only the reference NOLOAD just took
    return handle != nullptr;
}

}  // namespace fr::net
