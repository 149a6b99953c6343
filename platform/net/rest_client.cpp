// RestClient on libcurl's multi interface, loaded with the first request (curl_library.hpp).
//
// Sections: transfer record and curl callbacks · request set-up · completion · RestClient.
//
// Every request becomes one Transfer owned by the client's map until it is delivered or
// cancelled. Requests that cannot even start (bad header, curl refused an option) are not
// failed on the spot: they join the "ready" queue like finished transfers, so callbacks still
// only ever run inside poll().

#include "platform/net/rest_client.hpp"

#include "platform/net/curl_library.hpp"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <map>

namespace fr::net {

namespace {

/// The loaded library; only called once a request has loaded it (RestClient::Impl::multi_handle).
const CurlLibrary& curl() {
    return *load_curl();
}

// ---- transfer record and curl callbacks -----------------------------------------------------

struct Transfer {
    RequestId id = 0;
    std::string method;
    std::string url;
    std::string body;  // the POST body: CURLOPT_POSTFIELDS points into it until the transfer ends
    Callback callback;
    Response response;
    std::size_t max_body_bytes = 0;
    std::size_t header_bytes = 0;
    bool over_limit = false;
    CURL* easy = nullptr;
    bool in_multi = false;
    curl_slist* header_list = nullptr;
    char error_buffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (easy) curl().easy_cleanup(easy);
        if (header_list) curl().slist_free_all(header_list);
    }
};

size_t on_body(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (n > t->max_body_bytes - std::min(t->max_body_bytes, t->response.body.size())) {
        t->over_limit = true;
        return 0;  // anything but n aborts the transfer with CURLE_WRITE_ERROR
    }
    t->response.body.append(data, n);
    return n;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
        s.remove_suffix(1);
    }
    return s;
}

size_t on_header(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    // Headers get their own bound (the body limit plus 64 KiB) so a reply cannot grow there either.
    t->header_bytes += n;
    if (t->header_bytes > t->max_body_bytes + 64 * 1024) {
        t->over_limit = true;
        return 0;
    }
    const std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
        // A new status line (after "100 Continue" or an interim reply): keep only the last set.
        t->response.headers.clear();
        return n;
    }
    if (!line.empty() && (line.front() == ' ' || line.front() == '\t') && !t->response.headers.empty()) {
        // Obsolete line folding: the line continues the previous header's value.
        std::string& value = t->response.headers.back().second;
        value += ' ';
        value += trim(line);
        return n;
    }
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) return n;  // the blank line that ends the headers
    t->response.headers.emplace_back(std::string(trim(line.substr(0, colon))),
                                     std::string(trim(line.substr(colon + 1))));
    return n;
}

bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// ---- request set-up -------------------------------------------------------------------------

bool is_token_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Refuses headers that would let a value smuggle extra header lines into the request.
std::string check_header(const std::string& name, const std::string& value) {
    if (name.empty() || !std::all_of(name.begin(), name.end(), is_token_char)) {
        return "request header name \"" + name + "\" is not a valid header name";
    }
    if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
        return "request header \"" + name + "\" has a line break or NUL byte in its value";
    }
    return {};
}

std::string describe(CURLcode code, const char* detail_buffer) {
    const std::string summary = curl().easy_strerror(code);
    std::string detail(detail_buffer);
    while (!detail.empty() && (detail.back() == '\n' || detail.back() == '\r')) detail.pop_back();
    if (detail.empty() || detail == summary) return summary;
    if (detail.find(summary) != std::string::npos) return detail;
    return summary + ": " + detail;
}

}  // namespace

std::optional<std::string_view> Response::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equal_ignoring_case(key, name)) return std::string_view(value);
    }
    return std::nullopt;
}

// ---- RestClient -----------------------------------------------------------------------------

struct RestClient::Impl {
    RestClientOptions options;
    CURLM* multi = nullptr;
    std::map<RequestId, std::unique_ptr<Transfer>> transfers;  // every request not yet delivered
    std::vector<RequestId> ready;                              // finished, in the order they finished
    RequestId next_id = 1;
    FinishedHook hook;
    bool in_poll = false;
    bool curl_tried = false;  // libcurl is loaded by the first request, not before
    std::string curl_error;   // why it could not be, for every request after

    /// The multi handle, made with the first request: loading libcurl brings in the TLS library
    /// and the rest of curl's stack (megabytes), which a run that sends nothing never needs.
    CURLM* multi_handle() {
        if (!curl_tried) {
            curl_tried = true;
            if (const CurlLibrary* lib = load_curl(&curl_error)) {
                multi = lib->multi_init();
                if (!multi) curl_error = "curl_multi_init failed";
            }
        }
        return multi;
    }

    RequestId start(std::string method, std::string url, Headers headers, std::string body,
                    Callback callback);
    std::string set_up(Transfer& t, const Headers& headers);
    void finish(Transfer& t, CURLcode result);
    void fail_early(Transfer& t, std::string error);
    void detach(Transfer& t);
};

RequestId RestClient::Impl::start(std::string method, std::string url, Headers headers, std::string body,
                                  Callback callback) {
    auto owned = std::make_unique<Transfer>();
    Transfer& t = *owned;
    t.id = next_id++;
    t.method = std::move(method);
    t.url = std::move(url);
    t.body = std::move(body);
    t.callback = std::move(callback);
    t.max_body_bytes = options.max_body_bytes;
    transfers.emplace(t.id, std::move(owned));

    if (std::string error = set_up(t, headers); !error.empty()) {
        fail_early(t, std::move(error));
        return t.id;
    }
    if (curl().multi_add_handle(multi, t.easy) != CURLM_OK) {
        fail_early(t, "the transfer could not be started (curl_multi_add_handle failed)");
        return t.id;
    }
    t.in_multi = true;
    return t.id;
}

std::string RestClient::Impl::set_up(Transfer& t, const Headers& headers) {
    if (!multi_handle()) return "networking is unavailable: " + curl_error;
    for (const auto& [name, value] : headers) {
        if (std::string error = check_header(name, value); !error.empty()) return error;
    }
    t.easy = curl().easy_init();
    if (!t.easy) return "networking is unavailable: curl_easy_init failed";

    bool has_expect = false;
    for (const auto& [name, value] : headers) {
        has_expect = has_expect || equal_ignoring_case(name, "Expect");
        // curl drops a header given as "Name:" with nothing after it; "Name;" sends it empty.
        const std::string line = value.empty() ? name + ";" : name + ": " + value;
        curl_slist* grown = curl().slist_append(t.header_list, line.c_str());
        if (!grown) return "out of memory while building request headers";
        t.header_list = grown;
    }
    if (t.method == "POST" && !has_expect) {
        // Without this curl waits for "100 Continue" before sending larger bodies.
        curl_slist* grown = curl().slist_append(t.header_list, "Expect:");
        if (!grown) return "out of memory while building request headers";
        t.header_list = grown;
    }

    CURL* e = t.easy;
    CURLcode rc = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (rc == CURLE_OK) rc = curl().easy_setopt(e, option, value);
    };
    set(CURLOPT_URL, t.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_FOLLOWLOCATION, 0L);
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(options.connect_timeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(options.total_timeout.count()));
    // curl reads a size limit of 0 as "no limit"; on_body enforces the limit in every case, this
    // only fails early when the reply announces its length.
    if (options.max_body_bytes > 0) {
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.max_body_bytes));
    }
    set(CURLOPT_WRITEFUNCTION, &on_body);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
    set(CURLOPT_HEADERFUNCTION, &on_header);
    set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
    set(CURLOPT_ERRORBUFFER, t.error_buffer);
    set(CURLOPT_PRIVATE, static_cast<void*>(&t));
    set(CURLOPT_HTTPHEADER, t.header_list);
    if (!options.ca_certificates_pem.empty()) {
        curl_blob blob{};
        blob.data = const_cast<char*>(options.ca_certificates_pem.data());
        blob.len = options.ca_certificates_pem.size();
        blob.flags = CURL_BLOB_COPY;
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
    if (t.method == "POST") {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(t.body.size()));
        set(CURLOPT_POSTFIELDS, t.body.data());
    } else {
        set(CURLOPT_HTTPGET, 1L);
    }
    if (rc != CURLE_OK) return "the transfer could not be set up: " + std::string(curl().easy_strerror(rc));
    return {};
}

void RestClient::Impl::finish(Transfer& t, CURLcode result) {
    if (result == CURLE_OK && !t.over_limit) {
        long status = 0;
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = status;
        return;
    }
    t.response = Response{};
    if (t.over_limit || result == CURLE_FILESIZE_EXCEEDED) {
        t.response.error = "reply is larger than the limit of " + std::to_string(t.max_body_bytes) + " bytes";
        // The status line came before the body; keep it for callers that never read the body.
        long status = 0;
        curl().easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
        t.response.status = status;
    } else {
        t.response.error = describe(result, t.error_buffer);
    }
}

void RestClient::Impl::fail_early(Transfer& t, std::string error) {
    t.response = Response{};
    t.response.error = std::move(error);
    ready.push_back(t.id);
}

void RestClient::Impl::detach(Transfer& t) {
    if (t.in_multi) {
        curl().multi_remove_handle(multi, t.easy);
        t.in_multi = false;
    }
}

RestClient::RestClient(RestClientOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = std::move(options);
}

RestClient::~RestClient() {
    assert(!impl_->in_poll && "RestClient destroyed from inside one of its own callbacks");
    for (auto& [id, t] : impl_->transfers) impl_->detach(*t);
    impl_->transfers.clear();
    if (impl_->multi) curl().multi_cleanup(impl_->multi);
}

RequestId RestClient::get(std::string url, Headers headers, Callback callback) {
    return impl_->start("GET", std::move(url), std::move(headers), {}, std::move(callback));
}

RequestId RestClient::post(std::string url, Headers headers, std::string body, Callback callback) {
    return impl_->start("POST", std::move(url), std::move(headers), std::move(body), std::move(callback));
}

bool RestClient::cancel(RequestId id) {
    const auto it = impl_->transfers.find(id);
    if (it == impl_->transfers.end()) return false;
    impl_->detach(*it->second);
    impl_->transfers.erase(it);  // a stale id left in `ready` is skipped at delivery
    return true;
}

void RestClient::poll() {
    Impl& im = *impl_;
    if (im.in_poll) {
        assert(false && "RestClient::poll called from inside one of its own callbacks");
        return;
    }
    if (im.multi && !im.transfers.empty()) {
        int running = 0;
        curl().multi_perform(im.multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl().multi_info_read(im.multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            void* user = nullptr;
            curl().easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &user);
            Transfer& t = *static_cast<Transfer*>(user);
            im.finish(t, msg->data.result);
            im.detach(t);
            im.ready.push_back(t.id);
        }
    }

    // Deliver the batch that is ready now; requests that fail early from inside a callback wait
    // for the next poll. The guard keeps the client usable if a callback throws.
    std::vector<RequestId> batch;
    batch.swap(im.ready);
    std::size_t next = 0;
    struct Guard {
        Impl& im;
        std::vector<RequestId>& batch;
        std::size_t& next;
        ~Guard() {
            im.in_poll = false;
            im.ready.insert(im.ready.begin(), batch.begin() + static_cast<std::ptrdiff_t>(next), batch.end());
        }
    } guard{im, batch, next};
    im.in_poll = true;
    while (next < batch.size()) {
        const auto it = im.transfers.find(batch[next++]);
        if (it == im.transfers.end()) continue;  // cancelled after it finished
        std::unique_ptr<Transfer> t = std::move(it->second);
        im.transfers.erase(it);
        if (im.hook) im.hook(t->method, t->url, t->response.status);
        if (t->callback) t->callback(t->response);
    }
}

bool RestClient::poll_until_idle(int max_iterations, std::chrono::milliseconds wait_per_iteration) {
    Impl& im = *impl_;
    for (int i = 0; i < max_iterations; ++i) {
        poll();
        if (im.transfers.empty()) return true;
        if (!im.ready.empty() || !im.multi) continue;
        curl().multi_poll(im.multi, nullptr, 0, static_cast<int>(wait_per_iteration.count()), nullptr);
    }
    return im.transfers.empty();
}

std::size_t RestClient::pending() const {
    return impl_->transfers.size();
}

void RestClient::on_finished(FinishedHook hook) {
    impl_->hook = std::move(hook);
}

const RestClientOptions& RestClient::options() const {
    return impl_->options;
}

std::string address_without_query(std::string_view url) {
    const auto cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

}  // namespace fr::net
