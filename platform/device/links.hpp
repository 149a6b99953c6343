#pragma once
// Links: opening a web address (the store's pages, the developer's page) and sharing a plain
// text (the share sheet), as the front end's rate and share buttons need them.
//
// Reach it with world.system<device::LinksSystem>(). Each request is checked, then handed to the
// World's LinksBackend and traced (kind "links": "links open <address>", "links share <text>"):
//  - open_url takes only web and store addresses — schemes http, https and market (the Android
//    store) — so text from level data or a server can never start another program; anything
//    else is refused with a warning naming it and does nothing;
//  - share_text takes any text (a share of nothing is refused with a warning).
// Backends: RecordingLinks (the default; headless runs and tests) keeps every request with its
// frame; the desktop backend (window build, sdl_links.hpp) opens addresses in the system's
// browser through SDL, and shares by putting the text on the clipboard and logging it. On a
// phone the share would go to the system's share sheet instead. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/world_system.hpp"

namespace fr::device {

class LinksBackend {
  public:
    virtual ~LinksBackend() = default;
    virtual void begin_frame(std::uint64_t frame) = 0;
    /// Opens a checked address; false when the system could not.
    virtual bool open_url(const std::string& url) = 0;
    /// Shares a text; false when the system could not.
    virtual bool share_text(const std::string& text) = 0;
};

struct LinkRecord {
    enum class Kind { open_url, share_text };
    Kind kind = Kind::open_url;
    std::string text;  ///< the address or the shared text
    std::uint64_t frame = 0;
};

class RecordingLinks : public LinksBackend {
  public:
    void begin_frame(std::uint64_t frame) override { frame_ = frame; }
    bool open_url(const std::string& url) override;
    bool share_text(const std::string& text) override;
    const std::vector<LinkRecord>& records() const { return records_; }

  private:
    std::vector<LinkRecord> records_;
    std::uint64_t frame_ = 0;
};

/// True for the addresses open_url takes (http, https, market; see the manual).
bool is_openable_url(std::string_view url);

class LinksSystem : public WorldSystem {
  public:
    explicit LinksSystem(World&);
    LinksBackend& backend() { return *backend_; }
    RecordingLinks* recording();
    /// nullptr puts a fresh RecordingLinks back.
    void set_backend(std::unique_ptr<LinksBackend> backend);

    /// Opens a web or store address (refused, with a warning, when it is neither).
    bool open_url(const std::string& url);
    /// Shares a plain text (the share sheet; on desktop the clipboard and the log).
    bool share_text(const std::string& text);

    void frame_start(World& world) override;

  private:
    std::unique_ptr<LinksBackend> backend_;
};

}  // namespace fr::device
