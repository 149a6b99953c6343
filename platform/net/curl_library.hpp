#pragma once
// libcurl, loaded into the process by the first request that needs it.
//
// Linking libcurl maps it and everything it stands on (TLS, Kerberos, LDAP, SSH, IDN, …: about
// 4 MB of resident pages) into every run, and a run that never sends (a headless level, a player
// who has not consented yet) pays that for nothing. So fr_net takes only curl's header and opens
// the shared library by its soname on first use; the functions below are the ones the REST
// client calls, resolved once. Thread-safe; the library stays loaded until the process ends.

#include <curl/curl.h>

#include <string>

namespace fr::net {

struct CurlLibrary {
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL*, CURLoption, ...);
    CURLcode (*easy_getinfo)(CURL*, CURLINFO, ...);
    void (*easy_cleanup)(CURL*);
    const char* (*easy_strerror)(CURLcode);
    curl_slist* (*slist_append)(curl_slist*, const char*);
    void (*slist_free_all)(curl_slist*);
    CURLM* (*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM*, CURL*);
    CURLMcode (*multi_remove_handle)(CURLM*, CURL*);
    CURLMcode (*multi_perform)(CURLM*, int*);
    CURLMsg* (*multi_info_read)(CURLM*, int*);
    CURLMcode (*multi_poll)(CURLM*, curl_waitfd[], unsigned int, int, int*);
    CURLMcode (*multi_cleanup)(CURLM*);
};

/// The soname opened: the ABI this build's curl header describes.
inline constexpr const char* k_curl_soname = "libcurl.so.4";

/// libcurl, loaded and globally initialised on the first call. nullptr when it cannot be (the
/// library is missing or lacks a function); `error`, if given, then says what and why, the same
/// text on every later call.
const CurlLibrary* load_curl(std::string* error = nullptr);

/// Whether libcurl is in this process yet, without loading it (for tests and diagnostics).
bool curl_is_loaded();

}  // namespace fr::net
