/*
 * Builds store and share addresses from one configured host. The host is read on first use,
 * checked, normalised and kept in a slot of the run context; later calls get that same result
 * until set_store_links replaces or clears it. The address builders take the host as an argument
 * and never look at the slot. A caller must therefore test for an empty host first, or it gets an
 * address that starts at the path.
 */
#include "game/frontend/store_links.hpp"

#include <cctype>
#include <cstdlib>

#include "platform/core/log.hpp"
#include "platform/core/resources.hpp"
#include "platform/core/run_context.hpp"

namespace fr::game {

namespace {
constexpr std::string_view k_asset = "App/StoreLinks";
constexpr const char* k_env = "FRUITROLL_STORE_HOST";

/// The run's store settings once read (or set).
struct StoreLinksSlot {
    // Empty means not read yet. That differs from a StoreLinks with an empty host, which was read
    // and refused and is not tried again.
    std::optional<StoreLinks> links;
};

std::optional<StoreLinks>& slot(RunContext& run) {
    return run.slot<StoreLinksSlot>().links;
}

// Brackets and the colon admit a port and an IPv6 literal; '@' is not listed, so an authority with
// a user name is refused. isalnum is undefined for negative values, hence the cast.
bool host_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '[' || c == ']' ||
           c == ':';
}

StoreLinks load(const RunContext& run) {
    StoreLinks links;
    std::string text;
    std::string source;
    // getenv returns null for an unset variable, so the pointer is tested before its first
    // character. When the variable is set, the asset is not read at all.
    if (const char* env = std::getenv(k_env); env && *env) {
        text = env;
        source = std::string("the environment variable ") + k_env;
    } else {
        source = "resources " + std::string(k_asset) + ".json";
        auto doc = resources::load_json(run, k_asset);
        // Each test guards the next, so an absent document, one that is not an object and a member
        // of another type all end in the same problem text.
        if (doc && doc->is_object() && doc->contains("store_host") && (*doc)["store_host"].is_string()) {
            text = (*doc)["store_host"].get<std::string>();
        } else {
            links.problem = "the store host is not set: " + source +
                            " needs a string member \"store_host\" (or set " + k_env + ")";
            return links;
        }
    }
    std::string why;
    // On return exactly one of host and problem is filled, which lets callers test either.
    if (auto host = normalise_store_host(text, &why)) {
        links.host = *host;
    } else {
        links.problem = "the store host from " + source + " is refused: " + why;
    }
    return links;
}

std::string with_query(std::string_view host, std::string_view path, std::string_view id) {
    return std::string(host) + std::string(path) + "?id=" + percent_encode_query_value(id);
}
}  // namespace

std::string percent_encode_query_value(std::string_view value) {
    static constexpr char k_hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (char ch : value) {
        // Without the cast a byte above 0x7f could be negative, which isalnum must not be given
        // and which would index k_hex out of bounds.
        const auto c = static_cast<unsigned char>(ch);
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += ch;
        } else {
            out += '%';
            // High half first: '&' is 0x26 and becomes "%26".
            out += k_hex[c >> 4];
            out += k_hex[c & 0xf];
        }
    }
    return out;
}

// Peels the text from the left: scheme, then authority up to the first '/', then path.
// "host/app//" splits into "host" and "/app//"; the path is trimmed to "/app" and https is put in
// front.
std::optional<std::string> normalise_store_host(std::string_view text, std::string* problem) {
    auto fail = [&](std::string why) -> std::optional<std::string> {
        if (problem) *problem = std::move(why);
        return std::nullopt;
    };
    std::string_view rest = text;
    std::string scheme = "https";
    if (auto sep = rest.find("://"); sep != std::string_view::npos) {
        scheme = std::string(rest.substr(0, sep));
        if (scheme != "https" && scheme != "http")
            return fail("scheme \"" + scheme + "\" (use https or http)");
        rest.remove_prefix(sep + 3);
    }
    // Tested before the split, because a '?' or '#' anywhere in the host would spoil the "?id="
    // that with_query appends.
    if (rest.find_first_of("?#") != std::string_view::npos)
        return fail("a store host has no query or fragment");
    const auto slash = rest.find('/');
    std::string_view authority = rest.substr(0, slash);
    // substr throws when it starts at npos, so text without a slash needs its own case; the substr
    // above simply takes everything.
    std::string_view path = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash);
    if (authority.empty()) return fail("no host name in \"" + std::string(text) + "\"");
    for (char c : authority) {
        if (!host_char(c)) return fail("\"" + std::string(authority) + "\" is not a host name");
    }
    for (char c : path) {
        // Bounds the path to printable ASCII without spaces or backslashes; other characters must
        // arrive already percent-encoded.
        if (static_cast<unsigned char>(c) <= ' ' || c == '\\' || static_cast<unsigned char>(c) >= 0x7f) {
            return fail("the path \"" + std::string(path) + "\" holds a character an address cannot");
        }
    }
    while (!path.empty() && path.back() == '/') path.remove_suffix(1);
    return scheme + "://" + std::string(authority) + std::string(path);
}

const StoreLinks& store_links(RunContext& run) {
    auto& s = slot(run);
    if (!s) {
        // A failed result is stored too, so neither the reading nor the warning repeats on the
        // next call.
        s = load(run);
        if (!s->problem.empty())
            log::warning("store links: " + s->problem + "; the rate and more-games buttons do nothing");
    }
    // The reference points into the run's slot; copy whatever must outlast a call to
    // set_store_links.
    return *s;
}

void set_store_links(RunContext& run, std::optional<StoreLinks> links) {
    slot(run) = std::move(links);
}

std::string app_details_url(std::string_view host, std::string_view identifier) {
    return with_query(host, "/store/apps/details", identifier);
}

std::string developer_url(std::string_view host, std::string_view company_name) {
    return with_query(host, "/store/apps/developer", company_name);
}

std::string share_message(std::string_view product_name, std::string_view host, std::string_view identifier) {
    return "Download " + std::string(product_name) + " from " + app_details_url(host, identifier) + "&hl=en";
}

}  // namespace fr::game
