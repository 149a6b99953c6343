/*
 * Checks requests to open an address or share a text and hands the accepted ones to a replaceable
 * backend held by the world. A refused request is logged, returns false and reaches neither the
 * trace nor the backend. The default backend stores requests with the last frame number it was
 * given and reports success.
 */
#include "platform/device/links.hpp"

#include <cctype>

#include "platform/core/log.hpp"
#include "platform/core/trace.hpp"
#include "platform/core/world.hpp"

namespace fr::device {

bool RecordingLinks::open_url(const std::string& url) {
    records_.push_back({LinkRecord::Kind::open_url, url, frame_});
    return true;
}

bool RecordingLinks::share_text(const std::string& text) {
    records_.push_back({LinkRecord::Kind::share_text, text, frame_});
    return true;
}

bool is_openable_url(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    std::string scheme;
    // Lower-casing lets "HTTPS:" match too. The unsigned cast is needed because std::tolower is
    // undefined for negative values other than EOF.
    for (char c : url.substr(0, colon))
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    const std::string_view rest = url.substr(colon + 1);
    // No control characters or spaces: the address goes to another program as one argument.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return false;
    if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
    if (scheme == "market") return rest.size() > 2 && rest.substr(0, 2) == "//";
    return false;
}

LinksSystem::LinksSystem(World&) : backend_(std::make_unique<RecordingLinks>()) {}

RecordingLinks* LinksSystem::recording() {
    return dynamic_cast<RecordingLinks*>(backend_.get());
}

void LinksSystem::set_backend(std::unique_ptr<LinksBackend> backend) {
    // Destroys the previous backend, so pointers from recording() and references from backend()
    // end here.
    backend_ = backend ? std::move(backend) : std::make_unique<RecordingLinks>();
}

bool LinksSystem::open_url(const std::string& url) {
    if (!is_openable_url(url)) {
        log::warning("links: refused to open \"" + url +
                     "\": only http, https and market addresses are opened");
        return false;
    }
    trace::emit("links", "open " + url);
    return backend_->open_url(url);
}

bool LinksSystem::share_text(const std::string& text) {
    if (text.empty()) {
        log::warning("links: nothing to share (the text is empty)");
        return false;
    }
    trace::emit("links", "share " + text);
    return backend_->share_text(text);
}

void LinksSystem::frame_start(World& world) {
    backend_->begin_frame(world.time().frame_count());
}

}  // namespace fr::device
